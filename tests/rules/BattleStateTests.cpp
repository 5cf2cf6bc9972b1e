// The battle state of the three modes: monster strength per round (expected values worked out
// by hand from the formulas with single-precision constants), the round layout, the
// snapshots and the bookkeeping every battle keeps.
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/GameManager.h"
#include "battle/ZhanDouDatas.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"
#include "BattleFixture.h"

namespace {

using T = enMonsterType;
// The order fixes the columns of the hp and atk arrays below: index t picks both the monster type
// and its expected value, so the two must change together.
constexpr T kTypes[] = {T::SmallMonster, T::BigMonster, T::SmallBoss, T::BigBoss};

// Each test starts from the same clock, the same random seed and freshly installed battle tables.
// The date matters as well as the seed, because a trial takes its id from it.
class BattleStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 12, 0, 0), 7);
    battletest::InstallTables();
  }
};

// The hit points are written back as 0 at the end because 0 is a real state. A getter that took 0
// for "not set" would bring a dead player back at 50.
TEST_F(BattleStateTest, FreshBattleStartsAtFullHpWithStartingCoins) {
  GameLevelZhanDouDatas z(0);
  EXPECT_EQ(z.zhanDouType, enZhanDouType::GameLevel);
  EXPECT_EQ(z.maxPlayerHp, 50);
  EXPECT_EQ(z.currentPlayerHp(), z.maxPlayerHp);
  EXPECT_EQ(z.playerCoin(), 3);
  EXPECT_EQ(z.currentRoundId(), 0);
  EXPECT_EQ(z.freeRefreshCount(), 0);
  EXPECT_TRUE(z.isFirstRefreshSkill);
  EXPECT_TRUE(z.playerSkills.empty());
  // A written counter keeps its own value even when it equals no default.
  z.currentPlayerHp(0);
  EXPECT_EQ(z.currentPlayerHp(), 0);
}

// Achievements 1 and 3 are finished and give 1 + 4 = 5. Achievement 2 is reached but not finished,
// and counting it would give 7. Achievement 4 is finished but rewards gold, so it must add nothing
// here.
TEST_F(BattleStateTest, FinishedRefreshAchievementsAddFreeRefreshes) {
  auto achiev = [](int free) {
    AchievData a;
    a.rewardList[enAchievRewardType::InitFreeRefreshCount] = CommonDefine::EnCrypt(std::to_string(free));
    return a;
  };
  GameDatas::achievDatas[1] = achiev(1);
  GameDatas::achievDatas[2] = achiev(2);
  GameDatas::achievDatas[3] = achiev(4);
  GameDatas::achievDatas[4].rewardList[enAchievRewardType::Gold] = CommonDefine::EnCrypt("9");
  GameDatas::playerAchievStatus = {{1, enAchievStatus::Finish},
                                   {2, enAchievStatus::Reached},
                                   {3, enAchievStatus::Finish},
                                   {4, enAchievStatus::Finish}};
  EXPECT_EQ(GameLevelZhanDouDatas(5).freeRefreshCount(), 5);
}

TEST_F(BattleStateTest, StoryLevelHitPointsPerRound) {
  struct Case {
    int level, round;
    std::int64_t hp[4];
  };
  // Level 0 is 10 for a big monster; its boss is 40 % in single precision (0.39999998), so
  // the truncated boss is 399, not 400.
  const Case cases[] = {
      {0, 0, {1, 10, 100, 399}},
      {0, 1, {1, 13, 136, 543}},
      {9, 0, {3, 60, 603, 6037}},  // the boss of level 9 has the full value
      {24, 2, {7, 198, 1985, 19852}},
      {137, 4, {1488, 44619, 446197, 4461972}},
  };
  for (const Case& c : cases) {
    GameLevelZhanDouDatas z(c.level);
    z.currentRoundId(c.round);
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(z.GetMonsterHp(kTypes[t]), c.hp[t]) << "level " << c.level << " round " << c.round << " type " << t;
      EXPECT_EQ(GameCore::GetGameLevelMonsterHp(kTypes[t], c.level, c.round), c.hp[t]);
    }
  }
}

