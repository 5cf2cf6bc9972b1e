/*
 * Keeps the ground under the player and the monsters on it. The floor is a small square of tiles
 * laid at battle start; CheckMap then carries rows and columns from one side to the other so that
 * the player stays over the centre tile. A coroutine started for each round reads the round's
 * table and releases its loops of monsters as earlier ones fall, keeping its progress in the
 * battle state. Living monsters stand in an unordered list, and a table indexed by object slot
 * holds each one's place in it, so the two must change together.
 */
#include "battle/MapController.h"

#include <algorithm>
#include <string>

#include "battle/BattleWorld.h"
#include "battle/GameManager.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Sprite.h"

namespace {
// The spawner lets the next loop out once the living monsters are down to this share of the
// last loop's size.
constexpr float kNextLoopShare = 0.7f;
constexpr int kBigMonsterLooks = 10;
constexpr float kFloorOverlap = 0.02f;

// A few ground decals per tile, placed by the tile's number so every battle looks the same.
constexpr int kDecalsPerTile = 3;
constexpr int kDecalKinds = 7;
// The unsigned arithmetic wraps at 32 bits by design. The low eight bits are dropped because they
// repeat quickly in this kind of generator (the lowest merely alternates), and callers use the
// result's low bits.
std::uint32_t NextHash(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}
// Uses 16 bits, so both 0 and 1 can come out.
float Unit(std::uint32_t& state) { return static_cast<float>(NextHash(state) & 0xffff) / 65535.0f; }

GameManager* Gm() { return GameManager::gameManagerInsta; }
}  // namespace

// [SECTION] The floor

engine::GameObject& MapController::MakeTile(int index) {
  engine::GameObject& tile = scene().Create(std::to_string(index), mapRootTransfrom);
  const engine::Sprite floor = battle::LoadArtSprite("Arena/floor");
  const engine::Vec2 piece = floor ? floor.WorldSize() : engine::Vec2{kFloorPictureUnits, kFloorPictureUnits};
  // Set before the early return, because DoGameStart and CheckMap need a tile size even when
  // nothing is drawn.
  tileSize = piece * static_cast<float>(kFloorPiecesPerTile);
  if (!floor) return tile;  // nothing is drawn in a run without pictures
  // Centres the pieces on the tile's origin: four to a side, for example, would start at -1.5 and
  // end at 1.5 piece widths.
  const float first = -(kFloorPiecesPerTile - 1) * 0.5f;
  for (int row = 0; row < kFloorPiecesPerTile; ++row)
    for (int col = 0; col < kFloorPiecesPerTile; ++col) {
      engine::GameObject& part = scene().Create("Floor", tile.handle());
      part.SetLocalPosition({(first + col) * piece.x, (first + row) * piece.y});
      auto& sr = part.AddComponent<engine::SpriteRenderer>();
      sr.sprite = floor;
      // A hair larger than the picture, so rounding to whole pixels never opens a seam.
      sr.size = piece + engine::Vec2{kFloorOverlap, kFloorOverlap};
      sr.sortingLayer = kFloorSortingLayer;
    }
  std::uint32_t seed = 0x9e3779b9u ^ static_cast<std::uint32_t>(index * 7919);
  for (int k = 0; k < kDecalsPerTile; ++k) {
    const int kind = static_cast<int>(NextHash(seed) % kDecalKinds);
    const engine::Sprite decal = battle::LoadArtSprite("Arena/floor_detail_" + std::to_string(kind));
    // A skipped decal draws no position or flip numbers, so the tile's later decals land elsewhere
    // than they would with the picture present.
    if (!decal) continue;
    engine::GameObject& part = scene().Create("Detail", tile.handle());
    // Braces evaluate left to right, so x takes the first number and y the second. The 0.9 keeps
    // decal centres within 45 percent of the tile's size from its middle.
    part.SetLocalPosition({(Unit(seed) - 0.5f) * tileSize.x * 0.9f, (Unit(seed) - 0.5f) * tileSize.y * 0.9f});
    auto& sr = part.AddComponent<engine::SpriteRenderer>();
    sr.sprite = decal;
    sr.flipX = (NextHash(seed) & 1) != 0;
    sr.sortingLayer = kFloorSortingLayer;
    sr.orderInLayer = 1;
  }
  return tile;
}

