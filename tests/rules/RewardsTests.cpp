// The pacing rules: stamina and match energy on the game's clock (long absences and a clock
// that goes back), starting levels and matches, match rewards, talents, the open chapter,
// the daily sign-in and day stamps at the day boundary, rank rewards and the trial helpers.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "core/SaveKeys.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"
#include "BattleFixture.h"

namespace {

// Expected refill ticks below are written as offsets from this instant, so the seconds in a case
// table can be checked by hand. Noon also keeps moves of a few hours within one game day.
const DateTime kNoon = DateTime::FromCivil(2026, 3, 14, 12, 0, 0);

// The setters write amount and refill tick through to the store, and the Stored helpers read them
// back, so most assertions check what would survive a restart rather than what is only in memory.
class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(kNoon, 5);
    battletest::InstallTables();
  }
  void TearDown() override {
    // The hooks are static and the tests fill them with lambdas that capture locals by reference.
    // Left in place, a hook would outlive those locals and the next test could call into a dead
    // stack frame.
    GameCore::openAddTiLiOfferHook = nullptr;
    GameCore::showAdToAddCiShuHook = nullptr;
    GameCore::showChangeNickNamePanelHook = nullptr;
  }

  static void SetTiLi(int stamina, DateTime tick) {
    // Amount and tick belong together: the refill is computed from both, so saving one without the
    // other would let the next recovery start from a mismatched pair.
    GameDatas::roleEnCryptData.playerTiLi(stamina);
    GameDatas::lastRecoveryTiLiDateTime = tick;
    GameDatas::SavePlayerTiLi();
    GameDatas::SaveLastRecoveryTiLiDateTime();
  }
  static void SetEnergy(int energy, DateTime tick) {
    GameDatas::matchShengYuCiShu = energy;
    GameDatas::lastRecoveryMatchShengYuCiShuDateTime = tick;
    GameDatas::SaveMatchShengYuCiShu();
    GameDatas::SaveLastRecoveryMatchShengYuCiShuDateTime();
  }
  // What the store holds, read back into the profile.
  static std::pair<int, DateTime> StoredTiLi() {
    // The read overwrites the profile in memory, so a change that was made but not saved is lost
    // here and the comparison fails.
    GameDatas::ReadPlayerTiLi();
    GameDatas::ReadLastRecoveryTiLiDateTime();
    return {GameDatas::roleEnCryptData.playerTiLi(), GameDatas::lastRecoveryTiLiDateTime};
  }
  static std::pair<int, DateTime> StoredEnergy() {
    GameDatas::ReadMatchShengYuCiShu();
    GameDatas::ReadLastRecoveryMatchShengYuCiShuDateTime();
    return {GameDatas::matchShengYuCiShu, GameDatas::lastRecoveryMatchShengYuCiShuDateTime};
  }
  // Types cycle through four values, so four stages give one worn piece of each type and three
  // stages leave one type empty. A call replaces the previous outfit.
  static void Wear(const std::vector<int>& stages) {
    GameDatas::playerEquipmentList.clear();
    int type = 0;
    for (int stage : stages) {
      auto e = std::make_shared<Equipment>();
      e->equipmentType = static_cast<enEquipmentType>(type++ % 4);
      e->equipmentStage = stage;
      e->isEquip = true;
      GameDatas::playerEquipmentList.push_back(e);
    }
    // An unworn piece of a low stage does not count.
    auto spare = std::make_shared<Equipment>();
    spare->equipmentStage = 1;
    GameDatas::playerEquipmentList.push_back(spare);
  }
  static std::string Countdown(const char* hms) { return hms + Localization_Text::TiLiHuiFuShiJianText(); }
};

// [SECTION] Day stamps

TEST_F(RewardsTest, DayStampTurnsAtMidnightOfTheGameClock) {
  // The last second of a year makes day, month and year roll together, and the result 2027/01/01
  // also pins the zero padding.
  testenv::ResetGame(DateTime::FromCivil(2026, 12, 31, 23, 59, 59));
  EXPECT_EQ(GameCore::GetDateTimeId(), "2026/12/31");
  testenv::AdvanceSeconds(1);
  EXPECT_EQ(GameCore::GetDateTimeId(), "2027/01/01");
}

