// The start-up network steps against a stand-in server: the probes, the two time sources, the
// configuration, and the outcome each failure reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakeGameServer.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "online/WebController.h"
#include "support/TestEnv.h"

namespace {

using Server = onlinetest::FakeGameServer;

const char* kConfig =
    R"({"antiAddictionChannelVersionDatas":{"Skelvo":{"version":3,"setData":1}},"weChatChannelVersionDatas":{}})";

class NetworkStepsTest : public ::testing::Test {
 protected:
  NetworkStepsTest() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    e.time().fixedStep = 1.0f / 60;
    Fresh();
  }
  ~NetworkStepsTest() override { testenv::ResetGame(); }

  // A new run of the game against a server that answers everything; each case then breaks
  // what it needs with Answer.
  void Fresh() {
    testenv::ResetGame();
    BuildSettings s = BuildSettings::Get();
    s.serverBaseUrl = server.BaseUrl();
    s.networkProbeUrlA = server.BaseUrl() + "ping";
    s.networkProbeUrlB = server.BaseUrl() + "home";
    s.timeServiceUrl = server.BaseUrl() + "checktime?otype=xml";
    BuildSettings::Set(s);
    WebController::Install(
        &http, [this](engine::Task t) { e.StartTask(owner.handle(), std::move(t)); },
        [this] { return e.time().time; });
    Answer("/ping", Server::Reply(204, ""));
    Answer("/home", Server::Reply(200, "<html></html>"));
    Answer("/checktime", Server::Reply(200, "<?xml version=\"1.0\"?><root><t>1767225600</t></root>"));
    Answer("/GetServerTime.aspx", Server::Reply(200, "t=1767254400"));
    Answer("/ServerConfig.txt", Server::Reply(200, kConfig));
  }
  void Answer(const std::string& path, Server::Answer a) {
    server.ClearGet(path);
    server.OnGet(path, std::move(a));
  }

  // Starts the steps and runs frames until every task ended (bounded by wall time as a guard
  // against a hang, not a measurement). The outcomes in the order they came.
  std::vector<int> RunSteps() {
    std::vector<int> codes;
    WebController::WaitNetworkEnab([&codes](int code) { codes.push_back(code); });
    RunFrames();
    return codes;
  }
  void RunFrames() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (e.tasks().RunningCount(owner.handle()) > 0 && std::chrono::steady_clock::now() < limit) {
      http.Wait(10);
      e.Frame(0);
    }
    EXPECT_EQ(e.tasks().RunningCount(owner.handle()), 0u);
  }

  Server server;
  engine::Engine e;
  engine::HttpClient http{e};
  engine::GameObject& owner = e.scene().Create("InitNetworkPanel");
};

TEST_F(NetworkStepsTest, TheTimeIsTheUtcPlus8WallClockFromEitherSourceAndThenRunsOnTheCounter) {
  const DateTime newYear = DateTime::FromCivil(2026, 1, 1, 8, 0, 0);
  for (const bool publicAnswers : {true, false}) {
    SCOPED_TRACE(publicAnswers ? "public service" : "our own server");
    Fresh();
    if (!publicAnswers) Answer("/checktime", Server::Reply(503, "down"));
    EXPECT_EQ(RunSteps(), std::vector<int>{WebController::kNetworkReady});
    EXPECT_TRUE(WebController::isNetworkEnable);
    EXPECT_EQ(GameDatas::GetDateTimeNow(), newYear);
    ASSERT_EQ(GameDatas::serverConfigData.antiAddictionChannelVersionDatas.count("Skelvo"), 1u);
    EXPECT_EQ(GameDatas::serverConfigData.antiAddictionChannelVersionDatas.at("Skelvo"), (VersionSetData{3, 1}));
    // From here only the elapsed counter moves the clock, whatever the device's clock says.
    testenv::AdvanceSeconds(16 * 3600);
    EXPECT_EQ(GameDatas::GetDateTimeNow(), DateTime::FromCivil(2026, 1, 2, 0, 0, 0));
  }
}