// Tiles are made afresh for each battle, which also puts the list back in row order after CheckMap
// has rearranged it.
void MapController::DoGameStart() {
  for (engine::Handle h : mapGoList) scene().Destroy(h);
  mapGoList.clear();
  const int count = mapSize * mapSize;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& tile = MakeTile(i);
    const float w = tileSize.x, h = tileSize.y;
    const int half = mapSize / 2;
    // Row 0 is at the top, and the tile at column and row mapSize / 2 lands on the root's origin.
    // With mapSize 3 and tiles 10 wide and high, i = 5 is column 2, row 1, placed at (10, 0).
    tile.SetLocalPosition({-w * half + w * static_cast<float>(i % mapSize), h * half - h * static_cast<float>(i / mapSize)});
    mapGoList.push_back(tile.handle());
  }
}

// The list's order is the map: entry r * n + c is the tile at row r, column c, counted from the
// top left. Each rearrangement therefore moves the objects and rebuilds the list to match.
void MapController::CheckMap(engine::Handle playerTransfrom) {
  const int n = mapSize;
  if (n <= 0 || static_cast<int>(mapGoList.size()) != n * n) return;
  const float w = tileSize.x, h = tileSize.y;
  // Also turns away NaN. With a zero size the loop below would shift tiles by nothing and might
  // never end.
  if (!(w > 0) || !(h > 0)) return;
  engine::GameObject* player = scene().Get(playerTransfrom);
  if (!player) return;
  engine::Vec2 p = player->position();
  // Tile positions are local to the root, so the player's position is brought into the same space
  // before comparing.
  if (engine::GameObject* root = scene().Get(mapRootTransfrom)) p -= root->position();

  auto tile = [&](int i) -> engine::GameObject& { return *scene().Get(mapGoList[static_cast<std::size_t>(i)]); };
  for (engine::Handle t : mapGoList)
    if (!scene().Get(t)) return;  // a tile destroyed under us: nothing to rearrange

  const int centre = (n / 2) * n + n / 2;
  // Each pass shifts the map by one tile, so a long jump takes several passes, with x settled
  // before y. With tiles 10 wide, the centre at 0 and the player at x = 27, the centre goes to 10,
  // 20, then 30, and stops because 27 lies within 25 to 35.
  while (true) {
    const engine::Vec2 c = tile(centre).local().position;
    rebuilt_.clear();
    if (p.x < c.x - w / 2) {
      // The right column goes to the left end of each row.
      for (int r = 0; r < n; ++r) {
        engine::GameObject& moved = tile(r * n + n - 1);
        moved.SetLocalPosition({tile(r * n).local().position.x - w, moved.local().position.y});
        // The moved tile is listed first and the rest follow: a row A B C becomes C A B.
        rebuilt_.push_back(mapGoList[static_cast<std::size_t>(r * n + n - 1)]);
        for (int k = 0; k < n - 1; ++k) rebuilt_.push_back(mapGoList[static_cast<std::size_t>(r * n + k)]);
      }
    } else if (p.x > c.x + w / 2) {
      // The left column goes to the right end of each row.
      for (int r = 0; r < n; ++r) {
        engine::GameObject& moved = tile(r * n);
        moved.SetLocalPosition({tile(r * n + n - 1).local().position.x + w, moved.local().position.y});
        // The mirror case: a row A B C becomes B C A.
        for (int k = 1; k < n; ++k) rebuilt_.push_back(mapGoList[static_cast<std::size_t>(r * n + k)]);
        rebuilt_.push_back(mapGoList[static_cast<std::size_t>(r * n)]);
      }
    } else if (p.y < c.y - h / 2) {
      // The top row goes below the bottom row.
      const float y = tile(n * n - 1).local().position.y - h;
      // The remaining rows are listed first, each one row higher, and the old top row is appended
      // as the new bottom.
      for (int k = n; k < n * n; ++k) rebuilt_.push_back(mapGoList[static_cast<std::size_t>(k)]);
      for (int k = 0; k < n; ++k) {
        tile(k).SetLocalPosition({tile(k).local().position.x, y});
        rebuilt_.push_back(mapGoList[static_cast<std::size_t>(k)]);
      }
    } else if (p.y > c.y + h / 2) {
      // The bottom row goes above the top row.
      const float y = tile(0).local().position.y + h;
      // The moved row is listed first because it becomes row 0.
      for (int k = n * (n - 1); k < n * n; ++k) {
        tile(k).SetLocalPosition({tile(k).local().position.x, y});
        rebuilt_.push_back(mapGoList[static_cast<std::size_t>(k)]);
      }
      for (int k = 0; k < n * (n - 1); ++k) rebuilt_.push_back(mapGoList[static_cast<std::size_t>(k)]);
    } else {
      return;
    }
    // The old list's storage goes to rebuilt_ for reuse by the next pass.
    mapGoList.swap(rebuilt_);
  }
}

// [SECTION] The spawner

