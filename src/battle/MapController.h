// The arena: an endless background of 3 x 3 tiles rearranged around the hero as it walks, the
// wave spawner that creates each round's monsters loop by loop on rings around the hero, and
// the list of living monsters every other battle component walks.
#pragma once

#include <array>
#include <vector>

#include "core/GameTables.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"

class PreMonsterItem;

class MapController : public engine::Component {
 public:
  // One floor picture is 2.56 units square; a tile lays 3 x 3 of them, so the 3 x 3 tiles
  // cover the whole view (10 units high) wherever the hero stands in the centre tile, even
  // in a landscape window.
  static constexpr int kFloorPiecesPerTile = 3;
  static constexpr float kFloorPictureUnits = 2.56f;
  static constexpr std::int16_t kFloorSortingLayer = -1;

  // [SECTION] Scene data
  engine::Handle mapRootTransfrom;  // parent of the tiles
  // One tile's size in world units: measured from the floor picture when the floor is laid.
  engine::Vec2 tileSize{kFloorPictureUnits * kFloorPiecesPerTile, kFloorPictureUnits * kFloorPiecesPerTile};
  int mapSize = 3;

  // [SECTION] State
  std::vector<engine::Handle> mapGoList;  // row-major, row 0 at the top
  // Every living monster of the battle. Monsters remove themselves when they die (the last
  // one takes the place of the one that went, so a death costs the same in a crowd of 20,000
  // as of 20: the order is creation order only until the first death); the game manager
  // empties it at game over.
  std::vector<PreMonsterItem*> monsterItemList;
  // The living monster whose object (or whose collider's parent object) is `h`, or null:
  // found without a search of the components.
  PreMonsterItem* MonsterOf(engine::Handle h) const;

  void DoGameStart();
  void DoRoundStart();
  void CheckMap(engine::Handle playerTransfrom);
  PreMonsterItem* DoCreateMonster(enMonsterType monsterType, int index, int sumCount, int bigMonsterSpriteIndex);
  // Removes (and destroys) every monster: the game over's clean-up. No kill is counted.
  void DestroyAllMonsters();
  // True when at least one monster of the list is on screen (the skills' launch wait).
  bool AnyMonsterVisible() const;
  void RemoveMonster(PreMonsterItem* monster);
  // The spawner is between its first and last loop of the round.
  bool IsSpawning() const;

  // The pictures of a monster type ("MonsterImages/<type>/<k>"), loaded once per arena.
  const std::vector<engine::Sprite>& MonsterSprites(enMonsterType monsterType);
  // The puff of smoke a dying monster leaves ("Effects/death_<k>").
  const std::vector<engine::Sprite>& DeathPuffSprites();

  void OnDestroy() override;

 private:
  engine::Task CreateMonsterIe();
  // By the slot of the monster's object handle: its place in monsterItemList.
  std::vector<int> placeBySlot_;
  void Track(PreMonsterItem* monster, int place);
  // The loop table of the current round, or null when the tables have no such round.
  const GameLevelRoundData* CurrentRoundTable() const;
  engine::GameObject& MakeTile(int index);
  engine::GameObject& MakeMonsterObject(int index);

  engine::TaskId spawnerTask_;
  std::array<std::vector<engine::Sprite>, 4> monsterSprites_;
  std::array<bool, 4> monsterSpritesLoaded_{};
  std::vector<engine::Sprite> deathPuffSprites_;
  bool deathPuffLoaded_ = false;
  std::vector<engine::Handle> rebuilt_;  // CheckMap's scratch list, kept between calls
};
