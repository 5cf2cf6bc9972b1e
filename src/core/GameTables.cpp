/*
 * Sums monsters down the nested maps, a level over its rounds and a round over its loops, so empty
 * maps give 0.
 */
#include "core/GameTables.h"

int GameLevelRoundData::GetRoundMonsterCount() const {
  int total = 0;
  for (const auto& [id, loop] : gameLevelRoundLoopDatas) total += loop.monsterCount.Total();
  return total;
}

int GameLevelData::GetLevelMonsterCount() const {
  int total = 0;
  for (const auto& [id, round] : gameLevelRoundDatas) total += round.GetRoundMonsterCount();
  return total;
}