TEST_F(RewardsTest, SignInOncePerDay) {
  testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 23, 59, 58));
  // Sign-in pays into the pet's cans and is refused without a pet, so one must exist first. From 5
  // cans, the plain sign-in adds 30 to make 35 and the video one adds 60 to make 95.
  GameDatas::rolePatData.emplace();
  GameDatas::rolePatData->guanTouShuLiang(5);
  struct Step {
    std::int64_t advance;
    bool isAd;
    bool ok;
    int cans;
  };
  const Step steps[] = {
      {0, false, true, 35},   // 23:59:58
      {1, true, false, 35},   // 23:59:59, same day: refused
      {1, true, true, 95},    // 00:00:00, a new day, with the video
      {86399, false, false, 95},  // 23:59:59 of that day
  };
  for (const Step& s : steps) {
    // The clock is not reset between steps, so the advances add up: 1 + 1 seconds from 23:59:58
    // reach midnight, and 86399 more stay just inside the new day.
    testenv::AdvanceSeconds(s.advance);
    Dialogs::Reset();
    // This is taken after the clock moves and before the call, so on a refusal an equal view
    // proves that nothing at all was written.
    const auto before = battletest::StoreView();
    EXPECT_EQ(GameCore::DoQianDao(s.isAd), s.ok) << GameCore::GetDateTimeId();
    ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
    if (s.ok) {
      EXPECT_FALSE(Dialogs::ShownPrompts()[0].isError);
      const std::string amount = s.isAd ? "60" : "30";
      EXPECT_NE(Dialogs::ShownPrompts()[0].text.find(amount), std::string::npos);
      // A leftover placeholder would mean that the amount was not formatted into the localized
      // text.
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text.find("{0}"), std::string::npos);
    } else {
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, Localization_Text::JinRiYiQianDaoText());
      EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
      EXPECT_EQ(battletest::StoreView(), before);
    }
    // Cans and date are reread from the store to show that both were saved. On a refused step the
    // stored date already equals today, which is the reason for the refusal.
    GameDatas::ReadRolePatData();
    GameDatas::ReadYiQianDaoDate();
    ASSERT_TRUE(GameDatas::rolePatData);
    EXPECT_EQ(GameDatas::rolePatData->guanTouShuLiang(), s.cans);
    EXPECT_EQ(GameDatas::yiQianDaoDate, GameCore::GetDateTimeId());
  }
}

TEST_F(RewardsTest, SignInNeedsAPet) {
  // No pet is created here, so the call must fail before it writes anything: a sign-in date saved
  // without its reward would cost the player the day.
  EXPECT_FALSE(GameCore::DoQianDao(false));
  EXPECT_TRUE(battletest::StoreView().empty());
}

// [SECTION] Stamina

