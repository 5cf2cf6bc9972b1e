// The campaign simulator: the spending policy of its player (on the shipped tables and a
// memory profile), its clock, its report and plot, and a short campaign on a real profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefsStore.h"
#include "rules/GameCore.h"
#include "sim/SimCampaign.h"
#include "sim/SimClock.h"
#include "sim/SimPolicy.h"
#include "sim/SimReport.h"
#include "support/TestEnv.h"

namespace {

using Stock = std::map<int, int>;

// Equipment ids of the shipped table: slot x 100 + quality x 10 + place in the list.
int PieceId(enEquipmentType slot, int quality, int index = 0) {
  // Quality and index must both stay below 10, or one digit runs into the next: a slot numbered 2
  // at quality 3 gives 230 with the default index, and index 10 would give the id of quality 4.
  return static_cast<int>(slot) * 100 + quality * 10 + index;
}

// The tests share the game's static data, so what one test adds would be seen by the next without
// the reset in SetUp. The helpers save what they change, which lets a test read the data back from
// the store and see what the policy really wrote.
class SimPolicyTest : public ::testing::Test {
 protected:
  // The gem test also calls this by hand before each of its cases, so it has to bring back a fresh
  // profile without help from the test framework.
  void SetUp() override {
    testenv::ResetGame(DateTime::FromCivil(2026, 3, 14, 20, 0, 0), 5);
    testenv::LoadShippedTables();
    GameDatas::localPlayerDataVersion = GameDatas::PlayerDataVersion;
  }

  // DoAddPlayerEquipment takes ids and stages as parallel lists; one of each is given, so the
  // front of the result is the new piece. The enhance level is set after the piece is added, so
  // the save has to come last. Tests go on changing the piece through the returned pointer and
  // must save again when the stored copy matters.
  static EquipmentPtr Add(enEquipmentType slot, int quality, int stage, bool worn = false, int enhance = 0) {
    EquipmentPtr e = GameCore::DoAddPlayerEquipment({PieceId(slot, quality)}, {stage}).front();
    e->enhanceLevel(enhance);
    if (worn) GameCore::DoEquipEquipment(e);
    GameDatas::SavePlayerEquipments();
    return e;
  }
  // Sets the souls in memory and in the store, so that a later ReadEquipmentSoul does not bring
  // back an older amount.
  static void SetSouls(int souls) {
    GameDatas::roleEnCryptData.equipmentSoul(souls);
    GameDatas::SaveEquipmentSoul();
  }
  static int Souls() { return GameDatas::roleEnCryptData.equipmentSoul(); }
  // Gathers the gem levels from worn pieces only, sorted, so that a test can compare them without
  // depending on the order of the pieces or on which hole took which gem.
  static std::vector<int> InlaidLevels() {
    std::vector<int> levels;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e->isEquip)
        for (const auto& [hole, level] : e->inlayGems) levels.push_back(level);
    std::sort(levels.begin(), levels.end());
    return levels;
  }
};

// [SECTION] Equipment

TEST_F(SimPolicyTest, TheBestPieceOfEachSlotIsWornAndTheRestRetrievedWithTheirGemsAndEnhanceSouls) {
  // Worn and enhanced to +5, so replacing it must both take it off and pay its enhance souls back.
  const EquipmentPtr oldWeapon = Add(enEquipmentType::Weapon, 1, 1, true, 5);
  oldWeapon->inlayGems[0] = 2;  // it must come back to the stock on retrieve
  GameDatas::SavePlayerEquipments();
  // One stage higher but of the lowest quality: a ranking by stage alone would wear this one in
  // place of the epic.
  const EquipmentPtr nextStage = Add(enEquipmentType::Weapon, 0, 2);
  const EquipmentPtr epic = Add(enEquipmentType::Weapon, 3, 1);
  const EquipmentPtr armor = Add(enEquipmentType::Armor, 1, 1);
  // Worse than the other armor, so it is not worn, and only its lock keeps it from being retrieved
  // with the spare weapons.
  const EquipmentPtr lockedSpare = Add(enEquipmentType::Armor, 0, 1);
  lockedSpare->isLock = true;
  GameDatas::SavePlayerEquipments();
  SetSouls(0);
  // Worked out before the call, because both weapons leave the bag during it. The locked armor is
  // not part of the sum.
  const int refund = oldWeapon->GetRetrieveEquipmentSoul() + nextStage->GetRetrieveEquipmentSoul();

  sim::SpendLog log;
  sim::EquipBestAndRetrieveRest(log);

  // The epic's three extra bonuses outweigh one more stage of the plain weapon.
  EXPECT_TRUE(epic->isEquip);
  EXPECT_TRUE(armor->isEquip);
  // The epic and the better armor are put on; the old weapon and the next-stage one are retrieved.
  EXPECT_EQ(log.piecesEquipped, 2);
  EXPECT_EQ(log.piecesRetrieved, 2);
  // Reads the pieces back from the store, so the count below shows what was saved and not just
  // what changed in memory.
  GameDatas::ReadPlayerEquipments();
  ASSERT_EQ(GameDatas::playerEquipmentList.size(), 3u);  // the two worn pieces and the locked one
  EXPECT_EQ(Souls(), refund);
  // The level 2 gem that sat in the old weapon's hole is back in the stock, once.
  EXPECT_EQ(GameDatas::playerGems, (Stock{{2, 1}}));
}

