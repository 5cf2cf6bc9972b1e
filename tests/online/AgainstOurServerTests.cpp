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
#include "localization/Localization_Text.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "server/ServerHarness.h"
#include "support/TestEnv.h"

namespace {

namespace st = ringfall::server::testing;

// The servers of this file, each started once: the game's own, one that wants a newer game,
// and one the outage test may stop.
struct Servers {
  st::ServerProcess current;
  st::ServerProcess gated{std::string(R"({"signKeys":{"13":")") + st::kKey13 + R"(","14":")" + st::kKey12 +
                          R"("},"minProtocolVersion":14,"cryptKey":")" + st::kCryptKey +
                          R"(","updateLog":"Faster matches & new = pets","threads":2})"};
  std::string why;
  bool started = false;
};
Servers* servers = nullptr;

std::string BaseOf(const st::ServerProcess& s) { return "http://" + s.host() + ":" + std::to_string(s.port()) + "/"; }

class AgainstOurServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    servers = new Servers;
    std::string a, b;
    servers->started = servers->current.Start(&a) && servers->gated.Start(&b);
    servers->why = a + b;
  }
  static void TearDownTestSuite() {
    delete servers;
    servers = nullptr;
  }

  AgainstOurServer() {
    testenv::ResetGame();
    PointAt(servers->current);
    e.time().fixedStep = 1.0f / 60;
    WebController::Install(
        &http, [this](engine::Task t) { e.StartTask(owner.handle(), std::move(t)); },
        [this] { return e.time().time; });
  }
  ~AgainstOurServer() override { testenv::ResetGame(); }

  void SetUp() override { ASSERT_TRUE(servers->started) << "the game servers of this test did not start: " << servers->why; }

  // Every address the game uses, at one server.
  static void PointAt(const st::ServerProcess& server) { PointAt(BaseOf(server)); }
  static void PointAt(const std::string& base) {
    BuildSettings s = BuildSettings::Get();
    s.requestSignKey = st::kKey13;
    s.cryptKey = st::kCryptKey;
    s.serverBaseUrl = base;
    s.networkProbeUrlA = base + "ping";
    s.networkProbeUrlB = base + "ServerConfig.txt";
    s.timeServiceUrl = base + "checktime?otype=xml";
    BuildSettings::Set(s);
  }

  void RunFrames() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (e.tasks().RunningCount(owner.handle()) > 0 && std::chrono::steady_clock::now() < limit) {
      http.Wait(10);
      e.Frame(0);
    }
    EXPECT_EQ(e.tasks().RunningCount(owner.handle()), 0u);
  }

  // A run the server will score: four pieces at the stage, the hit points they give.
  static PlayerMatchRecord OwnRun(const std::string& match) {
    PlayerMatchRecord r = st::HonestRun("outage-player", match, 3, 3, true, 180, false);
    r.userId = CommonDefine::GetUserId(-1);
    return r;
  }

  engine::Engine e;
  engine::HttpClient http{e};
  engine::GameObject& owner = e.scene().Create("GameManager");
};

TEST_F(AgainstOurServer, StartUpGetsThroughAndRequestsAreAnswered) {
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
  ASSERT_TRUE(WebController::GetRankData());
  ASSERT_TRUE(WebController::SendNewPlayerAnalytics(0, {}));
  GameDatas::playerCountryId = 7;
  GameDatas::nickName = "Kestrel";
  ASSERT_TRUE(WebController::SendChangeCityRequest());
  RunFrames();
  EXPECT_EQ(ranks.size(), 1u);
  // Nothing failed, so nothing was shown.
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  // The country change reached the player's row.
  EXPECT_EQ(servers->current.Text("SELECT cid FROM players WHERE user_id = '" + CommonDefine::GetUserId(-1) + "'"),
            std::optional<std::string>("7"));
}

