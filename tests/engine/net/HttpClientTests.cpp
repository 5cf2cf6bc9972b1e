// The HTTP client against a real server on 127.0.0.1: outcomes, form bodies, answers handed
// over on the main thread, and tasks that end before their answer comes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalServer.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

namespace {

using engine::Engine;
using engine::HttpClient;
using engine::HttpErrorKind;
using engine::HttpResult;
using engine::Task;

// A port on 127.0.0.1 that is bound but never listens: connections to it are refused, and
// no other program can take it while the test runs.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class HttpTest : public ::testing::Test {
 protected:
  HttpTest() {
    // A proxy from the environment must not see loopback traffic.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    e.time().fixedStep = 1.0f / 60;
    e.stageObserver = [this](engine::Stage s) { stage = s; };
  }

  // Runs frames until `done` or a generous bound of wall time (a guard against a hang, not a
  // measurement). Returns whether `done` became true.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (http) http->Wait(10);
      e.Frame(0);
    }
    return true;
  }

  nettest::LocalServer server;  // declared first: it outlives the client
  Engine e;
  std::unique_ptr<HttpClient> http = std::make_unique<HttpClient>(e);
  engine::GameObject& owner = e.scene().Create("requester");
  engine::Stage stage = engine::Stage::Destroy;
};

Task Fetch(HttpClient& http, std::string url, double timeout, std::optional<HttpResult>& out,
           std::thread::id& resumedOn) {
  HttpResult r = co_await http.Get(url, timeout);
  resumedOn = std::this_thread::get_id();
  out = std::move(r);
}

TEST_F(HttpTest, OutcomesOfAGet) {
  RefusingPort closed;
  struct Case {
    const char* name;
    std::string url;
    double timeout;
    HttpErrorKind kind;
    int status;
    bool ok;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"success with a body", server.Url("/hello"), 5, HttpErrorKind::None, 200, true, "hello from the test server"},
      {"not found", server.Url("/missing"), 5, HttpErrorKind::None, 404, false, ""},
      {"refused", closed.Url(), 5, HttpErrorKind::Refused, 0, false, ""},
      {"time-out", server.Url("/slow"), 0.3, HttpErrorKind::Timeout, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResult> result;
    std::thread::id resumedOn;
    ASSERT_TRUE(e.StartTask(owner.handle(), Fetch(*http, c.url, c.timeout, result, resumedOn)));
    ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(result->error, c.kind) << engine::HttpErrorKindName(result->error) << ": " << result->message;
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(result->body, c.body);
      EXPECT_EQ(result->ErrorText(), "");
    } else {
      // Whatever failed, the log line says something.
      EXPECT_NE(result->ErrorText(), "");
    }
    if (c.status == 404) {
      EXPECT_NE(result->ErrorText().find("404"), std::string::npos) << result->ErrorText();
    }
  }
  EXPECT_EQ(http->InFlight(), 0u);
}

TEST_F(HttpTest, CallbacksRunOnTheMainThreadInTheInputStage) {
  std::optional<HttpResult> result;
  std::thread::id calledOn;
  engine::Stage calledIn = engine::Stage::Destroy;
  ASSERT_TRUE(http->Get(server.Url("/hello"), 5, [&](HttpResult r) {
    calledOn = std::this_thread::get_id();
    calledIn = stage;
    result = std::move(r);
  }));
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(calledIn, engine::Stage::Input);
  EXPECT_TRUE(result->ok());
}

TEST_F(HttpTest, FormPostBodyIsUrlEncodedUtf8InFieldOrder) {
  const engine::FormFields fields = {
      {"requestType", "2"},
      {"data", "{\"nickname\":\"A&B=C\",\"note\":\"1+1 = 2\"}"},
      {"utf8", "中文 ü"},
      {"empty", ""},
      {"sym bol", "*-._~%"},
  };
  std::optional<HttpResult> result;
  http->PostForm(server.Url("/form"), fields, 5, [&](HttpResult r) { result = std::move(r); });
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->ok()) << result->ErrorText();
  const std::string expected =
      "requestType=2"
      "&data=%7B%22nickname%22%3A%22A%26B%3DC%22%2C%22note%22%3A%221%2B1+%3D+2%22%7D"
      "&utf8=%E4%B8%AD%E6%96%87+%C3%BC"
      "&empty="
      "&sym+bol=*-._%7E%25";
  EXPECT_EQ(server.lastBody(), expected);
  EXPECT_EQ(result->body, expected);
  EXPECT_EQ(server.lastContentType(), "application/x-www-form-urlencoded");
  // And a stock server parser reads back exactly what was sent.
  const auto params = server.lastParams();
  ASSERT_EQ(params.size(), fields.size());
  for (const auto& [name, value] : fields) {
    ASSERT_TRUE(params.count(name)) << name;
    EXPECT_EQ(params.at(name), value) << name;
  }
}

// A GET may follow a redirect to the page it names; a form post never does: libcurl would turn
// it into a GET without its form, and a server answering that would look like an answer to it.
TEST_F(HttpTest, AGetFollowsARedirectAndAFormPostStopsAtIt) {
  std::optional<HttpResult> got, posted;
  http->Get(server.Url("/moved"), 5, [&](HttpResult r) { got = std::move(r); });
  http->PostForm(server.Url("/moved"), {{"data", "{}"}}, 5, [&](HttpResult r) { posted = std::move(r); });
  ASSERT_TRUE(FramesUntil([&] { return got.has_value() && posted.has_value(); }));
  ASSERT_TRUE(got->ok()) << got->ErrorText();
  EXPECT_EQ(got->body, "hello from the test server");
  EXPECT_FALSE(posted->ok());
  EXPECT_EQ(posted->status, 302);
  EXPECT_NE(posted->ErrorText().find("302"), std::string::npos) << posted->ErrorText();
  EXPECT_EQ(server.helloPosts(), 0);
}

