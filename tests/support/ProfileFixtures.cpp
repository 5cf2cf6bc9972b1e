#include "support/ProfileFixtures.h"

#include <gtest/gtest.h>

#include "core/GameDatas.h"
#include "rules/GameCore.h"

namespace testenv {

void MakeAdvancedProfile() {
  auto& role = GameDatas::roleEnCryptData;
  // Reached as play reaches them: every passed level marks its achievements.
  for (int level = 0; level <= 150; ++level) {
    GameCoreAchiev::DoReachPassLevelAchiev(level);
    role.passGameLevel(level);
  }
  role.playerGold(4620);
  role.equipmentSoul(12800);
  role.playerTalentLevel(29);
  role.playerTiLi(14);
  role.freeRecastCount(2);

  // The first few achievements are long claimed; the rest wait for the player.
  int claimed = 0;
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
  GameDatas::playerTuJian.jiHuoTuJianIdList = {0, 4};
  GameDatas::trialMaxRound = 25;

  const bool saved = GameDatas::SavePassGameLevel() && GameDatas::SavePlayerGold() && GameDatas::SaveEquipmentSoul() &&
                     GameDatas::SavePlayerTalentLevel() && GameDatas::SavePlayerTiLi() &&
                     GameDatas::SaveFreeRecastCount() && GameDatas::SaveAchievStatus() && GameDatas::SaveRolePatData() &&
                     GameDatas::SavePlayerGemsData() && GameDatas::SaveTuJianDatas() && GameDatas::SaveTrialMaxRound();
  EXPECT_TRUE(saved) << "the advanced profile did not save";
}

}  // namespace testenv