TEST_F(NetworkStepsTest, EachFailureReportsItsOutcome) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Server::Answer>> broken;
    std::vector<int> codes;
  };
  const int ok = WebController::kNetworkReady, noNet = WebController::kNoNetwork, noTime = WebController::kNoTime;
  const Server::Answer down = Server::Reply(503, "down");
  const std::vector<Case> cases = {
      {"one probe failing while the other gets through", {{"/home", down}}, {ok}},
      {"both probes failing, each reports", {{"/home", down}, {"/ping", down}}, {noNet, noNet}},
      {"no time source", {{"/checktime", down}, {"/GetServerTime.aspx", down}}, {noTime}},
      {"XML without its time, ours with letters",
       {{"/checktime", Server::Reply(200, "<root><x>1</x></root>")}, {"/GetServerTime.aspx", Server::Reply(200, "t=abc")}},
       {noTime}},
      {"a time that is no whole number, ours answering",
       {{"/checktime", Server::Reply(200, "<root><t>17e8</t></root>")}}, {ok}},
      {"the time in another element than root",
       {{"/checktime", Server::Reply(200, "<other><t>1</t></other>")}, {"/GetServerTime.aspx", down}}, {noTime}},
      {"configuration missing", {{"/ServerConfig.txt", Server::Reply(404, "")}}, {noTime}},
      {"configuration not JSON", {{"/ServerConfig.txt", Server::Reply(200, "<html>oops</html>")}}, {noTime}},
      {"configuration with a switch of the wrong shape",
       {{"/ServerConfig.txt", Server::Reply(200, R"({"weChatChannelVersionDatas":{"QQ":{"version":"3"}}})")}},
       {noTime}},
      {"configuration with unknown members and channels",
       {{"/ServerConfig.txt", Server::Reply(200, R"({"later":[1],"weChatChannelVersionDatas":{"Moon":{"version":1}}})")}},
       {ok}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const auto& [path, answer] : c.broken) Answer(path, answer);
    EXPECT_EQ(RunSteps(), c.codes);
  }
}

// Nothing the game waits on at start-up may hang on a connection that never answers.
TEST_F(NetworkStepsTest, AStalledTimeFetchEndsInTheRetryOutcome) {
  WebController::startUpTimeoutSeconds = 0.3;
  Answer("/checktime", Server::Held());
  Answer("/GetServerTime.aspx", Server::Held());
  EXPECT_EQ(RunSteps(), std::vector<int>{WebController::kNoTime});
  server.Release();
}

// Retry after a failed time fetch asks for the time again and skips the probes, which already
// proved the network.
TEST_F(NetworkStepsTest, RetryingAfterAFailedTimeFetchSkipsTheProbes) {
  Answer("/checktime", Server::Reply(503, "down"));
  Answer("/GetServerTime.aspx", Server::Reply(503, "down"));
  EXPECT_EQ(RunSteps(), std::vector<int>{WebController::kNoTime});
  const int probes = server.gets("/ping") + server.gets("/home");
  Answer("/GetServerTime.aspx", Server::Reply(200, "t=1767254400"));
  std::vector<int> codes;
  WebController::WaitNetworkEnab([&codes](int code) { codes.push_back(code); });
  WebController::StartGetServerTime();
  RunFrames();
  EXPECT_EQ(codes, std::vector<int>{WebController::kNetworkReady});
  EXPECT_EQ(server.gets("/ping") + server.gets("/home"), probes);
}

TEST_F(NetworkStepsTest, WithNoServerConnectionTheCheckReportsNoNetwork) {
  WebController::Reset();
  std::vector<int> codes;
  WebController::WaitNetworkEnab([&codes](int code) { codes.push_back(code); });
  EXPECT_EQ(codes, std::vector<int>{WebController::kNoNetwork});
}

}  // namespace
