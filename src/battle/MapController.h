// The arena: an endless background of 3 x 3 tiles rearranged around the hero as it walks, the
// wave spawner that creates each round's monsters loop by loop on rings around the hero, and
// the list of living monsters every other battle component walks.
#pragma once

#include <vector>

#include "core/GameTables.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

class PreMonsterItem;

class MapController : public engine::Component {
 public:
  // [SECTION] Scene data
  engine::Handle mapRootTransfrom;  // parent of the tiles
  engine::Vec2 tileSize{4, 4};      // one tile's sprite size in world units
  int mapSize = 3;

  // [SECTION] State
  std::vector<engine::Handle> mapGoList;  // row-major, row 0 at the top
  // Every living monster of the battle, in creation order. Monsters remove themselves when
  // they die; the game manager empties it at game over.
  std::vector<PreMonsterItem*> monsterItemList;

  void DoGameStart();
  void DoRoundStart();
  void CheckMap(engine::Handle playerTransfrom);
  PreMonsterItem* DoCreateMonster(enMonsterType monsterType, int index, int sumCount, int bigMonsterSpriteIndex);
  // Removes (and destroys) every monster: the game over's clean-up. No kill is counted.
  void DestroyAllMonsters();
  // True when at least one monster of the list is on screen (the skills' launch wait).
  bool AnyMonsterVisible() const;
  void RemoveMonster(PreMonsterItem* monster);

  void OnDestroy() override;

 private:
  engine::Task CreateMonsterIe();
  engine::TaskId spawnerTask_;
};