TEST_F(RewardsTest, StaminaRefillKeepsThePhase) {
  // One point takes 3600 seconds, and the tick moves by whole points only, so the unfinished part
  // is kept. With 9000 seconds gone, 15 becomes 17, the tick moves 7200 and 1800 seconds remain,
  // shown as 00:30:00. The text is empty once stamina is at or above the cap of 20.
  struct Case {
    const char* what;
    int stamina;
    std::int64_t secondsAgo;  // negative: the refill clock is ahead of the game's clock
    int after;
    std::int64_t tickMovedBy;
    std::string text;
  };
  const Case cases[] = {
      {"to the cap", 18, 9000, 20, 7200, ""},
      {"two points and a half", 15, 9000, 17, 7200, Countdown("00:30:00")},
      {"not yet a point", 15, 3599, 15, 0, Countdown("00:00:01")},
      {"exactly one point", 15, 3600, 16, 3600, Countdown("01:00:00")},
      {"a month away", 0, 30 * 86400 + 10, 20, 30 * 86400, ""},
      {"full: the clock stands still", 20, 9000, 20, 0, ""},
      {"above the cap after a video", 25, 9000, 25, 0, ""},
      {"clock went back one hour", 15, -3600, 15, 0, Countdown("02:00:00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::ResetGame(kNoon);
    // A negative secondsAgo puts the tick after noon. For -3600 the wait is the hour until the
    // tick plus the full hour for the point, hence 02:00:00.
    const DateTime tick = kNoon.AddSeconds(static_cast<double>(-c.secondsAgo));
    SetTiLi(c.stamina, tick);
    EXPECT_EQ(GameCore::DoRecoveryTiLi(), c.text);
    const auto [stamina, storedTick] = StoredTiLi();
    EXPECT_EQ(stamina, c.after);
    // In the month case 720 whole hours have passed although only 20 points fit. The tick still
    // moves by the full 720 hours, so the surplus cannot be claimed later.
    EXPECT_EQ(storedTick, tick.AddSeconds(static_cast<double>(c.tickMovedBy)));
  }
}

TEST_F(RewardsTest, BackwardsClockNeitherGrantsNorLosesTheRunPart) {
  // 40 minutes run toward the next point; then the clock is corrected back by two hours.
  testenv::ResetGame(kNoon.AddSeconds(-7200));
  SetTiLi(10, kNoon.AddSeconds(-2400));
  // Repeated calls must change nothing, because a rule that pulled a future tick back to the
  // present would lose the 40 minutes already run.
  for (int i = 0; i < 3; ++i) GameCore::DoRecoveryTiLi();
  EXPECT_EQ(StoredTiLi(), std::make_pair(10, kNoon.AddSeconds(-2400)));
  // Back at the real time plus 20 minutes: exactly the one point that was due, no more.
  testenv::AdvanceSeconds(7200 + 1200);
  // The clock goes from 10:00 to 12:20 and the tick stands at 11:20, so exactly 3600 seconds have
  // passed: one point, and the new tick is 12:20.
  EXPECT_EQ(GameCore::DoRecoveryTiLi(), Countdown("01:00:00"));
  EXPECT_EQ(StoredTiLi(), std::make_pair(11, kNoon.AddSeconds(1200)));
}

TEST_F(RewardsTest, StartingALevelPaysStamina) {
  // A start costs two stamina and needs the previous level passed, so passLevel 5 opens level 6
  // but not 7, and -1 opens level 0. Only a start from the full 20 resets the tick to now. Too
  // little stamina calls the offer hook without a prompt, while a closed level shows a prompt
  // without the offer.
  struct Case {
    const char* what;
    int passLevel, levelId, stamina;
    bool ok;
    int after;
    bool tickNow;
    bool offer;
    bool prompt;
  };
  const Case cases[] = {
      {"full: the refill clock starts", 5, 6, 20, true, 18, true, false, false},
      {"the last two points", 5, 3, 2, true, 0, false, false, false},
      {"one point: the stamina offer", 5, 6, 1, false, 1, false, true, false},
      {"level not open", 5, 7, 20, false, 20, false, false, true},
      {"a new player's first level", -1, 0, 20, true, 18, true, false, false},
  };
  // A tick 100 seconds old is well short of the hour for a point, so no refill can blur the
  // amounts, yet it differs from noon enough to show whether the clock was restarted.
  const DateTime oldTick = kNoon.AddSeconds(-100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::ResetGame(kNoon);
    GameDatas::roleEnCryptData.passGameLevel(c.passLevel);
    SetTiLi(c.stamina, oldTick);
    int offers = 0;
    GameCore::openAddTiLiOfferHook = [&] { ++offers; };
    const auto before = battletest::StoreView();
    EXPECT_EQ(GameCore::DoStartGameLevel(c.levelId), c.ok);
    EXPECT_EQ(offers, c.offer ? 1 : 0);
    if (c.prompt) {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, "Need to pass the pre level first");
      EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
    } else {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    }
    if (!c.ok) {
      EXPECT_EQ(battletest::StoreView(), before);
    }
    EXPECT_EQ(StoredTiLi(), std::make_pair(c.after, c.tickNow ? kNoon : oldTick));
  }
}

TEST_F(RewardsTest, RefusedSaveLeavesStaminaUnpaid) {
  SetTiLi(20, kNoon.AddSeconds(-100));
  // The predicate makes the new store refuse the stamina key. It is attached after SetTiLi, so the
  // setup is saved normally and only the payment fails.
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view key) {
    return key == SaveKeys::PlayerTiLiKey;
  }));
  EXPECT_FALSE(GameCore::DoStartGameLevel(0));
  // The values are checked in memory because the attached store is a fresh one. Both must be as
  // before: neither the two points nor the restart of the tick may remain after a failed save.
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTiLi(), 20);
  EXPECT_EQ(GameDatas::lastRecoveryTiLiDateTime, kNoon.AddSeconds(-100));
}

// [SECTION] Matches