// A store that refuses every write: the piece meant to be worn stays in the bag, so nothing
// may be dismantled and no count may claim what did not happen.
TEST_F(SimPolicyTest, ARefusingStoreDismantlesNothingAndCountsNothing) {
  Add(enEquipmentType::Weapon, 1, 1, true);
  const EquipmentPtr better = Add(enEquipmentType::Weapon, 3, 1);
  Add(enEquipmentType::Armor, 0, 1, true);
  Add(enEquipmentType::Armor, 0, 1);  // a spare the quick retrieve would take
  // Attached only after the four pieces are in place, so their own saves went through; from here
  // on the predicate refuses each key.
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  const std::size_t pieces = GameDatas::playerEquipmentList.size();

  sim::SpendLog log;
  sim::EquipBestAndRetrieveRest(log);
  EXPECT_FALSE(better->isEquip);
  EXPECT_EQ(GameDatas::playerEquipmentList.size(), pieces) << "the better piece was dismantled";
  EXPECT_EQ(log.piecesEquipped, 0);
  EXPECT_EQ(log.piecesRetrieved, 0);

  // Set in memory without a save. The worn weapon has a hole these gems could fill, so a count of
  // 0 and an untouched stock show that the failed inlay was undone or not begun.
  GameDatas::playerGems = {{3, 2}};
  sim::ArrangeGems(log);
  EXPECT_EQ(log.gemsInlaid, 0);
  EXPECT_EQ(GameDatas::playerGems, (Stock{{3, 2}}));
}

TEST_F(SimPolicyTest, PiecesRankByTheirBaseWhateverTheirEnhanceLevel) {
  struct Case {
    enEquipmentType slot;
    int qualityA, stageA, enhanceA;
    int qualityB, stageB, enhanceB;
    bool aBetter;
  };
  // Each row gives quality, stage and enhance level of A, then of B. In the first row a plain
  // stage 2 weapon at +0 beats a plain stage 1 weapon at +10: the levels are left out of the base
  // score. They decide only when the bases are equal, as in the second row.
  const Case cases[] = {
      {enEquipmentType::Weapon, 0, 2, 0, 0, 1, 10, true},  // a retrieve pays the +10 back
      {enEquipmentType::Weapon, 0, 1, 3, 0, 1, 0, true},   // same base: the enhanced one stays
      {enEquipmentType::Jewelry, 1, 1, 0, 0, 1, 0, true},
      {enEquipmentType::Armor, 0, 5, 0, 4, 1, 0, true},  // hit points follow the stage first
      {enEquipmentType::Armor, 0, 3, 0, 4, 1, 0, false},  // ... but four extra bonuses weigh in
      {enEquipmentType::Shoes, 0, 1, 0, 0, 2, 0, false},
  };
  for (const Case& c : cases) {
    Equipment a(PieceId(c.slot, c.qualityA)), b(PieceId(c.slot, c.qualityB));
    a.equipmentStage = c.stageA;
    a.enhanceLevel(c.enhanceA);
    // Made after the stage and the enhance level are set, since the list is built from the piece
    // as it stands. The bonuses are part of what the quality rows compare.
    a.extraBonusList = GameCore::GetNewExtraBonusList(a);
    b.equipmentStage = c.stageB;
    b.enhanceLevel(c.enhanceB);
    b.extraBonusList = GameCore::GetNewExtraBonusList(b);
    EXPECT_EQ(sim::BetterPiece(a, b), c.aBetter) << static_cast<int>(c.slot) << " q" << c.qualityA << " s" << c.stageA;
    // The order must be strict: A and B can never both be better. B wins when A does not, unless
    // their scores are equal; in the second row the scores tie, A wins by its level, and the
    // reverse must be false.
    EXPECT_EQ(sim::BetterPiece(b, a), !c.aBetter && sim::PieceScore(a) != sim::PieceScore(b));
  }
}