TEST_F(BattleStateTest, EveryRoundOfTheLevelIsFilledAtConstruction) {
  GameLevelZhanDouDatas z(3);
  EXPECT_EQ(z.GetLevelRoundCount(), 10);
  ASSERT_EQ(z.monsterHpDatas.size(), 10u);
  // Rounds count from 0, so 9 is the last round of a ten-round level and 10 is the first that does
  // not exist.
  EXPECT_EQ(z.monsterHpDatas.at(9).at(T::BigBoss), GameCore::GetGameLevelMonsterHp(T::BigBoss, 3, 9));
  // A round the level does not have has no monsters rather than inventing an entry.
  z.currentRoundId(10);
  EXPECT_EQ(z.GetMonsterHp(T::BigMonster), 0);
  EXPECT_EQ(z.GetRoundMonsterCount(), 0);
  // Catches a lookup that adds the missing key, as operator[] on a std::map would: the reads for
  // round 10 must leave ten entries.
  EXPECT_EQ(z.monsterHpDatas.size(), 10u);
}

TEST_F(BattleStateTest, RoundMonsterCountsFollowTheTable) {
  GameLevelZhanDouDatas level(7);
  const int expected[] = {4, 5, 4, 5, 4, 5, 4, 5, 4, 6};
  for (int r = 0; r < 10; ++r) {
    level.currentRoundId(r);
    EXPECT_EQ(level.GetRoundMonsterCount(), expected[r]) << r;
  }
  TrialZhanDouDatas trial(0);
  const int trialExpected[] = {2, 4, 7, 7, 7};  // past the table the last row repeats
  for (int r = 0; r < 5; ++r) {
    trial.currentRoundId(r);
    EXPECT_EQ(trial.GetRoundMonsterCount(), trialExpected[r]) << r;
  }
  // A trial has no fixed length and reports 0, so the round count cannot serve as a loop bound or
  // a divisor without checking the mode.
  EXPECT_EQ(trial.GetLevelRoundCount(), 0);
}

TEST_F(BattleStateTest, AttackByLevelAndTrialRound) {
  struct Case {
    int levelOrRound;
    bool trial;
    std::int64_t atk[4];
  };
  // The columns keep fixed ratios to the small boss. At level 494 its 124658936 gives half for the
  // big monster (62329468), a tenth cut to a whole number for the small one (12465893) and two and
  // a half times for the big boss (311647340).
  const Case cases[] = {
      {0, false, {1, 1, 2, 5}},  // a small monster never hits for less than 1
      {24, false, {1, 2, 4, 10}},
      {100, false, {7, 38, 76, 190}},
      {494, false, {12465893, 62329468, 124658936, 311647340}},
      {0, true, {1, 2, 4, 10}},
      {6, true, {1, 3, 7, 19}},
      {30, true, {11, 57, 115, 289}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZhanDouBaseDatas> z;
    if (c.trial) {
      // The constructor argument means different things: the starting round for a trial, the level
      // for a story battle.
      z = std::make_unique<TrialZhanDouDatas>(c.levelOrRound);
    } else {
      z = std::make_unique<GameLevelZhanDouDatas>(c.levelOrRound);
      z->currentRoundId(5);  // the level attack does not depend on the round
    }
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(z->GetMonsterAttack(kTypes[t]), c.atk[t]) << c.levelOrRound << (c.trial ? " trial" : "") << " " << t;
  }
}

TEST_F(BattleStateTest, TrialHitPointsKeepOnlyTheCurrentRound) {
  struct Case {
    int round;
    std::int64_t hp[4];
  };
  const Case cases[] = {
      {0, {1, 20, 200, 2000}},
      {1, {2, 48, 485, 4851}},
      {3, {5, 141, 1418, 14187}},  // stage 1: the stage curve's own value, x (1 + 3 x 18 / 40)
      // Where the single-precision factors decide the last digit.
      {28, {848, 25411, 254113, 2541135}},
      {39, {5679, 170341, 1703416, 17034169}},
      {45, {13723, 411673, 4116732, 41167329}},  // beyond 40 only the stage grows
      {46, {15819, 474545, 4745450, 47454509}},
  };
  // One battle goes through all the cases on purpose. Setting the round has to replace the stored
  // table, and an entry left from the previous case would make the size 2.
  TrialZhanDouDatas z(0);
  for (const Case& c : cases) {
    z.currentRoundId(c.round);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(z.GetMonsterHp(kTypes[t]), c.hp[t]) << c.round << " " << t;
    ASSERT_EQ(z.monsterHpDatas.size(), 1u);
    EXPECT_TRUE(z.monsterHpDatas.contains(c.round));
  }
}

// The battle id is the date of the fixture's clock. Asking a trial for a level is a programming
// error, raised as an exception. It is caught by hand so that its text can be compared too.
TEST_F(BattleStateTest, TrialHasNoLevel) {
  TrialZhanDouDatas z(4);
  EXPECT_EQ(z.zhanDouType, enZhanDouType::Trial);
  EXPECT_EQ(z.currentRoundId(), 4);
  EXPECT_EQ(z.zhanDouId, "2026/03/14");
  try {
    (void)z.GetLevelId();
    FAIL() << "no error raised";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "TrialZhanDouDatas-GetLevelId");
  }
}