TEST_F(RewardsTest, MatchEntryChecksInOrder) {
  // The match is played at stage 3, so worn pieces of stage 3 pass and a single piece of stage 2
  // fails. With isCheck the same conditions are tested but no energy is taken.
  struct Case {
    const char* what;
    int energy;
    std::vector<int> stages;
    std::string nick;
    bool isCheck;
    bool ok;
    std::string prompt;
    int after;
  };
  const Case cases[] = {
      {"allowed, paying one", 2, {3, 4, 3, 5}, "me", false, true, "", 1},
      {"check only pays nothing", 2, {3, 4, 3, 5}, "me", true, true, "", 2},
      {"one piece below the stage", 2, {3, 2, 3, 5}, "me", false, false, "\tNeed all equipments are not less than level 3", 2},
      {"three pieces", 2, {5, 5, 5}, "me", false, false, "Need fully equip", 2},
      {"no nickname", 2, {3, 3, 3, 3}, "", false, false, "Need to set your nickname first", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::ResetGame(kNoon);
    SetEnergy(c.energy, kNoon.AddSeconds(-50));
    Wear(c.stages);
    GameDatas::nickName = c.nick;
    int nickBoxes = 0;
    // A missing nickname opens this panel in addition to the prompt. The other refusals must leave
    // the count at zero.
    GameCore::showChangeNickNamePanelHook = [&] { ++nickBoxes; };
    const auto before = battletest::StoreView();
    EXPECT_EQ(GameCore::DoStartMatch(3, c.isCheck), c.ok);
    if (c.prompt.empty()) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, c.prompt);
      EXPECT_TRUE(Dialogs::ShownPrompts()[0].isError);
    }
    EXPECT_EQ(nickBoxes, c.nick.empty() ? 1 : 0);
    if (!c.ok || c.isCheck) {
      EXPECT_EQ(battletest::StoreView(), before);
    }
    // Two is below the energy cap of three, so a payment lowers the amount but leaves the refill
    // tick where it was.
    EXPECT_EQ(StoredEnergy(), std::make_pair(c.after, kNoon.AddSeconds(-50)));
  }
}

TEST_F(RewardsTest, NoEnergyOffersAVideo) {
  SetEnergy(0, kNoon);
  Wear({9, 9, 9, 9});
  GameDatas::nickName = "me";
  int videos = 0;
  GameCore::showAdToAddCiShuHook = [&] { ++videos; };
  const auto before = battletest::StoreView();
  // Even a mere check offers the video when energy is zero. The tick is now, so no refill can
  // supply a point first.
  EXPECT_FALSE(GameCore::DoStartMatch(1, true));
  ASSERT_EQ(Dialogs::ShownSelects().size(), 1u);
  Dialogs::Select& box = Dialogs::ShownSelects()[0];
  EXPECT_EQ(box.text, Localization_Text::AddBiSaiCiShuText());
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Refuse", "Accept"}));
  EXPECT_TRUE(box.closeOnBackground);
  // The test presses the buttons itself by index: 0 refuses and leaves the hook alone, 1 accepts
  // and calls it once. Neither writes to the store, since accepting only starts the video.
  box.onButton(0);
  EXPECT_EQ(videos, 0);
  box.onButton(1);
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(battletest::StoreView(), before);
}

TEST_F(RewardsTest, MatchEnergyRefillsEveryEightHours) {
  // The tick is a full day old, but energy is at its cap of three. That day must not count, or the
  // point spent below would come straight back.
  SetEnergy(3, kNoon.AddSeconds(-86400));
  Wear({2, 2, 2, 2});
  GameDatas::nickName = "me";
  ASSERT_TRUE(GameCore::DoStartMatch(1, false));
  EXPECT_EQ(StoredEnergy(), std::make_pair(2, kNoon)) << "leaving the cap starts the clock now";
  testenv::AdvanceSeconds(28799);
  EXPECT_EQ(GameCore::DoRecoveryMatchShengYuCiShu(), Countdown("00:00:01"));
  testenv::AdvanceSeconds(1);
  EXPECT_EQ(GameCore::DoRecoveryMatchShengYuCiShu(), "");
  EXPECT_EQ(StoredEnergy(), std::make_pair(3, kNoon.AddSeconds(28800)));
  // Spending below the cap keeps the clock's phase.
  ASSERT_TRUE(GameCore::DoStartMatch(1, false));
  testenv::AdvanceSeconds(3600);
  ASSERT_TRUE(GameCore::DoStartMatch(1, false));
  // The second start happens at two, below the cap, so the tick stays at the moment the cap was
  // left. One of the eight hours has run, which leaves 07:00:00.
  EXPECT_EQ(StoredEnergy(), std::make_pair(1, kNoon.AddSeconds(28800)));
  EXPECT_EQ(GameCore::DoRecoveryMatchShengYuCiShu(), Countdown("07:00:00"));
}

