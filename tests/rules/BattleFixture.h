// A small level and trial layout for battle and reward tests, and a view of the whole store
// to prove what a rule saved (or that it saved nothing).
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "core/GameDatas.h"
#include "engine/store/PrefsStore.h"

namespace battletest {

// Ten rounds, one loop each: 3 small + 1 big monster, a small boss on odd rounds and the big
// boss in the last round.
inline std::shared_ptr<const GameLevelData> TenRoundLevel() {
  auto level = std::make_shared<GameLevelData>();
  for (int r = 0; r < 10; ++r) {
    GameLevelRoundLoopData loop;
    loop.monsterCount[enMonsterType::SmallMonster] = 3;
    loop.monsterCount[enMonsterType::BigMonster] = 1;
    loop.monsterCount[enMonsterType::SmallBoss] = r % 2;
    loop.monsterCount[enMonsterType::BigBoss] = r == 9 ? 1 : 0;
    level->gameLevelRoundDatas[r].roundId = r;
    level->gameLevelRoundDatas[r].gameLevelRoundLoopDatas[0] = loop;
  }
  return level;
}

// Installs the ten-round layout for every story level and a three-row trial table whose
// rows hold 2, 4 and 7 monsters (0, 1 and 2 small bosses over two loops in the last row).
inline void InstallTables() {
  const auto level = TenRoundLevel();
  for (int id = 0; id < GameDatas::GameLevelCount; ++id) GameDatas::gameLevelDatas[id] = level;
  auto row = [](std::initializer_list<std::pair<int, int>> loops) {
    GameLevelRoundData round;
    int loopId = 0;
    for (auto [small, smallBoss] : loops) {
      GameLevelRoundLoopData loop;
      loop.loopId = loopId;
      loop.monsterCount[enMonsterType::SmallMonster] = small;
      loop.monsterCount[enMonsterType::SmallBoss] = smallBoss;
      round.gameLevelRoundLoopDatas[loopId++] = loop;
    }
    return round;
  };
  GameDatas::trialMonsterDatas[0] = row({{2, 0}});
  GameDatas::trialMonsterDatas[1] = row({{3, 1}});
  GameDatas::trialMonsterDatas[2] = row({{3, 1}, {2, 1}});
  // What the table load sets: 1.2^4 x 0.1 x 2 from single-precision constants.
  GameDatas::chuanShuoAddInitRate = std::pow(static_cast<double>(1.2f), 4) * static_cast<double>(0.1f) * 2;
}

inline std::map<std::string, std::string> StoreView() {
  std::map<std::string, std::string> view;
  engine::PrefsStore& s = GameDatas::Store();
  for (const std::string& key : s.Keys()) {
    auto v = s.Get(key);
    view[key] = !v ? "<none>" : v->kind == engine::PrefKind::String ? "s:" + v->text : "i:" + std::to_string(v->number);
  }
  return view;
}

}  // namespace battletest
