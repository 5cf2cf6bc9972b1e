// The battle's own formulas: the monsters' strength curves and the battle coins. (The hero's
// hit points come from the worn equipment: GameCore::GetPlayerHp.)
#pragma once

#include <cstdint>
#include <functional>

#include "core/GameTables.h"

class GameCoreBattle {
 public:
  // The big monster's hit points at the top of a stage; `stage` may be fractional (the trial).
  static double GetStageMaxMonsterHp(double stage);
  static double GetMonsterTypeHp(enMonsterType monsterType, double bigMonsterHp);
  static double GetMonsterTypeAttack(enMonsterType monsterType, double bigMonsterAttack);
  static std::int64_t GetGameLevelMonsterHp(enMonsterType monsterType, int levelId, int roundId);
  // Adds to the running battle's coins (no check: callers check the price first) and
  // refreshes the HUD's coin text.
  static void ChangePlayerCoin(int changeCoin);

  // Seam to the battle HUD: refreshes its coin text. Empty until the HUD installs it.
  static inline std::function<void()> refreshCoinTextHook;
};
