// The battle as the player sees it, drawn offscreen at a third of the 1080 x 1920 reference:
// the first skill choice over the arena, the HUD in the middle of a fight and the result of a
// won level, in English and Simplified Chinese, compared with tests/fixtures/screens.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before keeping it.
#include <string>

#include "DrawnSceneWorld.h"
#include "platform/app/bot/BattleBot.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"

namespace {

using drawnscene::Language;
using BattleScreenshot = drawnscene::DrawnSceneWorld;

TEST_P(BattleScreenshot, TheFirstChoiceTheFightAndTheResultOfLevelOne) {
  ASSERT_TRUE(BattleEntry::StartLevel(0));
  ASSERT_EQ(gm().gameStatus, enGameStatus::SelectSkill);
  Seconds(1);  // the selection screen has popped open
  ExpectLooksAsStored("battle_select");

  BattleBot::Attach(gm());
  ASSERT_TRUE(RunUntil([&] { return gm().gameStatus == enGameStatus::Game && gm().zhanDouBaseDatas->gameTime >= 12; }, 60));
  ExpectLooksAsStored("battle_hud");

  Drawing(false);
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPanel->IsShowing(); }, 1200));
  Drawing(true);
  Seconds(4);  // the result window has grown to its size and the boss's reward toast is gone
  ExpectLooksAsStored("battle_game_over");
}

INSTANTIATE_TEST_SUITE_P(Languages, BattleScreenshot,
                         ::testing::Values(Language{10, "en"}, Language{40, "zh_hans"}), drawnscene::LanguageName);

}  // namespace
