/*
 * Fills the static GameDatas holders with fixed player state, then writes it out through the save
 * calls, so memory and the attached store hold the same profile. The equipped profile runs the
 * advanced one first and then replaces the equipment list with pieces built from a table of plain
 * rows. Pet times come from the game clock, so the clock and the store must be set up beforehand.
 * A refused save is recorded as a test failure but does not stop the caller.
 */
#include "support/ProfileFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Equipment.h"
#include "core/GameDatas.h"
#include "rules/GameCore.h"

namespace testenv {

void MakeAdvancedProfile() {
  auto& role = GameDatas::roleEnCryptData;
  // Reached as play reaches them: every passed level marks its achievements.
  for (int level = 0; level <= 150; ++level) {
    GameCoreAchiev::DoReachPassLevelAchiev(level);
    // Levels count from 0 here, so ending at 150 means 151 passed.
    role.passGameLevel(level);
  }
  role.playerGold(4620);
  role.equipmentSoul(12800);
  role.playerTalentLevel(29);
  role.playerTiLi(14);
  role.freeRecastCount(2);

  // The first few achievements are long claimed; the rest wait for the player.
  int claimed = 0;
  // Bound by reference, so the new state lands in the container itself. Entries in other states do
  // not use up the four claims.
  for (auto& [id, state] : GameDatas::playerAchievStatus)
    if (state == enAchievStatus::Reached && claimed < 4) {
      state = enAchievStatus::Finish;
      ++claimed;
    }

  RolePatData pet;
  pet.patName = "Biscuit";
  pet.patStar(3);
  pet.patLevel(25);
  pet.patExp(40);
  pet.patTiLi(7);
  pet.food(6);
  pet.guanTouShuLiang(240);
  pet.extBonusSkillIdList = {2, 7, 13};
  pet.lastRecoveryFoodDateTime = GameDatas::GetDateTimeNow();
  pet.startTanBaoDateTime = GameDatas::GetDateTimeNow().AddSeconds(-5 * 3600);
  pet.tanBaoCans = 120;
  GameDatas::rolePatData = pet;

  GameDatas::playerGems = {{1, 7}, {2, 3}, {3, 2}, {5, 1}};
  // Entry 0 and 4 activated, 6 complete and waiting, 1 to 3 partly collected.
  GameDatas::playerTuJian.shouJiTuJianBuWeiIdList = {0, 1, 2, 3, 16, 17, 18, 19, 24, 25, 26, 27, 4, 6, 8, 9, 10, 12};
  // Part ids run four to an entry, so id / 4 gives the entry: 16 to 19 fill entry 4, and 24 to 27
  // fill entry 6, which is left out here to stay complete but not activated.
  GameDatas::playerTuJian.jiHuoTuJianIdList = {0, 4};
  GameDatas::trialMaxRound = 25;

  // The chain stops at the first save that returns false; the parts after it are then not written.
  const bool saved = GameDatas::SavePassGameLevel() && GameDatas::SavePlayerGold() && GameDatas::SaveEquipmentSoul() &&
                     GameDatas::SavePlayerTalentLevel() && GameDatas::SavePlayerTiLi() &&
                     GameDatas::SaveFreeRecastCount() && GameDatas::SaveAchievStatus() && GameDatas::SaveRolePatData() &&
                     GameDatas::SavePlayerGemsData() && GameDatas::SaveTuJianDatas() && GameDatas::SaveTrialMaxRound();
  EXPECT_TRUE(saved) << "the advanced profile did not save";
}

namespace {

struct Piece {
  // The table rows fill these fields by position, so their order must match the rows.
  int id, stage, enhance = 0, recharge = 0, recasts = 0;
  bool worn = false, locked = false;
  // Hole index to gem level.
  std::map<int, int> gems;
  std::vector<std::pair<int, enExtraBonusType>> bonuses;
};

EquipmentPtr Make(const Piece& p) {
  auto e = std::make_shared<Equipment>(p.id);
  e->equipmentStage = p.stage;
  e->enhanceLevel(p.enhance);
  e->rechargeLevel(p.recharge);
  e->recastCount(p.recasts);
  e->isEquip = p.worn;
  e->isLock = p.locked;
  e->inlayGems = p.gems;
  for (const auto& [skill, type] : p.bonuses) e->extraBonusList.push_back(ExtraBonus{skill, type, 0});
  return e;
}

}  // namespace

void MakeEquippedProfile() {
  MakeAdvancedProfile();
  using T = enExtraBonusType;
  // The first row reads: id 40, stage 16, enhanced 6, recharged 2, recast 3 times, worn, locked,
  // with gems of level 4, 3 and 2 in holes 0 to 2.
  const std::vector<Piece> pieces = {
      // Worn.
      {40, 16, 6, 2, 3, true, true, {{0, 4}, {1, 3}, {2, 2}},
       {{0, T::Attack}, {4, T::FinalDamage}, {9, T::Attack}, {17, T::FinalDamage}}},
      {130, 15, 3, 0, 1, true, false, {{0, 3}, {1, 2}}, {{6, T::Attack}, {6, T::FinalDamage}, {18, T::Attack}}},
      {220, 14, 10, 0, 0, true, false, {{0, 2}, {1, 1}}, {{2, T::FinalDamage}, {11, T::Attack}}},
      {310, 12, 0, 0, 0, true, false, {}, {{5, T::Attack}}},
      // The bag, in the order the pieces were won.
      {0, 1, 0, 0, 0, false, false, {}, {}},
      {300, 2, 0, 0, 0, false, false, {}, {}},
      {111, 5, 0, 0, 0, false, true, {}, {{3, T::Attack}}},
      {21, 8, 2, 0, 0, false, false, {}, {{7, T::FinalDamage}, {13, T::Attack}}},
      {231, 12, 0, 0, 2, false, true, {{0, 1}}, {{1, T::Attack}, {8, T::FinalDamage}, {14, T::Attack}}},
      {141, 14, 0, 0, 0, false, false, {}, {{0, T::Attack}, {2, T::Attack}, {4, T::FinalDamage}, {6, T::Attack}}},
      {22, 14, 0, 0, 0, false, false, {}, {{10, T::Attack}, {12, T::FinalDamage}}},
      {20, 14, 0, 0, 0, false, false, {}, {{15, T::FinalDamage}, {16, T::Attack}}},
      {321, 9, 0, 0, 0, false, false, {}, {{19, T::Attack}, {3, T::FinalDamage}}},
      {201, 3, 1, 0, 0, false, false, {}, {}},
      {332, 15, 0, 0, 0, false, true, {}, {{5, T::Attack}, {9, T::FinalDamage}, {17, T::Attack}}},
      {110, 10, 0, 0, 0, false, false, {}, {{18, T::FinalDamage}}},
  };
  GameDatas::playerEquipmentList.clear();
  for (const Piece& p : pieces) GameDatas::playerEquipmentList.push_back(Make(p));
  EXPECT_TRUE(GameDatas::SavePlayerEquipments()) << "the equipped profile did not save";
}

}  // namespace testenv