// An answer longer than its request allows ends as a failure that says why; within it, whole.
TEST_F(HttpTest, AnAnswerPastItsRequestsBoundFails) {
  const std::string hello = "hello from the test server";
  for (const std::size_t bound : {hello.size() - 1, hello.size()}) {
    SCOPED_TRACE(bound);
    engine::HttpRequest request;
    request.url = server.Url("/hello");
    request.timeoutSeconds = 5;
    request.maxBodyBytes = bound;
    std::optional<HttpResult> result;
    http->Send(request, [&](HttpResult r) { result = std::move(r); });
    ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
    if (bound < hello.size()) {
      EXPECT_FALSE(result->ok());
      EXPECT_NE(result->ErrorText().find("larger than " + std::to_string(bound)), std::string::npos)
          << result->ErrorText();
    } else {
      ASSERT_TRUE(result->ok()) << result->ErrorText();
      EXPECT_EQ(result->body, hello);
    }
  }
}

Task FetchAndMark(HttpClient& http, std::string url, bool& resumed) {
  (void)co_await http.Get(url, 10);
  resumed = true;
}

TEST_F(HttpTest, DestroyingTheOwnerCancelsTheTransferAndNothingResumes) {
  bool resumed = false;
  ASSERT_TRUE(e.StartTask(owner.handle(), FetchAndMark(*http, server.Url("/slow"), resumed)));
  ASSERT_TRUE(FramesUntil([&] { return server.slowArrivals() == 1; }));
  EXPECT_EQ(http->InFlight(), 1u);
  e.scene().Destroy(owner.handle());
  e.Frame(0);  // the owner goes at the end of this frame, and its task with it
  EXPECT_EQ(http->InFlight(), 0u);
  server.Release();  // the answer the server now sends has nobody to go to
  for (int i = 0; i < 20; ++i) {
    http->Wait(5);
    e.Frame(0);
  }
  EXPECT_FALSE(resumed);
}

TEST_F(HttpTest, AnAnswerThatArrivesAfterItsTaskEndedResumesNothing) {
  // A client polled by hand, so the answer can be taken in between frames.
  HttpClient standalone;
  bool resumed = false;
  ASSERT_TRUE(e.StartTask(owner.handle(), FetchAndMark(standalone, server.Url("/hello"), resumed)));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (standalone.InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
    standalone.Wait(10);
    standalone.Poll();
  }
  ASSERT_EQ(standalone.InFlight(), 0u);  // the answer is in and the task is queued to resume
  owner.SetActive(false);                // which ends the task before the next task stage
  for (int i = 0; i < 3; ++i) e.Frame(0);
  owner.SetActive(true);
  e.Frame(0);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(e.tasks().RunningCount(), 0u);
}

TEST_F(HttpTest, CancelAndShutdownSilenceEveryAnswer) {
  bool cancelledCalled = false, shutdownCalled = false, resumed = false;
  const engine::HttpRequestId id = http->Get(server.Url("/hello"), 5, [&](HttpResult) { cancelledCalled = true; });
  http->Cancel(id);
  http->Cancel(id);  // twice is harmless
  http->Get(server.Url("/slow"), 5, [&](HttpResult) { shutdownCalled = true; });
  ASSERT_TRUE(e.StartTask(owner.handle(), FetchAndMark(*http, server.Url("/slow"), resumed)));
  ASSERT_TRUE(FramesUntil([&] { return server.slowArrivals() == 2; }));
  EXPECT_EQ(http->InFlight(), 2u);
  http.reset();  // the game shuts down with both still waiting
  server.Release();
  for (int i = 0; i < 10; ++i) e.Frame(0);
  EXPECT_FALSE(cancelledCalled);
  EXPECT_FALSE(shutdownCalled);
  EXPECT_FALSE(resumed);
  // The task is still waiting for an answer that will never come; ending it is safe.
  e.scene().Destroy(owner.handle());
  e.Frame(0);
  EXPECT_EQ(e.tasks().RunningCount(), 0u);
}

TEST_F(HttpTest, ACallbackMayShutTheClientDown) {
  bool later = false, done = false;
  http->Get(server.Url("/slow"), 5, [&](HttpResult) { later = true; });
  http->Get(server.Url("/hello"), 5, [&](HttpResult) {
    done = true;
    http.reset();  // the game ends on this answer
  });
  ASSERT_TRUE(FramesUntil([&] { return done; }));
  server.Release();
  for (int i = 0; i < 5; ++i) e.Frame(0);
  EXPECT_FALSE(later);
}

Task FetchFromGone(engine::HttpAwaiter awaiter, std::optional<HttpResult>& out) {
  out = co_await std::move(awaiter);
}

TEST_F(HttpTest, AwaitingAClientThatIsGoneFailsAtOnce) {
  engine::HttpAwaiter awaiter = http->Get(server.Url("/hello"), 5);
  http.reset();
  std::optional<HttpResult> result;
  e.StartTask(owner.handle(), FetchFromGone(std::move(awaiter), result));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->error, HttpErrorKind::Other);
  EXPECT_FALSE(result->ok());
}

}  // namespace