TEST_F(RewardsTest, MatchRewardByStage) {
  // A win pays 500 at stage 1 and 1.2 times more per stage: 500, 600, 720. A loss pays half
  // without the fraction, so 3791857 gives 1895928. Stage 50 shows that rounding must not creep in
  // stage by stage.
  const struct {
    int stage;
    int win, loss;
  } cases[] = {{1, 500, 250}, {2, 600, 300}, {3, 720, 360}, {50, 3791857, 1895928}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameCore::GetMatchReward(c.stage, true), c.win) << c.stage;
    EXPECT_EQ(GameCore::GetMatchReward(c.stage, false), c.loss) << c.stage;
  }
}

TEST_F(RewardsTest, MatchOverPaysByResult) {
  // A win needs the stage cleared and an opponent who died or was slower; it pays the win reward
  // plus the extra ratio, 600 x 1.2 = 720. A loss pays the loss reward by rounds cleared: four of
  // ten at stage 1 give 250 x 0.4 = 100. Losing in round 0 pays nothing, even against a dead
  // opponent.
  struct Case {
    const char* what;
    int stage;
    int roundId, kills;  // kills in the round being fought (rounds of 4 or 5 monsters)
    double myTime;
    std::vector<FightData> opponent;
    float extraRatio;
    bool victory;
    int souls;
  };
  const Case cases[] = {
      {"lost after clearing 4 of 10", 1, 4, 1, 50, {{0, 50, 0, 0}, {90, 20, 9, 5}}, 0, false, 100},
      {"won: opponent slower", 2, 9, 6, 80, {{0, 50, 0, 0}, {95.5, 20, 9, 6}}, 0.2f, true, 720},
      {"cleared but opponent faster", 2, 9, 6, 100, {{60, 20, 9, 6}}, 0, false, 300},
      {"opponent died", 2, 9, 6, 100, {{60, 0, 3, 1}}, 0, true, 600},
      {"lost in the first round", 3, 0, 0, 5, {{60, 0, 3, 1}}, 0.5f, false, 0},
      // 612,406 x 1.08f: 661,399 in double, 661,398 if the product were rounded to a float.
      {"won at stage 40 with the boss's extra souls", 40, 9, 6, 80, {{0, 0, 3, 1}}, 0.08f, true, 661399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::ResetGame(kNoon);
    battletest::InstallTables();
    // A balance other than zero shows that the reward is added to the souls and does not replace
    // them.
    GameDatas::roleEnCryptData.equipmentSoul(1000);
    GameManager gm;
    PlayerMatchRecord opponent;
    opponent.fd = c.opponent;
    auto match = std::make_unique<MatchZhanDouDatas>(c.stage, opponent);
    match->currentRoundId(c.roundId);
    match->killMonsterCountInRound(c.kills);
    match->gameTime = c.myTime;
    match->equipmentSoulEWaiBiLi = c.extraRatio;
    gm.zhanDouBaseDatas = std::move(match);
    // Both outputs start with wrong values, so the checks pass only if the call really writes
    // them.
    bool victory = !c.victory;
    int part = 99;
    EXPECT_EQ(GameCore::DoMatchOverRewards(victory, part), c.souls);
    EXPECT_EQ(victory, c.victory);
    if (c.kills < 4) {
      EXPECT_EQ(part, -1) << "no codex draw for an uncleared stage";
    }
    GameDatas::ReadEquipmentSoul();
    EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1000 + c.souls);
  }
}

TEST_F(RewardsTest, MatchOverWithoutAMatchPaysNothing) {
  GameManager gm;
  // A story battle is not a match, so the call must return zero, still clear both outputs and
  // leave the store untouched.
  gm.zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(0);
  bool victory = true;
  int part = 5;
  EXPECT_EQ(GameCore::DoMatchOverRewards(victory, part), 0);
  EXPECT_FALSE(victory);
  EXPECT_EQ(part, -1);
  EXPECT_TRUE(battletest::StoreView().empty());
}

