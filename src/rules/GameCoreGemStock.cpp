#include "rules/GameCoreEquipment.h"

#include "core/GameDatas.h"
#include "engine/Log.h"

void GameCoreEquipment::DoChangePlayerGems(int gemLevel, int changeValue) {
  auto& gems = GameDatas::playerGems;
  auto it = gems.find(gemLevel);
  if (changeValue > 0) {
    gems[gemLevel] += changeValue;
  } else if (it != gems.end()) {
    it->second += changeValue;
    if (it->second <= 0) gems.erase(it);
  } else {
    // Taking gems of a level the player has none of: the screens never offer it.
    engine::LogWarning("DoChangePlayerGems: no level " + std::to_string(gemLevel) + " gems to take");
    return;
  }
  GameDatas::SavePlayerGemsData();
}