TEST_F(SimPolicyTest, EnhancingBuysTheCheapestLevelFirstStopsAtTenAndWhenSoulsRunOut) {
  const EquipmentPtr nearTop = Add(enEquipmentType::Weapon, 0, 1, true, 9);
  const EquipmentPtr fresh = Add(enEquipmentType::Armor, 4, 3, true, 0);
  // Both prices are taken before the call, because enhancing changes the level they depend on.
  const int nearTopCost = nearTop->GetEnhanceCostEquipmentSoul();
  const int freshCost = fresh->GetEnhanceCostEquipmentSoul();
  // The test tells cheapest-first apart from other orders only if the weapon's last level costs
  // less than the armor's first, so a table change that breaks this stops it here.
  ASSERT_LT(nearTopCost, freshCost);
  // Enough for the weapon's last level and the armor's first, not its second.
  Equipment second = *fresh;
  // A copy raised to level 1 gives the price of the armor's second level without touching the worn
  // piece.
  second.enhanceLevel(1);
  // One soul short of three levels. With prices of 30, 50 and 70 the player would have 149, spend
  // 80 on two levels and keep 69, one less than the third costs.
  SetSouls(nearTopCost + freshCost + second.GetEnhanceCostEquipmentSoul() - 1);

  sim::SpendLog log;
  sim::EnhanceWorn(log);

  EXPECT_EQ(nearTop->enhanceLevel(), GameDatas::MaxEnhanceLevel);
  EXPECT_EQ(fresh->enhanceLevel(), 1);
  EXPECT_EQ(log.enhances, 2);
  EXPECT_EQ(Souls(), second.GetEnhanceCostEquipmentSoul() - 1);
  // The levels and the souls are stored separately; reading them back shows that the spending was
  // saved and not only done in memory.
  GameDatas::ReadPlayerEquipments();
  GameDatas::ReadEquipmentSoul();
  EXPECT_EQ(Souls(), second.GetEnhanceCostEquipmentSoul() - 1);
}

TEST_F(SimPolicyTest, RechargesOnlyWhatEnhancingCannotUseAndStopsAtLevelFive) {
  const EquipmentPtr weapon = Add(enEquipmentType::Weapon, 2, 1, true, 10);
  const EquipmentPtr common = Add(enEquipmentType::Armor, 0, 1, true, 10);
  // Far more than is needed, so the stop at level 5 comes from the policy's limit and not from
  // empty pockets.
  SetSouls(1'000'000);
  sim::SpendLog log;
  sim::RechargeWorn(log);
  EXPECT_EQ(weapon->rechargeLevel(), 5);
  EXPECT_EQ(common->rechargeLevel(), 0);  // nothing to raise on a common piece
  // All five recharges went to the weapon, one for each level.
  EXPECT_EQ(log.recharges, 5);

  // Shoes at +4 can still use souls for enhancing, and one such worn piece is enough to hold back
  // recharging for the whole set.
  const EquipmentPtr notTop = Add(enEquipmentType::Shoes, 1, 1, true, 4);
  // Gives the fully enhanced weapon room to recharge again; if it stayed at 5, a count of 0 would
  // prove nothing.
  weapon->rechargeLevel(0);
  sim::SpendLog again;
  sim::RechargeWorn(again);
  EXPECT_EQ(again.recharges, 0);
  EXPECT_EQ(notTop->rechargeLevel(), 0);
}

// [SECTION] Gems

