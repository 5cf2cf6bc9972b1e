// The game's side of the protocol against our real game server on loopback: the start-up
// steps reach their end, and signed requests are accepted and answered with replies the game
// verifies. A fault in either side's signing or reading shows here first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "QuillCommonDll/WebRequests.h"
#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "server/ServerHarness.h"
#include "support/TestEnv.h"

namespace {

namespace st = ringfall::server::testing;

class AgainstOurServer : public ::testing::Test {
 protected:
  AgainstOurServer() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    std::string why;
    started = server.Start(&why);
    EXPECT_TRUE(started) << why;
    testenv::ResetGame();
    const std::string base = "http://" + server.host() + ":" + std::to_string(server.port()) + "/";
    BuildSettings s = BuildSettings::Get();
    s.requestSignKey = st::kKey13;
    s.serverBaseUrl = base;
    s.networkProbeUrlA = base + "ping";
    s.networkProbeUrlB = base + "ServerConfig.txt";
    s.timeServiceUrl = base + "checktime?otype=xml";
    BuildSettings::Set(s);
    e.time().fixedStep = 1.0f / 60;
    WebController::Install(
        &http, [this](engine::Task t) { e.StartTask(owner.handle(), std::move(t)); },
        [this] { return e.time().time; });
  }
  ~AgainstOurServer() override { testenv::ResetGame(); }

  void RunFrames() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (e.tasks().RunningCount(owner.handle()) > 0 && std::chrono::steady_clock::now() < limit) {
      http.Wait(10);
      e.Frame(0);
    }
    EXPECT_EQ(e.tasks().RunningCount(owner.handle()), 0u);
  }

  st::ServerProcess server;
  bool started = false;
  engine::Engine e;
  engine::HttpClient http{e};
  engine::GameObject& owner = e.scene().Create("GameManager");
};

TEST_F(AgainstOurServer, StartUpGetsThroughAndRequestsAreAnswered) {
  ASSERT_TRUE(started);
  std::vector<int> codes;
  WebController::WaitNetworkEnab([&codes](int code) { codes.push_back(code); });
  RunFrames();
  EXPECT_EQ(codes, std::vector<int>{WebController::kNetworkReady});
  // The server's clock is this machine's: the game's time is now in UTC+8, to the minute.
  const double utc8 =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + 8 * 3600;
  EXPECT_NEAR(GameDatas::GetDateTimeNow().UnixSeconds(), utc8, 120.0);

  std::vector<RankResponse> ranks;
  WebController::doGetRankDataHook = [&ranks](const RankResponse& r) { ranks.push_back(r); };
  GetRankData ask;
  ask.userId = CommonDefine::GetUserId(-1);
  ASSERT_TRUE(WebController::Send(enRequestType::GetRankData, WebRecordToJson(ask)));
  ASSERT_TRUE(WebController::SendNewPlayerAnalytics(0, {}));
  RunFrames();
  EXPECT_EQ(ranks.size(), 1u);
  // Nothing failed, so nothing was shown.
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
}

}  // namespace
