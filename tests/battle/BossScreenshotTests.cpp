// The big boss casting as the player sees it, drawn offscreen at a third of the 1080 x 1920
// reference over the battle HUD: the floor marker before the cross, then the spiral volley,
// the spinning rings and the rotating cross, in English and Traditional Chinese, compared with
// tests/fixtures/screens. RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before
// keeping it.
#include <cstdint>
#include <string>

#include "DrawnSceneWorld.h"
#include "battle/BossSkills.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "core/CommonDefine.h"
#include "core/GameRandom.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"

namespace {

using drawnscene::Language;

class BossScreenshot : public drawnscene::DrawnSceneWorld {
 protected:
  // A big boss above the hero, held where it stands so the picture is steady, whose first
  // cast is `pattern` (the level casts 1, 2, 3 and the caster draws where to begin).
  PreMonsterItem* BossAboutToCast(int pattern) {
    PreMonsterItem* boss = gm().mapController->DoCreateMonster(enMonsterType::BigBoss, 0, 1, 0);
    if (!boss) return nullptr;
    boss->gameObject().SetPosition(gm().playerController->HeroPosition() + engine::Vec2{0, 2.2f});
    boss->decelerateRate = 1;
    for (std::uint64_t seed = 1;; ++seed) {
      GameRandom::Seed(seed);
      if (CommonDefine::RandomInt(0, 2) == pattern - 1) {
        GameRandom::Seed(seed);
        break;
      }
    }
    return boss;
  }
  void RemoveBoss(PreMonsterItem* boss) {
    gm().mapController->RemoveMonster(boss);
    engine.scene().Destroy(boss->owner());
    Frames(1);
  }
};

TEST_P(BossScreenshot, TheBigBossCastsEachPattern) {
  // The first level's battle with its HUD, fighting, with nothing spawned but the boss.
  ASSERT_TRUE(BattleEntry::StartLevel(0));
  gm().selectSkillPanel->HidePanel();
  gm().ChangeGameStatus(enGameStatus::Game);

  struct Shot {
    int pattern;
    double into;  // seconds into the cast
    const char* name;
  };
  const Shot shots[] = {
      {BossSkillCaster::kSpiralVolley, 2.3, "boss_volley"},
      {BossSkillCaster::kSpinningRings, 0.5, "boss_rings"},
      {BossSkillCaster::kRotatingCross, 0.4, "boss_cross"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    PreMonsterItem* boss = BossAboutToCast(s.pattern);
    ASSERT_NE(boss, nullptr);
    BossSkillCaster* caster = boss->gameObject().GetComponent<BossSkillCaster>();
    ASSERT_NE(caster, nullptr);
    if (s.pattern == BossSkillCaster::kRotatingCross) {
      // Half a second into the marker: the spots along the arms to come.
      ASSERT_TRUE(RunUntil([&] { return engine.scene().Get(caster->warningObject) != nullptr; }, 11));
      Seconds(0.5);
      ExpectLooksAsStored("boss_warning");
    }
    ASSERT_TRUE(RunUntil([&] { return caster->runningPattern != 0; }, 11));
    ASSERT_EQ(caster->runningPattern, s.pattern);
    Seconds(s.into);
    ExpectLooksAsStored(s.name);
    RemoveBoss(boss);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, BossScreenshot,
                         ::testing::Values(Language{10, "en"}, Language{41, "zh_hant"}), drawnscene::LanguageName);

}  // namespace