// A match borrows the story level stage * 10 - 6: stage 1 plays level 4, stage 3 level 24 and
// stage 50 level 494. The whole hit point table is compared, which covers every round at once.
TEST_F(BattleStateTest, MatchPlaysLikeItsStoryLevel) {
  for (int stage : {1, 3, 50}) {
    MatchZhanDouDatas m(stage, PlayerMatchRecord{});
    EXPECT_EQ(m.GetLevelId(), stage * 10 - 6);
    EXPECT_EQ(m.monsterHpDatas, GameLevelZhanDouDatas(stage * 10 - 6).monsterHpDatas) << stage;
    EXPECT_GE(m.matchBigMonsterSpriteIndex, 0);
    EXPECT_LE(m.matchBigMonsterSpriteIndex, 9);
    EXPECT_EQ(m.GetCompetitorRoundMonsterCount(9), 6);
  }
  EXPECT_EQ(MatchZhanDouDatas(3, {}).GetLevelId(), 24);
}

// A snapshot holds time, hit points, round and kills in that round, and the constructor records
// the first one itself. 12.125 is exact in binary, so it is a true tie: rounding half to even
// gives 12.12, where rounding half up would give 12.13.
TEST_F(BattleStateTest, MatchSnapshotsStartAtTheBattleStart) {
  PlayerMatchRecord opponent;
  opponent.nickname = "rival";
  MatchZhanDouDatas m(2, opponent);
  EXPECT_EQ(m.competitorPlayerMatchRecord.nickname, "rival");
  ASSERT_EQ(m.fightDataList.size(), 1u);
  EXPECT_EQ(m.fightDataList[0], (FightData{0, 50, 0, 0}));
  m.gameTime = 12.125;  // exactly half: to the even hundredth
  m.currentPlayerHp(31);
  m.currentRoundId(2);
  m.killMonsterCountInRound(3);
  m.SaveFightData();
  m.gameTime = 12.3789;
  m.SaveFightData();
  ASSERT_EQ(m.fightDataList.size(), 3u);
  EXPECT_EQ(m.fightDataList[1], (FightData{12.12, 31, 2, 3}));
  EXPECT_DOUBLE_EQ(m.fightDataList[2].t, 12.38);
}

