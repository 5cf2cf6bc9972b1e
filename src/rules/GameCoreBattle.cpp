/*
 * Works out monster hit points and attack, and adds coins to the running battle.
 * GetGameLevelMonsterHp finds a big monster's hit points between two values of
 * GetStageMaxMonsterHp, then scales them to the wanted type through GetMonsterTypeHp.
 */
#include "rules/GameCoreBattle.h"

#include <cmath>

#include "battle/GameManager.h"
#include "core/GameDatas.h"

double GameCoreBattle::GetStageMaxMonsterHp(double stage) {
  const double a = stage - 1;
  const double r = GameDatas::chuanShuoAddInitRate;
  // The balance constants are single-precision numbers; the products are double.
  const double c01 = 0.1f, c14 = 1.4f, c09 = 0.9f, c016 = 0.16f;
  // At stage 1, a is 0, so the power and the last factor are 1 and the result is 33 * (1 + 2r).
  return (1 + c01 * stage) * 30 * (1 + 2 * std::pow(c14, a) * r) * (1 + a * c09 / 49 + a * (c016 * 32) / 49);
}

double GameCoreBattle::GetMonsterTypeHp(enMonsterType monsterType, double big) {
  switch (monsterType) {
    case enMonsterType::SmallMonster:
      // Rounded up, so a positive value gives at least 1: 100 / 30 becomes 4.
      return std::ceil(big / 30);
    case enMonsterType::BigMonster:
      return big;
    case enMonsterType::SmallBoss:
      return big * 10;
    case enMonsterType::BigBoss:
      return big * 100;
  }
  return big;
}

double GameCoreBattle::GetMonsterTypeAttack(enMonsterType monsterType, double big) {
  double v = big;
  switch (monsterType) {
    case enMonsterType::SmallMonster:
      v = big / 5;
      break;
    case enMonsterType::BigMonster:
      break;
    case enMonsterType::SmallBoss:
      v = big * 2;
      break;
    case enMonsterType::BigBoss:
      v = big * 5;
      break;
  }
  return v < 1 ? 1 : v;
}

std::int64_t GameCoreBattle::GetGameLevelMonsterHp(enMonsterType monsterType, int levelId, int roundId) {
  const int stage = levelId / 10;
  const double upper = GetStageMaxMonsterHp(stage + 1);
  const double lower = stage >= 1 ? GetStageMaxMonsterHp(stage) : 10.0;
  const float stageFactor = 1.0f + GameDatas::MonsterHpStageAdd * static_cast<float>(stage);
  // Ten levels form a stage. Level 23 is stage 2 and lies 3/9 of the way from the stage 2 value to
  // the stage 3 value; stage 0 starts from 10.
  const double big = (lower + (upper - lower) * (levelId % 10) / 9) *
                     std::pow(static_cast<double>(GameDatas::MonsterHpRoundAdd), roundId) * stageFactor;
  double hp = GetMonsterTypeHp(monsterType, big);
  // The first ten bosses are gentler so a new player can win them.
  if (monsterType == enMonsterType::BigBoss && levelId <= 9) {
    // Level 0 gets 0.4 of the hit points, rising evenly to the full value at level 9.
    const float factor = 1.0f - 0.6f * static_cast<float>(9 - levelId) / 9.0f;
    hp *= factor;
  }
  return static_cast<std::int64_t>(hp);
}

void GameCoreBattle::ChangePlayerCoin(int changeCoin) {
  GameManager* gm = GameManager::gameManagerInsta;
  if (!gm || !gm->zhanDouBaseDatas) return;
  ZhanDouBaseDatas& z = *gm->zhanDouBaseDatas;
  z.playerCoin(z.playerCoin() + changeCoin);
  if (refreshCoinTextHook) refreshCoinTextHook();
}