TEST_F(SimPolicyTest, GemsMergeOnlyWhereTheHolesGainAndFillTheHolesTheQualityOpens) {
  struct Case {
    const char* what;
    int weaponQuality;  // the worn armor is common: no holes
    Stock stock;
    int inlaidBefore;   // a gem already in the weapon's first hole (0: none)
    std::vector<int> inlaid;
    Stock after;
  };
  // Four gems merge into one of the next level. Nine level 1 gems therefore give two of level 2
  // and one left over, which fills two holes. With four holes and four gems a merge would leave
  // three holes empty, so none is made. Without holes, 20 gems go through two merges, leaving 12
  // of level 1 and two of level 2. In the fourth row the level 1 gem goes back to the stock when
  // the level 3 gem takes its hole.
  const Case cases[] = {
      {"two holes, nine gems", 2, {{1, 9}}, 0, {2, 2}, {{1, 1}}},
      {"four holes hold four gems unmerged", 4, {{1, 4}}, 0, {1, 1, 1, 1}, {}},
      {"no holes: merge only past what holes can ever take", 0, {{1, 20}}, 0, {}, {{1, 12}, {2, 2}}},
      {"a better gem from the stock takes the hole", 1, {{3, 1}}, 1, {3}, {{1, 1}}},
      {"no gems", 3, {}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // The framework calls SetUp once per test, so each case resets the game itself; otherwise
    // pieces and gems of the case before would still count.
    SetUp();
    const EquipmentPtr weapon = Add(enEquipmentType::Weapon, c.weaponQuality, 1, true);
    Add(enEquipmentType::Armor, 0, 1, true);
    // Put straight into the hole without passing through the stock, so it is an extra gem on top
    // of the case's stock.
    if (c.inlaidBefore) weapon->inlayGems[0] = c.inlaidBefore;
    GameDatas::SavePlayerEquipments();
    GameDatas::playerGems = c.stock;
    GameDatas::SavePlayerGemsData();

    sim::SpendLog log;
    sim::ArrangeGems(log);

    EXPECT_EQ(InlaidLevels(), c.inlaid) << c.what;
    EXPECT_EQ(log.gemsInlaid, static_cast<int>(c.inlaid.size())) << c.what;
    // Holes are numbered from 0 and a piece has as many as its quality, so a quality 2 weapon may
    // use holes 0 and 1 only.
    for (const auto& [hole, level] : weapon->inlayGems) EXPECT_LT(hole, c.weaponQuality) << c.what;
    GameDatas::ReadPlayerGemsData();
    EXPECT_EQ(GameDatas::playerGems, c.after) << c.what;
  }
}

TEST_F(SimPolicyTest, TheHolesHoldTheBestGemsOfTheStock) {
  // Two holes take the level 3 gem, worth 0.04, and one level 1 gem, worth 0.01; the other two
  // level 1 gems have no hole and add nothing.
  EXPECT_DOUBLE_EQ(sim::BestHoleValue({{1, 3}, {3, 1}}, 2), 0.04 + 0.01);
  // More holes than gems: the three gems count 0.01 each and the empty holes count nothing.
  EXPECT_DOUBLE_EQ(sim::BestHoleValue({{1, 3}}, 5), 0.03);
  EXPECT_DOUBLE_EQ(sim::BestHoleValue({{6, 2}}, 0), 0);
}

// [SECTION] The whole visit

TEST_F(SimPolicyTest, AVisitClaimsReachedAchievementsAndSpendsTheirGoldOnTalents) {
  int goldAchievement = -1, gold = 0;
  // Looks up the first achievement that pays gold in the shipped table, so the test does not
  // depend on a fixed id or amount.
  for (const auto& [id, row] : GameDatas::achievDatas) {
    auto reward = row.rewardList.find(enAchievRewardType::Gold);
    if (reward == row.rewardList.end()) continue;
    goldAchievement = id;
    // The table holds the amount as encrypted text, so it must be decrypted before it is read as a
    // number.
    gold = std::stoi(CommonDefine::DeCrypt(reward->second));
    break;
  }
  ASSERT_GE(goldAchievement, 0);
  GameDatas::playerAchievStatus[goldAchievement] = enAchievStatus::Reached;
  GameDatas::SaveAchievStatus();
  // One gold to start with, so the visit has the reward plus one to spend and the expected numbers
  // can be worked out exactly.
  GameDatas::roleEnCryptData.playerGold(1);
  GameDatas::SavePlayerGold();

  const sim::SpendLog log = sim::SpendRewards();

  EXPECT_EQ(log.achievementsClaimed, 1);
  EXPECT_EQ(GameDatas::playerAchievStatus[goldAchievement], enAchievStatus::Finish);
  // Every full price buys one talent level and the rest stays. At a price of 100, a reward of 250
  // makes 251 gold, which buys two levels and leaves 51. It holds only if the achievement is
  // claimed before the gold is spent.
  EXPECT_EQ(log.talents, (gold + 1) / GameDatas::UpgradeTalentCostGold);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerTalentLevel(), log.talents);
  EXPECT_EQ(GameDatas::roleEnCryptData.playerGold(), (gold + 1) % GameDatas::UpgradeTalentCostGold);
}

