/*
 * Checks how achievements are reached, claimed and counted. SetUp fills a small reward table on a
 * freshly reset game. The tests then put statuses into GameDatas::playerAchievStatus, directly or
 * through the reach rules, and run GameCore on them. Saved() rereads the store before it returns
 * the statuses, so what it is compared with must have been kept there and not only in memory. The
 * test with a refusing store looks at memory instead.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/GameDatas.h"
#include "engine/store/PrefsStore.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

namespace {

using States = std::map<int, enAchievStatus>;

// Rows: 1 and 2 are match achievements, 10 passes level 5, 20 passes level 99, 30 passes
// chapter 0 (levels 0..99), 31 chapter 1.
class AchievTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0), 9);
    Row(1, enAchievType::Match, 0, {{enAchievRewardType::Gold, 50}});
    Row(2, enAchievType::Match, 0, {{enAchievRewardType::Gold, 70}});
    Row(10, enAchievType::PassLevel, 5, {{enAchievRewardType::Soul, 40}, {enAchievRewardType::Gem, 3}});
    Row(20, enAchievType::PassLevel, 99, {{enAchievRewardType::InitFreeRefreshCount, 2}});
    Row(30, enAchievType::PassChapter, 0, {{enAchievRewardType::Gold, 5}, {enAchievRewardType::InitFreeRefreshCount, 1}});
    Row(31, enAchievType::PassChapter, 1, {{enAchievRewardType::Gold, 6}});
  }

  static void Row(int id, enAchievType type, int condition, std::map<enAchievRewardType, int> rewards) {
    AchievData a;
    a.achievId = id;
    a.achievType = type;
    a.achievCondition(condition);
    // Amounts go in as decimal text encrypted under GameCryptKey, so the claim rules have to
    // decrypt them before they can pay.
    for (auto [t, amount] : rewards) a.rewardList[t] = quill::EnCrypt(std::to_string(amount), GameCryptKey());
    GameDatas::achievDatas[id] = a;
  }

  static States Saved() {
    GameDatas::ReadAchievStatus();
    return GameDatas::playerAchievStatus;
  }
};

TEST_F(AchievTest, OnlyTheFirstMatchAchievementIsEverReached) {
  GameCore::DoReachMatchAchiev();
  EXPECT_EQ(Saved(), (States{{1, enAchievStatus::Reached}}));
  GameDatas::playerAchievStatus[1] = enAchievStatus::Finish;
  GameDatas::SaveAchievStatus();
  // Memory and store both say Finish by now. Row 2 must not be reached in place of the claimed row
  // 1 either.
  GameCore::DoReachMatchAchiev();
  EXPECT_EQ(Saved(), (States{{1, enAchievStatus::Finish}})) << "a claimed one is not reached again";
}

TEST_F(AchievTest, ANewHighestLevelReachesLevelAndChapterRows) {
  struct Case {
    int passed;  // highest level passed before
    int won;
    States after;
  };
  const Case cases[] = {
      {-1, 5, {{10, enAchievStatus::Reached}}},
      {98, 99, {{20, enAchievStatus::Reached}, {30, enAchievStatus::Reached}}},
      {99, 99, {}},  // winning it again reaches nothing
      {150, 198, {}},  // a new highest level without a row
      {198, 199, {{31, enAchievStatus::Reached}}},
      {10, 50, {}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole loop, so memory and store are emptied for each case. Otherwise
    // rows reached by an earlier case would show up in the next.
    GameDatas::playerAchievStatus.clear();
    GameDatas::SaveAchievStatus();
    // The old highest level has to be in place before the call, because it decides whether the win
    // is a new record. Level 99 over 98 reaches two rows: it is the level of row 20 and also the
    // last one of chapter 0.
    GameDatas::roleEnCryptData.passGameLevel(c.passed);
    GameCore::DoReachPassLevelAchiev(c.won);
    EXPECT_EQ(Saved(), c.after) << c.passed << " -> " << c.won;
  }
}

TEST_F(AchievTest, ClaimPaysEveryRewardOnce) {
  GameDatas::roleEnCryptData.equipmentSoul(1);
  GameDatas::SaveEquipmentSoul();
  GameDatas::playerAchievStatus = {{10, enAchievStatus::Reached}, {30, enAchievStatus::Reached}};
  GameDatas::SaveAchievStatus();

  EXPECT_TRUE(GameCore::DoFinishAchiev(10));
  EXPECT_FALSE(GameCore::DoFinishAchiev(10)) << "a second claim pays nothing";
  GameDatas::ReadEquipmentSoul();
  GameDatas::ReadPlayerGemsData();
  // The 1 from the setup plus the 40 of row 10; paying twice would give 81.
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 41);
  EXPECT_EQ(GameDatas::playerGems, (std::map<int, int>{{3, 2}})) << "amount 3 is the level: 2 gems of level 3";
  EXPECT_EQ(Saved(), (States{{10, enAchievStatus::Finish}, {30, enAchievStatus::Reached}}));

  EXPECT_FALSE(GameCore::DoFinishAchiev(31)) << "not reached: refused";
  EXPECT_FALSE(GameCore::DoFinishAchiev(12345)) << "no such achievement";
  GameDatas::ReadPlayerGold();
  // Row 30 carries 5 gold but is only Reached, and the claim of row 31 was refused, so no gold has
  // come in.
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 0);
  EXPECT_EQ(Saved().count(31), 0u);
}

TEST_F(AchievTest, AClaimTheStoreRefusesStaysClaimableAndPaysNothing) {
  GameDatas::roleEnCryptData.equipmentSoul(1);
  GameDatas::playerAchievStatus = {{10, enAchievStatus::Reached}};
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));  // a full disk
  EXPECT_FALSE(GameCore::DoFinishAchiev(10)) << "a claim the store did not keep is not a success";
  // Memory is checked directly, since the store attached above never held these values.
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1);
  EXPECT_TRUE(GameDatas::playerGems.empty());
  EXPECT_EQ(GameDatas::playerAchievStatus.at(10), enAchievStatus::Reached);
}

TEST_F(AchievTest, FreeRefreshesCountOnlyClaimedAchievements) {
  GameDatas::playerAchievStatus = {{20, enAchievStatus::Reached}, {30, enAchievStatus::Reached}};
  EXPECT_EQ(GameCore::GetInitFreeRefreshCount(), 0);
  GameCore::DoFinishAchiev(20);
  // Row 20 gives 2; claiming row 30 then adds its 1.
  EXPECT_EQ(GameCore::GetInitFreeRefreshCount(), 2);
  GameCore::DoFinishAchiev(30);
  EXPECT_EQ(GameCore::GetInitFreeRefreshCount(), 3);
  GameDatas::ReadPlayerGold();
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), 5);
}

}  // namespace
