// A headless match through our real game server on loopback: the opponent comes from the
// server, the run's own record goes back to it and is served to the next player; with no
// server (or one that is not ours) the run stops before the save is touched; a match against
// a file plays offline. One server for the file; a test that must break its server has its own.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "platform/app/GameRuntime.h"
#include "server/ServerHarness.h"
#include "support/TestEnv.h"

namespace {

namespace st = ringfall::server::testing;

// A loopback port nothing listens on: bound, read and closed again.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return 9;  // discard: nothing listens there either
  }
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string BaseUrl(const st::ServerProcess& s) { return "http://" + s.host() + ":" + std::to_string(s.port()) + "/"; }

class HeadlessMatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    server = new st::ServerProcess();
    std::string why;
    started = server->Start(&why);
    if (!started) ADD_FAILURE() << why;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  HeadlessMatch() : dir("headless-match") {
    const char* old = std::getenv("RINGFALL_DATA_DIR");
    oldDataDir = old ? old : "";
    ::setenv("RINGFALL_REQUEST_SIGN_KEY", st::kKey13, 1);
    if (server) UseServer(BaseUrl(*server));
  }
  ~HeadlessMatch() override {
    ::setenv("RINGFALL_DATA_DIR", oldDataDir.c_str(), 1);
    ::unsetenv("RINGFALL_SERVER_BASE_URL");
    ::unsetenv("RINGFALL_REQUEST_SIGN_KEY");
  }
  static void UseServer(const std::string& url) { ::setenv("RINGFALL_SERVER_BASE_URL", url.c_str(), 1); }
  // A profile of its own in the test's folder.
  std::filesystem::path Profile(const std::string& name) {
    const std::filesystem::path p = dir.path() / name;
    std::filesystem::create_directories(p);
    ::setenv("RINGFALL_DATA_DIR", p.c_str(), 1);
    return p;
  }
  static ringfall::AutoplayOptions Match(int stage = 0) {
    ringfall::AutoplayOptions o;
    o.mode = "match";
    o.grantKit = true;
    o.progress = false;
    o.stage = stage;
    return o;
  }

  static inline st::ServerProcess* server = nullptr;
  static inline bool started = false;
  testenv::TempDir dir;
  std::string oldDataDir;
};

TEST_F(HeadlessMatch, TheOpponentComesFromTheServerAndTheRunIsServedToTheNextPlayer) {
  ASSERT_TRUE(started);
  // An empty pool: the server's stand-in, at the stage the granted kit admits.
  Profile("first");
  const ringfall::AutoplayResult first = ringfall::RunAutoplay(Match());
  ASSERT_EQ(first.exitCode, ringfall::kExitDone) << first.message;
  EXPECT_NE(first.jsonLine.find(R"("stage":1,"opponent":"server")"), std::string::npos) << first.jsonLine;
  EXPECT_EQ(first.opponentName, "Sparring\xC2\xA0Ring");
  // Its own run is in the store, servable.
  ASSERT_EQ(server->Count("uploads", "match_stage = 1 AND lock_string = ''"), 1);
  const std::string firstRun = server->Text("SELECT match_id FROM uploads").value_or("");

  // Another player at that stage is handed the first one's run.
  Profile("second");
  const ringfall::AutoplayResult second = ringfall::RunAutoplay(Match(1));
  ASSERT_EQ(second.exitCode, ringfall::kExitDone) << second.message;
  EXPECT_EQ(second.opponentName, "Bot");
  EXPECT_EQ(server->Count("issues", "opponent_match_id = '" + firstRun + "'"), 1);
  EXPECT_EQ(server->Count("uploads"), 2);

  // A stage asked for is the stage played; then, asked for none, the highest the kit admits.
  Profile("first");
  const ringfall::AutoplayResult asked = ringfall::RunAutoplay(Match(3));
  ASSERT_EQ(asked.exitCode, ringfall::kExitDone) << asked.message;
  EXPECT_NE(asked.jsonLine.find(R"("stage":3,"opponent":"server")"), std::string::npos) << asked.jsonLine;
  ringfall::AutoplayOptions again = Match();
  again.seed = 2;
  const ringfall::AutoplayResult admitted = ringfall::RunAutoplay(again);
  ASSERT_EQ(admitted.exitCode, ringfall::kExitDone) << admitted.message;
  EXPECT_EQ(admitted.stage, 3);
  EXPECT_EQ(server->Count("uploads", "match_stage = 3"), 2);
}

