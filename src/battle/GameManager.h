// The single game controller: the running battle's state and status. Every battle component
// reaches the running battle through GameManager::gameManagerInsta.
#pragma once

#include <memory>

#include "battle/ZhanDouDatas.h"

// NULL_ is the no-battle status ("NULL" is a macro in C++).
enum class enGameStatus : unsigned char { NULL_ = 0, Game = 1, SelectSkill = 2 };

class GameManager {
 public:
  GameManager() { gameManagerInsta = this; }
  ~GameManager() {
    if (gameManagerInsta == this) gameManagerInsta = nullptr;
  }
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static inline GameManager* gameManagerInsta = nullptr;

  enGameStatus gameStatus = enGameStatus::NULL_;
  // Kept after the battle ends (the game-over screen reads it) until the next one starts.
  std::unique_ptr<ZhanDouBaseDatas> zhanDouBaseDatas;
};