const GameLevelRoundData* MapController::CurrentRoundTable() const {
  GameManager* gm = Gm();
  if (!gm || !gm->zhanDouBaseDatas) return nullptr;
  const ZhanDouBaseDatas& state = *gm->zhanDouBaseDatas;
  const int r = state.currentRoundId();
  if (state.zhanDouType == enZhanDouType::Trial) {
    // Past the end of the trial table its last row repeats for ever.
    const auto& rows = GameDatas::trialMonsterDatas;
    if (rows.empty()) return nullptr;
    // Rows are expected to be numbered from 0 without gaps: with 20 rows, round 25 reads row 19.
    const int row = std::min(r, static_cast<int>(rows.size()) - 1);
    auto it = rows.find(row);
    return it != rows.end() ? &it->second : nullptr;
  }
  auto level = GameDatas::gameLevelDatas.find(state.GetLevelId());
  if (level == GameDatas::gameLevelDatas.end() || !level->second) return nullptr;
  auto round = level->second->gameLevelRoundDatas.find(r);
  return round != level->second->gameLevelRoundDatas.end() ? &round->second : nullptr;
}

void MapController::DoRoundStart() {
  // Stops a spawner still running from before, so two never release monsters side by side.
  if (spawnerTask_) engine().StopTask(spawnerTask_);
  spawnerTask_ = {};
  spawnerTask_ = engine().StartTask(owner(), CreateMonsterIe());
}

// The coroutine clears the handle as it finishes, so this stays true while it waits for monsters
// to fall.
bool MapController::IsSpawning() const { return static_cast<bool>(spawnerTask_); }

// The manager and the battle are fetched again on each pass, since either may change between
// frames. Leaving the Game status ends the spawner instead of pausing it; the next DoRoundStart
// carries on from the loop number found in the battle state.
engine::Task MapController::CreateMonsterIe() {
  while (true) {
    GameManager* gm = Gm();
    if (!gm || gm->gameStatus != enGameStatus::Game || !gm->zhanDouBaseDatas) break;
    ZhanDouBaseDatas& state = *gm->zhanDouBaseDatas;

    // The share is a single-precision product: a loop of 10 lets the next one out at 7 alive.
    const float limit = kNextLoopShare * static_cast<float>(state.sumCreateMonsterCount());
    // After a loop of 10, 8 alive still waits. After an empty loop the limit is 0, so the arena
    // must be clear first.
    if (static_cast<float>(monsterItemList.size()) > limit) {
      co_await engine::EndOfFrame();
      continue;
    }

    const int r = state.currentRoundId(), l = state.currentLoopId();
    // A round of three loops saves twice, each time before the new monsters appear and the count
    // is reset. The cast holds only while zhanDouType matches the object's real class.
    if (state.zhanDouType == enZhanDouType::Match && l != 0) static_cast<MatchZhanDouDatas&>(state).SaveFightData();

    const GameLevelRoundData* round = CurrentRoundTable();
    if (!round) break;
    const int loopCount = static_cast<int>(round->gameLevelRoundLoopDatas.size());
    state.sumCreateMonsterCount(0);

    // For round 2, a match at stage 5 gives 6 and level 5 gives 7; a trial uses the round number
    // alone.
    int pictureNumber = r;
    if (state.zhanDouType == enZhanDouType::Match)
      pictureNumber = static_cast<const MatchZhanDouDatas&>(state).matchStage + r - 1;
    else if (state.zhanDouType == enZhanDouType::GameLevel)
      pictureNumber = state.GetLevelId() + r;
    // The second remainder keeps the index within 0..9 for negative numbers too: 23 gives 3, and
    // -3 gives 7.
    const int bigMonsterSpriteIndex = ((pictureNumber % kBigMonsterLooks) + kBigMonsterLooks) % kBigMonsterLooks;

    if (auto loop = round->gameLevelRoundLoopDatas.find(l); loop != round->gameLevelRoundLoopDatas.end()) {
      const MonsterCountMap counts = loop->second.monsterCount;
      for (enMonsterType type : {enMonsterType::SmallMonster, enMonsterType::BigMonster, enMonsterType::SmallBoss,
                                 enMonsterType::BigBoss}) {
        const int n = counts[type];
        for (int index = 0; index < n; ++index) DoCreateMonster(type, index, n, bigMonsterSpriteIndex);
        // A negative count creates nothing and must not lower the total, which sets the limit for
        // the next loop.
        state.sumCreateMonsterCount(state.sumCreateMonsterCount() + std::max(n, 0));
      }
    }

    // The loop number stays on the last loop here; it advances only when another one follows.
    if (l + 1 >= loopCount) break;  // the round's last loop is out
    state.currentLoopId(l + 1);
    co_await engine::EndOfFrame();
  }
  spawnerTask_ = {};
}

// [SECTION] Monsters