TEST_F(SimPolicyTest, ThePetIsAdoptedSignedInFedStarredAndSentHuntingDayByDay) {
  sim::SpendLog before;
  sim::LookAfterPet(before);
  EXPECT_FALSE(GameDatas::rolePatData.has_value()) << "no pet before the first level is passed";

  // The value 0 already stands for the first level being passed, which is what opens the adoption.
  GameDatas::roleEnCryptData.passGameLevel(0);
  GameDatas::SavePassGameLevel();
  // The star's price, the level it needs and the hunt's gems are read from the tables, so the
  // steps below follow the shipped values.
  const int starCost = GameDatas::patUpStarDatas.at(1).costGuanTouCount();
  const int starLevel = GameDatas::patUpStarDatas.at(1).needPatLevel();
  const int huntBase = GameDatas::tanBaoDatas.at(1).gemCountBase;

  sim::SpendLog day1;
  sim::LookAfterPet(day1);
  ASSERT_TRUE(GameDatas::rolePatData.has_value());
  // A reference into the stored pet, used through the rest of the test: it relies on later visits
  // changing this pet in place.
  RolePatData& pet = *GameDatas::rolePatData;
  EXPECT_TRUE(day1.petAdopted);
  EXPECT_TRUE(day1.signedIn);
  EXPECT_EQ(pet.guanTouShuLiang(), GameDatas::QianDaoGuanTouShuLiang);
  EXPECT_EQ(day1.huntStartedCans, 0) << "a star-0 pet cannot hunt";

  // Battles took pet stamina; the same evening the pet is fed and not signed in twice.
  pet.patTiLi(6);
  sim::SpendLog sameDay;
  sim::LookAfterPet(sameDay);
  EXPECT_FALSE(sameDay.signedIn);
  // The pet was at 6 stamina, and four feedings of one point bring it to its maximum.
  EXPECT_EQ(sameDay.petFed, 4);
  EXPECT_EQ(pet.patTiLi(), GameDatas::MaxPatTiLi);

  // Enough cans and level for the first star: the star comes before any hunt.
  testenv::AdvanceSeconds(86400);
  pet.patLevel(starLevel);
  // The stock is set short by exactly one sign-in, so the star can be paid only if the visit signs
  // in first, and nothing is left for a hunt afterwards.
  pet.guanTouShuLiang(starCost - GameDatas::QianDaoGuanTouShuLiang);
  sim::SpendLog day2;
  sim::LookAfterPet(day2);
  EXPECT_EQ(day2.petStarsGained, 1);
  EXPECT_EQ(pet.patStar(), 1);
  EXPECT_EQ(pet.guanTouShuLiang(), 0);
  EXPECT_EQ(day2.huntStartedCans, 0);

  // The next day's cans start the cheapest hunt; the rest is kept for the next star.
  testenv::AdvanceSeconds(86400);
  sim::SpendLog day3;
  sim::LookAfterPet(day3);
  // The stock was at 0, so the day's sign-in pays for this hunt. Only the smallest price is spent,
  // although more cans are at hand.
  EXPECT_EQ(day3.huntStartedCans, GameDatas::MinTanBaoCans);
  EXPECT_EQ(pet.guanTouShuLiang(), GameDatas::QianDaoGuanTouShuLiang - GameDatas::MinTanBaoCans);

  // Not before its 22 hours: nothing is claimed and no second hunt starts.
  testenv::AdvanceSeconds(GameDatas::PetTanBaoShiJian - 1);
  // One second before the hunt ends, so an end time counted too early would show here.
  sim::SpendLog early;
  sim::LookAfterPet(early);
  EXPECT_EQ(early.huntGems, 0);
  EXPECT_EQ(early.huntStartedCans, 0);

  // The hunt is over at the exact second of its end and not one later; the same visit claims it
  // and sends the pet out again.
  testenv::AdvanceSeconds(1);
  sim::SpendLog claim;
  sim::LookAfterPet(claim);
  EXPECT_EQ(claim.huntGems, huntBase);
  EXPECT_EQ(claim.huntStartedCans, GameDatas::MinTanBaoCans) << "a new hunt starts at once";
  // Summed over all gem levels, because the test fixes how many gems the hunt brings and not which
  // levels they have.
  int gems = 0;
  for (const auto& [level, count] : GameDatas::playerGems) gems += count;
  EXPECT_EQ(gems, huntBase);
}

// [SECTION] The clock