// The map stores the running total at the last refresh of each round, not the refreshes of that
// round. Two refreshes in round 0 make the first one in round 3 count as 3, and round 3's own
// share is 4 - 2 = 2. Rounds without a refresh get no entry.
TEST_F(BattleStateTest, RefreshTotalsRunAcrossRounds) {
  GameLevelZhanDouDatas z(0);
  struct Step {
    int round;
    std::map<int, int> after;
  };
  const Step steps[] = {
      {0, {{0, 1}}},
      {0, {{0, 2}}},
      {3, {{0, 2}, {3, 3}}},
      {3, {{0, 2}, {3, 4}}},
      {5, {{0, 2}, {3, 4}, {5, 5}}},
  };
  for (const Step& s : steps) {
    z.currentRoundId(s.round);
    z.AddRoundRefreshCount();
    EXPECT_EQ(z.roundRefreshCounts, s.after) << "round " << s.round;
  }
  GameLevelZhanDouDatas late(0);
  late.currentRoundId(4);
  late.AddRoundRefreshCount();
  EXPECT_EQ(late.roundRefreshCounts, (std::map<int, int>{{4, 1}}));
}

TEST_F(BattleStateTest, RestorePriceGrowsPerRestore) {
  TrialZhanDouDatas z(0);
  for (int price : {10, 15, 20, 25}) {
    EXPECT_EQ(z.GetRestoreCostCoin(), price);
    // Asking for the price does not raise it. The price is 10 + 5 * restoreCount, and the caller
    // counts the restore.
    ++z.restoreCount;
  }
}

TEST_F(BattleStateTest, CoinChangesGoToTheRunningBattleAndTheHud) {
  int refreshed = 0;
  GameCore::refreshCoinTextHook = [&] { ++refreshed; };
  GameCore::ChangePlayerCoin(5);  // no battle yet: nothing to change
  EXPECT_EQ(refreshed, 0);
  {
    // The manager registers itself as the running instance when built and withdraws when
    // destroyed, so the inner scope marks the life of the battle. The coins go 3 + 5 - 7 = 1, with
    // one HUD refresh per change.
    GameManager gm;
    ASSERT_EQ(GameManager::gameManagerInsta, &gm);
    EXPECT_EQ(gm.gameStatus, enGameStatus::NULL_);
    gm.zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(0);
    GameCore::ChangePlayerCoin(5);
    GameCore::ChangePlayerCoin(-7);
    EXPECT_EQ(gm.zhanDouBaseDatas->playerCoin(), 1);
    EXPECT_EQ(refreshed, 2);
  }
  EXPECT_EQ(GameManager::gameManagerInsta, nullptr);
  // The hook refers to a local counter and must be cleared before that counter goes out of scope,
  // or a later coin change would write through a dangling reference.
  GameCore::refreshCoinTextHook = nullptr;
}

// Iteration follows insertion, not the key: a std::map would give 2, 9, 14. A second emplace
// neither moves nor replaces the entry, and erasing the first one leaves the others in their
// order.
TEST(OwnedSkills, KeepTheOrderTheyWereBought) {
  OrderedMap<int, SkillBase> skills;
  for (int id : {9, 2, 14}) EXPECT_TRUE(skills.emplace(id, SkillBase(id)).second);
  EXPECT_FALSE(skills.emplace(2, SkillBase(2)).second) << "a skill bought again keeps its place";
  skills.at(2).skillLevel(4);
  std::vector<int> order;
  for (const auto& [id, s] : skills) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int>{9, 2, 14}));
  EXPECT_EQ(skills.at(2).skillLevel(), 4);
  EXPECT_EQ(skills.erase(9), 1u);
  EXPECT_EQ(skills.erase(9), 0u);
  EXPECT_EQ(skills.begin()->first, 2);
  EXPECT_FALSE(skills.contains(9));
  EXPECT_THROW(skills.at(9), std::out_of_range);
}

// Only the constructor that takes an id starts at level 1. A default-built skill stays at level 0,
// which tells it apart from one the player owns.
TEST_F(BattleStateTest, SkillStartsAtLevelOne) {
  SkillBase s(7);
  EXPECT_EQ(s.skillId, 7);
  EXPECT_EQ(s.skillLevel(), 1);
  EXPECT_EQ(s.skillExp(), 0);
  EXPECT_EQ(SkillBase().skillLevel(), 0);
}

}  // namespace