TEST_F(HeadlessMatch, NoServerOrNotOursStopsTheRunAndSaysWhere) {
  ASSERT_TRUE(started);
  struct Case {
    std::string name, url, signKey, says;
    bool saveOpened;  // the address answered the time, so start-up ran before the refusal
  } cases[] = {
      {"nothing listens", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", st::kKey13,
       "no game server answers at http://127.0.0.1:", false},
      {"not the server's pages", BaseUrl(*server) + "elsewhere/", st::kKey13, "no game server answers at", false},
      {"replies it cannot verify", BaseUrl(*server), "not-the-server's-key", "sent no opponent that could be read",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path profile = Profile(c.name);
    UseServer(c.url);
    ::setenv("RINGFALL_REQUEST_SIGN_KEY", c.signKey.c_str(), 1);
    const ringfall::AutoplayResult r = ringfall::RunAutoplay(Match());
    EXPECT_EQ(r.exitCode, ringfall::kExitFault);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    if (!c.saveOpened) {
      EXPECT_NE(r.message.find(c.url), std::string::npos) << r.message;
    }
    EXPECT_TRUE(r.jsonLine.empty());
    EXPECT_EQ(std::filesystem::exists(profile / "profile.sqlite"), c.saveOpened);
  }
}

TEST_F(HeadlessMatch, AMatchAgainstAFilePlaysOffline) {
  Profile("offline");
  UseServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  ringfall::AutoplayOptions o = Match();
  o.opponentFile = (testenv::SourceAssetsDir() / "GameDatas/CanKaoMatchRecord.txt").string();
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(o);
  ASSERT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
  EXPECT_NE(r.jsonLine.find(R"("opponent":"file")"), std::string::npos) << r.jsonLine;
  // The file decides the stage.
  o.stage = 2;
  EXPECT_EQ(ringfall::RunAutoplay(o).exitCode, ringfall::kExitRefused);
}

// The run waits for the upload's answer: one that does not come through is a failure of its
// own, after the match was played and its line printed.
TEST_F(HeadlessMatch, AnUploadThatDoesNotGetThroughFailsTheRun) {
  st::ServerProcess doomed;
  std::string why;
  ASSERT_TRUE(doomed.Start(&why)) << why;
  UseServer(BaseUrl(doomed));
  Profile("lost-upload");
  ringfall::AutoplayOptions o = Match();
  bool killed = false;
  o.onFrame = [&doomed, &killed](GameManager& gm) {
    if (!killed && gm.zhanDouBaseDatas->gameTime > 5) {
      doomed.Kill();
      killed = true;
    }
    return true;
  };
  const ringfall::AutoplayResult lost = ringfall::RunAutoplay(o);
  EXPECT_EQ(lost.exitCode, ringfall::kExitUploadFailed);
  EXPECT_NE(lost.message.find("did not take the match record"), std::string::npos) << lost.message;
  EXPECT_NE(lost.jsonLine.find(R"("opponent":"server")"), std::string::npos) << lost.jsonLine;

  // A run the game does not upload at all (its hit points edited: the integrity check flags it).
  ASSERT_TRUE(started);
  UseServer(BaseUrl(*server));
  Profile("flagged");
  ringfall::AutoplayOptions flagged = Match();
  flagged.onFrame = [](GameManager& gm) {
    gm.zhanDouBaseDatas->currentPlayerHp(gm.zhanDouBaseDatas->maxPlayerHp * 3);
    return true;
  };
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(flagged);
  EXPECT_EQ(r.exitCode, ringfall::kExitUploadFailed);
  EXPECT_NE(r.message.find("was not uploaded"), std::string::npos) << r.message;
}

}  // namespace