TEST(SimClock, StaminaWaitsKeepTheRefillPhase) {
  const DateTime tick = DateTime::FromCivil(2026, 1, 5, 20, 30, 0);
  const DateTime now = DateTime::FromCivil(2026, 1, 5, 21, 0, 0);
  struct Case {
    int stamina, needed;
    double seconds;
  };
  // One point comes back per hour, counted from the last refill at 20:30 and not from now. At
  // 21:00 the next point is due at 21:30, so going from 1 to 2 takes 1800 seconds, and from 0 to 2
  // takes one more hour, 5400. With enough stamina in hand the wait is 0.
  const Case cases[] = {{1, 2, 1800}, {0, 2, 5400}, {2, 2, 0}, {19, 2, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(sim::SecondsUntilStamina(c.stamina, c.needed, tick, now), c.seconds) << c.stamina;
}

TEST(SimClock, SessionsStartAtTheSameHourEveryDay) {
  sim::PlayHabits habits;
  habits.sessionStartHour = 20;
  habits.sessionSeconds = 3600;
  sim::PlayerClock clock(DateTime::FromCivil(2026, 1, 5, 20, 0, 0), habits);
  EXPECT_TRUE(clock.InSession());
  // The session runs from 20:00 for 3600 seconds and its end is not part of it, so waiting until
  // 21:00 sharp is refused. A refused wait leaves the clock where it was.
  EXPECT_FALSE(clock.WaitUntil(DateTime::FromCivil(2026, 1, 5, 21, 0, 0))) << "a wait past the hour ends the session";
  EXPECT_EQ(clock.Now(), DateTime::FromCivil(2026, 1, 5, 20, 0, 0));
  EXPECT_TRUE(clock.WaitUntil(DateTime::FromCivil(2026, 1, 5, 20, 40, 0)));
  // A battle begun at the end of the hour runs past midnight: the next session is still the
  // next evening.
  clock.MoveTo(DateTime::FromCivil(2026, 1, 6, 0, 30, 0));
  clock.MoveTo(DateTime::FromCivil(2026, 1, 5, 23, 0, 0));  // never backwards
  EXPECT_EQ(clock.Now(), DateTime::FromCivil(2026, 1, 6, 0, 30, 0));
  EXPECT_FALSE(clock.InSession());
  // At 00:30 on the 6th the next 20:00 is on that same date, so one evening follows another
  // without a day skipped. Days count from 1, which makes this day 2.
  clock.NextSession();
  EXPECT_EQ(clock.Now(), DateTime::FromCivil(2026, 1, 6, 20, 0, 0));
  EXPECT_EQ(clock.Day(), 2);
  EXPECT_TRUE(clock.InSession());
}

// [SECTION] Report

sim::BattleRecord Battle(int profile, int level, bool won, std::int64_t hp = 0, std::int64_t maxHp = 100,
                         double seconds = 300) {
  // The gear values, the day and the date are the same in each record, so the means in the
  // summaries and in the CSV rows are known in advance.
  sim::BattleRecord r;
  r.profile = profile;
  r.level = level;
  r.won = won;
  r.hp = hp;
  r.maxHp = maxHp;
  r.battleSeconds = seconds;
  r.gearAttack = 0.5;
  r.gearHp = 40;
  r.day = 1;
  r.date = "2026/01/05 20:00:00";
  return r;
}

// Marks a copy and leaves the result as given, so a caller that passes a won battle has to clear
// the win itself.
sim::BattleRecord Faulted(sim::BattleRecord r) {
  r.fault = "the battle did not end";
  return r;
}

TEST(SimReport, LevelsSummarizeTheTriesUntilEachProfilesWin) {
  // On level 1 profile 0 wins at once with 80 of 100 hit points; profile 1 loses, then wins with
  // 40 of 200. On level 2 profile 0 loses once and has one faulted battle, while profile 1 wins at
  // once.
  const std::vector<sim::BattleRecord> records = {
      Battle(0, 1, true, 80), Battle(1, 1, false), Battle(1, 1, true, 40, 200),
      Battle(1, 1, false),  // a replay after the win is not a try
      Battle(0, 2, false),  Faulted(Battle(0, 2, false)), Battle(1, 2, true, 10),
  };
  // The range includes both ends and gives a summary for each level in it, even level 3, where no
  // battle was fought.
  const std::vector<sim::LevelSummary> s = sim::Summarize(records, 1, 3);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].profiles, 2);
  EXPECT_EQ(s[0].wins, 2);
  EXPECT_DOUBLE_EQ(s[0].triesMean, 1.5);
  EXPECT_EQ(s[0].triesMax, 2);
  EXPECT_EQ(s[0].firstTryWins, 1);
  // The mean of 80 and 40 points is 60. The share is taken per battle first, 0.8 and 0.2, so it is
  // the mean of two ratios and not the ratio of two sums.
  EXPECT_DOUBLE_EQ(s[0].hpLeftMean, 60);
  EXPECT_DOUBLE_EQ(s[0].hpLeftShare, (0.8 + 0.2) / 2);
  // Profile 0 never won level 2: its tries show in the most, not in the mean.
  EXPECT_EQ(s[1].wins, 1);
  EXPECT_DOUBLE_EQ(s[1].triesMean, 1);
  EXPECT_EQ(s[1].triesMax, 2);
  EXPECT_EQ(s[1].faults, 1) << "a battle the game could not finish is a lost try, and counted";
  EXPECT_EQ(s[0].faults, 0);
  EXPECT_EQ(s[2].profiles, 0);
}

TEST(SimReport, BattleLinesReadBackAndBrokenLinesAreRefused) {
  sim::BattleRecord r = Battle(3, 17, true, 55, 210, 312.25);
  r.battle = 40;
  r.attempt = 2;
  r.rounds = 10;
  r.gemsInlaid = 4;
  r.talentLevel = 12;
  r.petStar = 2;
  // Too large for 32 bits, so a reader that takes the seed as a plain int would lose part of it.
  r.seed = 12345678901234ULL;
  const std::string line = sim::BattleRecordToLine(r);
  const auto back = sim::BattleRecordFromLine(line);
  ASSERT_TRUE(back.has_value());
  // Writing the record again and comparing the lines covers each value the line holds, without
  // naming the fields one by one.
  EXPECT_EQ(sim::BattleRecordToLine(*back), line);
  EXPECT_EQ(back->seed, r.seed);
  sim::BattleRecord unfinished = Faulted(r);
  unfinished.won = false;
  const auto faulted = sim::BattleRecordFromLine(sim::BattleRecordToLine(unfinished));
  ASSERT_TRUE(faulted.has_value());
  EXPECT_FALSE(faulted->fault.empty());
  EXPECT_FALSE(faulted->won);
  // An empty line, one cut off half way as after an interrupted write, one with too few fields,
  // and a full one whose result is an unknown word. Each must give no record rather than a
  // half-filled one.
  const std::string brokenLines[] = {"", line.substr(0, line.size() / 2), "a,b,c",
                                     std::string(line).replace(line.find("win"), 3, "draw")};
  for (const std::string& broken : brokenLines)
    EXPECT_FALSE(sim::BattleRecordFromLine(broken).has_value()) << broken;
}

