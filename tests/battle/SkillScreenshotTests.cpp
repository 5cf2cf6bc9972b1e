// Skills at work as the player sees them, drawn offscreen at a third of the 1080 x 1920
// reference over the battle HUD: two hands of six skills fighting a crowd, with their slots
// named in the HUD, and the detail window of one of them, in English and Traditional Chinese,
// compared with tests/fixtures/screens. RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at
// each before keeping it.
#include <string>
#include <vector>

#include "DrawnSceneWorld.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/SkillBase.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"

namespace {

using drawnscene::Language;

class SkillScreenshot : public drawnscene::DrawnSceneWorld {
 protected:
  // The first level's battle with its HUD, fighting, with nothing spawned by the level itself.
  void StartFight() {
    ASSERT_TRUE(BattleEntry::StartLevel(0));
    gm().selectSkillPanel->HidePanel();
    gm().ChangeGameStatus(enGameStatus::Game);
  }
  // The skills bought as the selection screen buys them, each with its HUD slot, then fired.
  void Arm(const std::vector<int>& ids) {
    for (int id : ids) {
      SkillBase* skill = GameCore::PlayerAddSkill(id);
      ASSERT_NE(skill, nullptr) << "skill " << id;
      ASSERT_NE(gm().gamePanel->CreateEquipSkill(*skill), nullptr);
    }
    GameCore::StartPlayerSkill();
  }
  // A ring of monsters that do not die, standing where they are put (the skills may still push
  // or stun them), so every skill has something to work on near the hero.
  void Crowd() {
    const engine::Vec2 hero = gm().playerController->HeroPosition();
    const engine::Vec2 spots[] = {{0.6f, 0.3f},   {1.3f, 1.0f},  {-1.1f, 0.9f}, {0.4f, -1.3f}, {-1.4f, -0.6f},
                                  {0.1f, 1.9f},   {1.9f, -0.4f}, {-0.3f, -2.2f}, {-2.0f, 1.6f}, {1.6f, 2.3f},
                                  {-1.7f, -1.9f}, {2.2f, 1.2f}};
    for (engine::Vec2 at : spots) {
      PreMonsterItem* m = gm().mapController->DoCreateMonster(enMonsterType::SmallMonster, 0, 1, 0);
      ASSERT_NE(m, nullptr);
      m->gameObject().SetPosition(hero + at);
      m->monsterHp = 1'000'000'000;
      m->decelerateRate = 1;
    }
  }
  void Disarm() {
    GameCore::StopPlayerSkill();
    for (PreEquipSkillItem* slot : std::vector<PreEquipSkillItem*>(gm().gamePanel->equipSkillItemGoList))
      gm().gamePanel->DoRemoveEquipSkill(slot);
    gm().zhanDouBaseDatas->playerSkills.clear();
    gm().mapController->DestroyAllMonsters();
    Seconds(1);  // the one-shot effects and the damage numbers play out
  }
};

TEST_P(SkillScreenshot, TwoHandsOfSkillsAtWorkAndTheDetailOfOne) {
  StartFight();
  struct Hand {
    std::vector<int> ids;
    double seconds;  // after the launch
    const char* name;
  };
  // Sigil, crossbow, firebomb, thunder, chain lightning and axes; then the wheel, the gale
  // blade, the hammer, the glaive, the trident and the meteor hammer.
  const Hand hands[] = {
      {{0, 2, 9, 12, 14, 18}, 0.4, "skills_hand_a"},
      {{4, 8, 13, 15, 17, 19}, 0.25, "skills_hand_b"},
  };
  for (const Hand& hand : hands) {
    SCOPED_TRACE(hand.name);
    Crowd();
    Arm(hand.ids);
    Seconds(hand.seconds);
    ExpectLooksAsStored(hand.name);
    Disarm();
  }

  // The detail window of the first slot, opened as a tap on it opens it, over a quiet arena.
  Arm({9});
  ASSERT_FALSE(gm().gamePanel->equipSkillItemGoList.empty());
  gm().gamePanel->equipSkillItemGoList.front()->OnSkillButtonClick();
  ASSERT_TRUE(gm().skillInfoPanel->IsShowing());
  Seconds(1);  // the window has popped open
  ExpectLooksAsStored("skill_info");
}

INSTANTIATE_TEST_SUITE_P(Languages, SkillScreenshot,
                         ::testing::Values(Language{10, "en"}, Language{41, "zh_hant"}), drawnscene::LanguageName);

}  // namespace