TEST_F(AgainstOurServer, AVictoryOverTheServedOpponentScoresForThePlayerAndTheCountry) {
  std::vector<PlayerMatchRecord> opponents;
  ASSERT_TRUE(WebController::GetCompetitorData(3, [&opponents](const PlayerMatchRecord& r) { opponents.push_back(r); }));
  RunFrames();
  ASSERT_EQ(opponents.size(), 1u);
  const PlayerMatchRecord& opponent = opponents[0];
  EXPECT_EQ(opponent.matchStage, 3);
  ASSERT_GE(opponent.fd.size(), 2u);

  // Faster than the opponent, which the server checks against what it handed out.
  PlayerMatchRecord run = OwnRun("victory");
  run.isVictory = true;
  const double faster = opponent.fd.back().hp > 0 ? opponent.fd.back().t - 5 : 120;
  ASSERT_GT(faster, 10);
  for (FightData& f : run.fd) f.t = f.t * faster / run.fd.back().t;
  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(run));
  RunFrames();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());

  std::vector<RankResponse> ranks;
  WebController::doGetRankDataHook = [&ranks](const RankResponse& r) { ranks.push_back(r); };
  ASSERT_TRUE(WebController::GetRankData());
  RunFrames();
  ASSERT_EQ(ranks.size(), 1u);
  const RankResponse& rank = ranks[0];
  // A victory at stage 3 is worth 3 + 9 points, to the player and to the run's country.
  EXPECT_EQ(rank.pScore, 12);
  EXPECT_GE(rank.pRank, 1);
  bool ownRow = false;
  for (const PlayerRankResponseItem& p : rank.pRankList)
    if (p.userId == CommonDefine::GetUserId(-1)) ownRow = p.score == 12;
  EXPECT_TRUE(ownRow) << "the player's row carries the player's own id and today's points";
  ASSERT_TRUE(rank.cityRankScores.count(run.cid));
  EXPECT_GE(rank.cityRankScores.at(run.cid).score, 12);
}

TEST_F(AgainstOurServer, AServerThatWantsANewerGameAsksForTheUpdateAndStoresNothing) {
  PointAt(servers->gated);
  const std::int64_t before = servers->gated.Count("uploads");
  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(OwnRun("gated")));
  RunFrames();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  // Verified with the old version's key, so this game can read it; the change log comes whole.
  EXPECT_NE(Dialogs::ShownSelects()[0].text.find(Localization_Text::GengXinTiShiText()), std::string::npos);
  EXPECT_NE(Dialogs::ShownSelects()[0].text.find("Faster matches & new = pets"), std::string::npos);
  EXPECT_EQ(servers->gated.Count("uploads"), before);
}

TEST_F(AgainstOurServer, RequestsSignedWithAnotherKeyAreNeverActedOnByEitherSide) {
  BuildSettings s = BuildSettings::Get();
  s.requestSignKey = "a key the server has never heard of";
  BuildSettings::Set(s);
  std::vector<RankResponse> ranks;
  WebController::doGetRankDataHook = [&ranks](const RankResponse& r) { ranks.push_back(r); };
  const std::int64_t before = servers->current.Count("uploads");
  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(OwnRun("bad-key")));
  ASSERT_TRUE(WebController::GetRankData());
  RunFrames();
  EXPECT_EQ(servers->current.Count("uploads"), before);
  EXPECT_TRUE(ranks.empty());
  // The rankings were asked for and did not come: the player hears of it. The refused upload is
  // permanent, so it offers no retry that could never succeed.
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  EXPECT_EQ(Dialogs::ShownSelects()[0].text, Localization_Text::WangLuoYiChangText());
}

TEST_F(AgainstOurServer, WithTheServerDownStartUpAndAnUploadOfferRetriesThatSucceedOnceItIsBack) {
  // Its own server, since this one is stopped.
  st::ServerProcess first;
  std::string why;
  ASSERT_TRUE(first.Start(&why)) << why;
  PointAt(first);
  ASSERT_EQ(first.Terminate(), 0);

  std::vector<int> codes;
  WebController::WaitNetworkEnab([&codes](int code) { codes.push_back(code); });
  RunFrames();
  // Each of the two probes gives up and says so.
  EXPECT_EQ(codes, std::vector<int>(2, WebController::kNoNetwork));

  const PlayerMatchRecord run = OwnRun("outage");
  ASSERT_TRUE(WebController::UploadPlayerMatchRecord(run));
  RunFrames();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  Dialogs::Select retry = Dialogs::ShownSelects()[0];
  EXPECT_EQ(retry.text, Localization_Text::ChongChuanSaiChangJiLuText());
  ASSERT_EQ(retry.buttons.size(), 2u);

  // Still down: the retry fails and offers itself again.
  Dialogs::ShownSelects().clear();
  retry.onButton(1);
  RunFrames();
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  retry = Dialogs::ShownSelects()[0];

  // Back up (at a new address the settings now name): the run arrives once.
  PointAt(servers->current);
  Dialogs::ShownSelects().clear();
  retry.onButton(1);
  RunFrames();
  EXPECT_TRUE(Dialogs::ShownSelects().empty());
  EXPECT_EQ(servers->current.Count("uploads", "match_id = '" + run.matchId + "'"), 1);
}

}  // namespace
