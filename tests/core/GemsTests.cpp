/*
 * Applies single changes to a gem stock, kept as a map from level to count, and checks the result
 * in memory and again after rereading the store.
 */
#include <gtest/gtest.h>

#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/store/PrefsStore.h"
#include "rules/GameCore.h"
#include "support/TestEnv.h"

TEST(GameCoreGems, ChangeStockAndSave) {
  struct Case {
    std::map<int, int> before;
    int level, change;
    std::map<int, int> after;
  };
  const Case cases[] = {
      {{}, 1, 150, {{1, 150}}},
      {{{2, 3}}, 2, 1, {{2, 4}}},
      {{{2, 3}}, 2, -1, {{2, 2}}},
      {{{2, 3}, {4, 1}}, 4, -1, {{2, 3}}},  // a stock that reaches 0 is removed
      {{{2, 3}}, 5, -1, {{2, 3}}},          // no stock to take from: nothing changes
  };
  for (const Case& c : cases) {
    testenv::ResetGame();
    GameDatas::playerGems = c.before;
    GameDatas::SavePlayerGemsData();
    GameCore::DoChangePlayerGems(c.level, c.change);
    EXPECT_EQ(GameDatas::playerGems, c.after);
    // Emptied first, so that the stock compared below comes from the store and not from what the
    // change left in memory.
    GameDatas::playerGems.clear();
    GameDatas::ReadPlayerGemsData();
    EXPECT_EQ(GameDatas::playerGems, c.after) << "what is in memory is what was saved";
  }
}
