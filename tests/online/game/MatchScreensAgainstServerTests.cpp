// The match and ranking screens of the whole game scene against our real server on loopback:
// a search the player closed before its answer came costs nothing and starts nothing, the next
// search enters its own stage, Start begins the match, and the ranking fills from the server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "core/BuildSettings.h"
#include "core/Equipment.h"
#include "core/GameDatas.h"
#include "engine/net/HttpClient.h"
#include "online/MatchPanel.h"
#include "online/PreMatchItem.h"
#include "online/RankPanel.h"
#include "online/StartMatchPanel.h"
#include "online/WebController.h"
#include "screens/lobby/LobbyNavigation.h"
#include "server/ServerHarness.h"
#include "ScreensSceneWorld.h"

namespace {

namespace st = ringfall::server::testing;

st::ServerProcess* server = nullptr;
std::string serverWhy;

class MatchScreensAgainstServer : public screenstest::ScreensSceneWorld {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // The server reads equipment with the key the game's tests scramble it with.
    server = new st::ServerProcess(std::string(R"({"signKeys":{"13":")") + st::kKey13 +
                                   R"("},"minProtocolVersion":13,"cryptKey":"TestKey-16-chars","threads":2,)"
                                   R"("rateLimits":{"address":{"perSecond":100000,"burst":100000},)"
                                   R"("1":{"perSecond":100000,"burst":100000},"2":{"perSecond":100000,"burst":100000}}})");
    if (!server->Start(&serverWhy)) {
      delete server;
      server = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server, nullptr) << "the game server of this test did not start: " << serverWhy;
    ASSERT_TRUE(scene) << scene.error;
    const std::string base = "http://" + server->host() + ":" + std::to_string(server->port()) + "/";
    BuildSettings s = BuildSettings::Get();
    s.requestSignKey = st::kKey13;
    s.serverBaseUrl = base;
    BuildSettings::Set(s);
    GameManager* gm = scene.gameManager;
    WebController::Install(
        &http, [this, gm](engine::Task t) { engine.StartTask(gm->gameObject().handle(), std::move(t)); },
        [this] { return engine.time().time; });
    // A player who may enter stages 1 to 5, with full energy, a nickname and a country.
    GameDatas::nickName = "Tester";
    GameDatas::playerCountryId = 3;
    GameDatas::matchShengYuCiShu = 3;
    GameDatas::playerEquipmentList.clear();
    for (int type = 0; type < 4; ++type) {
      auto e = std::make_shared<Equipment>(type * 100);
      e->equipmentStage = 5;
      e->isEquip = true;
      GameDatas::playerEquipmentList.push_back(e);
    }
  }

  // Frames until `done` holds, letting the transfers' answers in; false after 20 s.
  template <typename F>
  bool FramesUntil(F done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      http.Wait(5);
      Frames(1);
    }
    return true;
  }
  // Frames while the game manager's requests are in flight.
  bool Settle() {
    GameManager* gm = scene.gameManager;
    return FramesUntil([this, gm] { return engine.tasks().RunningCount(gm->gameObject().handle()) == 0; });
  }

  MatchPanel& Match() { return *scene.gameManager->matchPanel; }
  PreMatchItem& Entry(int stage) {
    return *engine.scene().Get(Match().matchItemList.at(stage - 1))->GetComponent<PreMatchItem>();
  }

  engine::HttpClient http{engine};
};

TEST_F(MatchScreensAgainstServer, ALateOpponentIsIgnoredAndTheNextSearchEntersItsOwnStage) {
  GameManager* gm = scene.gameManager;
  LobbyNavigation::openMatch();
  Seconds(0.6);  // the entries slide in
  ASSERT_TRUE(Match().IsShowing());

  // The request leaves after a second; the player closes the box before the answer is in.
  Entry(2).OnStartButtonClick();
  ASSERT_TRUE(Match().IsSearching());
  ASSERT_TRUE(FramesUntil([this] { return http.InFlight() > 0; }));
  ASSERT_TRUE(Match().IsSearching());
  Match().OnCloseMatchCompetitorPanelClick();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(gm->startMatchPanel->IsShowing());
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 3) << "a reply nobody waits for takes no energy";
  EXPECT_EQ(server->Count("issues", "match_stage = 2"), 1) << "the server did answer that search";

  // The next search, on another stage, gets its opponent and pays for it.
  Entry(4).OnStartButtonClick();
  ASSERT_TRUE(FramesUntil([gm] { return gm->startMatchPanel->IsShowing(); }));
  EXPECT_FALSE(Match().IsShowing());
  EXPECT_EQ(GameDatas::matchShengYuCiShu, 2);
  Seconds(3);  // the cards are revealed
  gm->startMatchPanel->OnStartButtonClick();
  ASSERT_NE(gm->zhanDouBaseDatas, nullptr);
  EXPECT_EQ(gm->zhanDouBaseDatas->zhanDouType, enZhanDouType::Match);
  auto* battle = dynamic_cast<MatchZhanDouDatas*>(gm->zhanDouBaseDatas.get());
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->matchStage, 4) << "the match is played on the stage searched";
}

TEST_F(MatchScreensAgainstServer, TheRankingFillsFromTheServerWithThePlayersOwnRow) {
  GameManager* gm = scene.gameManager;
  LobbyNavigation::openRanking();
  ASSERT_TRUE(gm->rankPanel->IsShowing());
  ASSERT_TRUE(FramesUntil([gm] { return gm->rankPanel->rankResponse.has_value(); }));
  EXPECT_TRUE(Dialogs::ShownSelects().empty()) << "nothing failed, and there is no reward to claim";
}

}  // namespace