TEST(SimReport, TheCsvHasAHeaderAndOneRowPerLevel) {
  testenv::TempDir dir("sim-report");
  const std::vector<sim::LevelSummary> s =
      sim::Summarize({Battle(0, 1, true, 80, 100, 300), Faulted(Battle(0, 2, false)), Battle(0, 2, true, 25, 100, 420.5)},
                     1, 2);
  std::string error;
  // The test has not made the "sim" folder, so the writer must create it.
  ASSERT_TRUE(sim::WriteReportCsv(dir.path() / "sim" / "report.csv", s, &error)) << error;
  std::ifstream in(dir.path() / "sim" / "report.csv");
  std::stringstream text;
  text << in.rdbuf();
  // The second level was won by its only profile after a faulted try: mean 2.00, most 2, no
  // first-try win, and 1 fault in the last column. Hit points and seconds come from the won battle
  // alone.
  EXPECT_EQ(text.str(), sim::ReportCsvHeader() + "\n" +
                            "1,1,1,1.00,1,1,80.0,0.800,300.0,0.500,40.0,1.0,0\n"
                            "2,1,1,2.00,2,0,25.0,0.250,420.5,0.500,40.0,1.0,1\n");

  // A folder that cannot be made is told, not taken for success.
  std::ofstream(dir.path() / "blocker") << "a file";
  // Cleared first, so the text checked below can only come from the failing call.
  error.clear();
  EXPECT_FALSE(sim::WriteReportCsv(dir.path() / "blocker" / "report.csv", s, &error));
  EXPECT_NE(error.find("report.csv"), std::string::npos);
}

TEST(SimReport, ThePlotDrawsEachLevelsTriesAtItsHeight) {
  testenv::TempDir dir("sim-plot");
  std::vector<sim::BattleRecord> records;
  records.push_back(Battle(0, 1, true, 90));  // first try
  // Two losses and then a win at the third try.
  for (int i = 0; i < 3; ++i) records.push_back(Battle(0, 2, i == 2, 30));
  records.push_back(Battle(0, 3, false));  // never won: a wall
  records.push_back(Faulted(Battle(0, 4, false)));  // never won, but the game could not finish it
  const std::vector<sim::LevelSummary> s = sim::Summarize(records, 1, 4);
  const std::filesystem::path png = dir.path() / "report.png";
  std::string error;
  ASSERT_TRUE(sim::WritePlot(png, s, "test", &error)) << error;

  engine::Image image;
  ASSERT_TRUE(engine::Image::LoadPng(png.string(), image, &error)) << error;
  // Computed from the same summaries as the picture, so the test finds the bars by the plot's own
  // geometry and not by fixed pixel positions.
  const sim::PlotLayout l = sim::MakePlotLayout(s);
  ASSERT_EQ(image.width, l.width);
  ASSERT_EQ(image.height, l.height);
  // Packs the four bytes with red highest and alpha lowest, the form in which the colour constants
  // are compared.
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  // The middle column of a bar, away from its edges, where neighbouring pixels could be
  // background.
  auto middle = [&](int level) { return (l.BarLeft(level) + l.BarRight(level)) / 2; };
  const auto& p = l.tries;
  // Level 1: one try, green up to 1 and nothing above it.
  EXPECT_EQ(pixel(middle(1), sim::PlotLayout::RowOf(p, 0.5, l.triesTop)), sim::PlotColours::kFirstTry);
  // Samples sit half a try away from the bar's end, so a rounding of one pixel in its height does
  // not change the result.
  EXPECT_EQ(pixel(middle(1), sim::PlotLayout::RowOf(p, 1.5, l.triesTop)), sim::PlotColours::kBackground);
  // Level 2: three tries, blue up to 3.
  EXPECT_EQ(pixel(middle(2), sim::PlotLayout::RowOf(p, 2.5, l.triesTop)), sim::PlotColours::kTriesBar);
  EXPECT_EQ(pixel(middle(2), sim::PlotLayout::RowOf(p, 3.5, l.triesTop)), sim::PlotColours::kBackground);
  // Level 3 was never won: red to the top; level 4 neither, for a fault of the game: orange.
  EXPECT_EQ(pixel(middle(3), p.top + 2), sim::PlotColours::kWall);
  // A fault must not look like a level that is too hard, so the unfinished level has its own
  // colour although nobody won it either.
  EXPECT_EQ(pixel(middle(4), p.top + 2), sim::PlotColours::kFault);
}