engine::GameObject& MapController::MakeMonsterObject(int index) {
  engine::GameObject& o = scene().Create(std::to_string(index), owner());
  o.AddComponent<engine::SpriteRenderer>();
  o.AddComponent<engine::CircleTrigger>(0.12f, GameDatas::MonsterObjectLayer);
  scene().Create("HpPosition", o.handle());
  return o;
}

PreMonsterItem* MapController::DoCreateMonster(enMonsterType monsterType, int index, int sumCount,
                                               int bigMonsterSpriteIndex) {
  engine::GameObject& o = MakeMonsterObject(index);
  PreMonsterItem& monster = o.AddComponent<PreMonsterItem>();
  // The monster gets its data before it joins the list, so code walking the list never meets one
  // without it.
  monster.SetData(monsterType, index, sumCount, bigMonsterSpriteIndex);
  monsterItemList.push_back(&monster);
  Track(&monster, static_cast<int>(monsterItemList.size()) - 1);
  return &monster;
}

const std::vector<engine::Sprite>& MapController::MonsterSprites(enMonsterType monsterType) {
  const auto t = static_cast<std::size_t>(monsterType);
  if (!monsterSpritesLoaded_[t]) {
    // Set even if nothing loads, so missing pictures are not searched for again with each new
    // monster.
    monsterSpritesLoaded_[t] = true;
    monsterSprites_[t] = battle::LoadArtSequence("MonsterImages/" + std::to_string(t) + "/");
  }
  return monsterSprites_[t];
}

const std::vector<engine::Sprite>& MapController::DeathPuffSprites() {
  if (!deathPuffLoaded_) {
    deathPuffLoaded_ = true;
    deathPuffSprites_ = battle::LoadArtSequence("Effects/death_");
  }
  return deathPuffSprites_;
}

void MapController::DestroyAllMonsters() {
  // Taken out of the list first, so nothing walks a monster that is on its way out.
  std::vector<PreMonsterItem*> going;
  going.swap(monsterItemList);
  // Track reads the monster's owner, so the places are cleared in a separate pass before anything
  // is destroyed. A RemoveMonster call arriving later finds -1 and does nothing.
  for (PreMonsterItem* m : going) Track(m, -1);
  for (PreMonsterItem* m : going) scene().Destroy(m->owner());
}

bool MapController::AnyMonsterVisible() const {
  return std::any_of(monsterItemList.begin(), monsterItemList.end(),
                     [](const PreMonsterItem* m) { return m->isBecameVisible; });
}

void MapController::Track(PreMonsterItem* monster, int place) {
  const std::uint32_t slot = monster->owner().index;
  // The table grows to the highest slot seen; -1 marks a slot without a listed monster.
  if (slot >= placeBySlot_.size()) placeBySlot_.resize(slot + 1, -1);
  placeBySlot_[slot] = place;
}

// Removes in constant time by moving the last monster into the gap, so the list's order changes:
// taking B from A B C D leaves A D C. A monster that is not listed, or was already removed, is
// ignored.
void MapController::RemoveMonster(PreMonsterItem* monster) {
  const std::uint32_t slot = monster->owner().index;
  if (slot >= placeBySlot_.size()) return;
  const int place = placeBySlot_[slot];
  if (place < 0 || place >= static_cast<int>(monsterItemList.size()) || monsterItemList[place] != monster) return;
  PreMonsterItem* last = monsterItemList.back();
  monsterItemList[place] = last;
  Track(last, place);
  monsterItemList.pop_back();
  // Must come after Track(last, place): when the removed monster is itself the last one, that call
  // has just written its old place back.
  Track(monster, -1);
}

// Tries the object itself, then its direct parent, so a handle to a monster's child such as
// HpPosition also finds the monster. Anything deeper, or a handle the scene no longer knows, gives
// null.
PreMonsterItem* MapController::MonsterOf(engine::Handle h) const {
  auto at = [&](engine::Handle x) -> PreMonsterItem* {
    if (x.index >= placeBySlot_.size()) return nullptr;
    const int place = placeBySlot_[x.index];
    if (place < 0 || place >= static_cast<int>(monsterItemList.size())) return nullptr;
    PreMonsterItem* m = monsterItemList[place];
    return m->owner() == x ? m : nullptr;  // the same slot may hold a newer object
  };
  if (PreMonsterItem* m = at(h)) return m;
  if (const engine::GameObject* o = scene().Get(h)) return at(o->parent());
  return nullptr;
}

void MapController::OnDestroy() {
  monsterItemList.clear();
  // Cleared only if it still points here, so a controller that has already taken over keeps its
  // place.
  if (GameManager* gm = Gm(); gm && gm->mapController == this) gm->mapController = nullptr;
}