// [SECTION] Talent, chapters, rankings, trial

TEST_F(RewardsTest, TalentCostsTwoGold) {
  // Each upgrade takes two gold and adds one level. Exactly two gold is enough and leaves zero;
  // one gold is refused.
  const struct {
    int gold, talent;
    bool ok;
    int goldAfter, talentAfter;
  } cases[] = {{5, 0, true, 3, 1}, {2, 40, true, 0, 41}, {1, 3, false, 1, 3}, {0, 0, false, 0, 0}};
  for (const auto& c : cases) {
    testenv::ResetGame(kNoon);
    GameDatas::roleEnCryptData.playerGold(c.gold);
    GameDatas::roleEnCryptData.playerTalentLevel(c.talent);
    EXPECT_EQ(GameCore::DoUpgradeTalent(), c.ok) << c.gold;
    if (c.ok) {
      EXPECT_TRUE(Dialogs::ShownPrompts().empty());
    } else {
      ASSERT_EQ(Dialogs::ShownPrompts().size(), 1u);
      EXPECT_EQ(Dialogs::ShownPrompts()[0].text, "Insufficient golds to upgrade");
      EXPECT_TRUE(battletest::StoreView().empty());
    }
    GameDatas::ReadPlayerGold();
    GameDatas::ReadPlayerTalentLevel();
    // After a refusal the store is empty, so there are no saved amounts to compare.
    if (c.ok) {
      EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), c.goldAfter);
      EXPECT_EQ(GameDatas::roleEnCryptData.playerTalentLevel(), c.talentAfter);
    }
  }
}

TEST_F(RewardsTest, OpenChapter) {
  // A chapter spans 100 levels counted from zero, so the result is (passed + 1) / 100, held at 4.
  // Level 98 gives 0, 99 gives 1, and 499 would give 5 but stays at 4.
  const std::pair<int, int> cases[] = {{-1, 0}, {98, 0}, {99, 1}, {199, 2}, {398, 3}, {399, 4}, {499, 4}, {598, 4}};
  for (auto [passed, chapter] : cases) {
    GameDatas::roleEnCryptData.passGameLevel(passed);
    EXPECT_EQ(GameCore::GetUnlockChapterId(), chapter) << passed;
  }
}

TEST_F(RewardsTest, RankRewardTakesTheFirstCoveringRow) {
  // Each row holds the last place it covers, in ascending order, and the search stops at the first
  // match. Place 1 fits all three rows and takes 100, place 4 skips the first row and takes 50,
  // and 101 fits none and gets 0.
  GameDatas::rankRewardDatas = {{3, CommonDefine::EnCrypt("100")},
                                {10, CommonDefine::EnCrypt("50")},
                                {100, CommonDefine::EnCrypt("10")}};
  const std::pair<int, int> cases[] = {{1, 100}, {3, 100}, {4, 50}, {10, 50}, {100, 10}, {101, 0}};
  for (auto [place, cans] : cases) EXPECT_EQ(GameCore::GetRankReward(place), cans) << place;
}

TEST_F(RewardsTest, TrialHelpers) {
  // Rounds count from zero, so 19, 39 and 99 each complete a block of twenty. Round 109 completes
  // only a block of ten and still gives level 2, which a rule of twenty alone would miss.
  const std::pair<int, int> gemLevels[] = {{19, 2}, {18, 1}, {39, 2}, {99, 2}, {100, 1}, {104, 1}, {109, 2}, {119, 2}, {0, 1}};
  for (auto [round, level] : gemLevels) EXPECT_EQ(GameCore::GetTrialRewardGemLevel(round), level) << round;

  // The start lies nine rounds before the best one and not below zero: 25 gives 16, 10 gives 1,
  // and 9 or no record gives 0.
  const std::pair<int, int> starts[] = {{-1, 0}, {0, 0}, {9, 0}, {10, 1}, {25, 16}};
  for (auto [best, start] : starts) {
    GameDatas::trialMaxRound = best;
    EXPECT_EQ(GameCore::GetTrialStartRound(), start) << best;
  }

  // The count equals the round number up to a limit of two.
  const std::pair<int, int> bosses[] = {{0, 0}, {1, 1}, {2, 2}, {30, 2}};
  for (auto [round, count] : bosses) EXPECT_EQ(GameCore::GetTrialRoundSmallBossCount(round), count) << round;
}

}  // namespace