// [SECTION] A short campaign on a real profile

TEST(SimCampaign, ANewPlayerWinsTheFirstLevelAndWearsItsRewardForTheNext) {
  testenv::TempDir dir("sim-campaign");
  const char* before = std::getenv("RINGFALL_DATA_DIR");
  // Copied at once, because the text getenv points to may change when the environment is set
  // later. An unset variable is kept as an empty string.
  const std::string dataDirBefore = before ? before : "";
  sim::CampaignOptions o;
  o.lastLevel = 2;
  o.maxBattles = 2;
  o.seed = 1;
  o.profileDir = dir.path() / "profile";
  std::vector<sim::BattleRecord> records;
  const sim::CampaignResult r = sim::RunCampaign(o, [&](const sim::BattleRecord& b, const sim::SpendLog&) {
    records.push_back(b);
  });
  ASSERT_TRUE(r.fault.empty()) << r.fault;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(r.battles, 2);

  const sim::BattleRecord& first = records[0];
  EXPECT_EQ(first.level, 1);
  EXPECT_TRUE(first.won) << "a new player wins level 1 at the first try";
  EXPECT_GT(first.hp, 0);
  EXPECT_EQ(first.gearHp, 0);
  // The first battle does not begin at the session's start: the time spent in the lobby comes
  // first.
  EXPECT_EQ(first.date, o.firstSession.AddSeconds(o.habits.lobbySeconds).ToStoredText()) << "after a look at the lobby";

  const sim::BattleRecord& second = records[1];
  EXPECT_EQ(second.level, 2);
  // Tries are counted per level, so the count starts again at 1 after the win.
  EXPECT_EQ(second.attempt, 1);
  // The first level's pieces are worn: one of every slot.
  EXPECT_GT(second.gearAttack, 0);
  EXPECT_GT(second.gearHp, 0);
  EXPECT_EQ(second.maxHp, GameDatas::InitPlayerHp + second.gearHp);
  EXPECT_GE(second.petStar, 0) << "the pet is adopted after the first win";
  const DateTime started = *DateTime::ParseStoredText(first.date);
  // The game clock must move on by at least the length of the first battle before the second
  // begins.
  EXPECT_GE(DateTime::ParseStoredText(second.date)->SecondsSince(started), first.battleSeconds);

  // The profile's folder is the campaign's and the environment is as it was.
  EXPECT_TRUE(std::filesystem::exists(o.profileDir / "profile.sqlite"));
  const char* after = std::getenv("RINGFALL_DATA_DIR");
  EXPECT_EQ(after ? after : "", dataDirBefore);
  {
    ::setenv("RINGFALL_DATA_DIR", o.profileDir.c_str(), 1);
    // The variable is set before the visit is made, since it tells the game which profile folder
    // to open. The time is an hour after the second battle, so the profile is not opened in its
    // own past.
    sim::ProfileVisit visit(DateTime::ParseStoredText(second.date)->AddSeconds(3600));
    ASSERT_TRUE(visit.ok()) << visit.error();
    EXPECT_GE(GameDatas::roleEnCryptData.passGameLevel(), 0);
    ::setenv("RINGFALL_DATA_DIR", dataDirBefore.c_str(), 1);
  }
}

}  // namespace

namespace {

TEST(SimCampaign, BattlesTheGameCannotFinishAreLostTriesAndThreeInARowStopTheProfile) {
  testenv::TempDir dir("sim-faults");
  sim::CampaignOptions o;
  o.lastLevel = 1;
  // Well above three, so the campaign stops because of the faults and not because its battles are
  // used up.
  o.maxBattles = 10;
  o.maxBattleSeconds = 5;  // no level ends this fast: every battle is cut off
  o.profileDir = dir.path() / "profile";
  std::vector<sim::BattleRecord> records;
  const sim::CampaignResult r =
      sim::RunCampaign(o, [&](const sim::BattleRecord& b, const sim::SpendLog&) { records.push_back(b); });
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(r.battles, 3);
  EXPECT_EQ(r.faults, 3);
  // Cut-off battles do not count as wins, so 0 stays as the mark that no level was won.
  EXPECT_EQ(r.highestWon, 0);
  EXPECT_NE(r.fault.find("level 1"), std::string::npos) << r.fault;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_FALSE(records[i].won);
    EXPECT_FALSE(records[i].fault.empty());
    // A fault uses up a try like a loss does, so the three records carry attempts 1, 2 and 3.
    EXPECT_EQ(records[i].attempt, static_cast<int>(i) + 1) << "each cut-off battle is a try of the same level";
  }
}

}  // namespace
