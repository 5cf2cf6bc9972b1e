/*
 * Works out the numbers a battle runs on: monster counts, hit points and attack, and the player's
 * starting values. The base constructor reads the player's figures from the global game data
 * before a mode adds its own part. Story and match battles build the hit point table for a level's
 * rounds up front, while the trial works out its current round on demand. The current round id
 * selects the row that counts and hit points are read from.
 */
#include "battle/ZhanDouDatas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "rules/GameCore.h"

namespace {

constexpr enMonsterType kMonsterTypes[] = {enMonsterType::SmallMonster, enMonsterType::BigMonster,
                                           enMonsterType::SmallBoss, enMonsterType::BigBoss};

const GameLevelData* LevelOf(int levelId) {
  auto it = GameDatas::gameLevelDatas.find(levelId);
  return it == GameDatas::gameLevelDatas.end() || !it->second ? nullptr : it->second.get();
}

const GameLevelRoundData* LevelRoundOf(int levelId, int roundId) {
  const GameLevelData* level = LevelOf(levelId);
  if (!level) return nullptr;
  auto it = level->gameLevelRoundDatas.find(roundId);
  return it == level->gameLevelRoundDatas.end() ? nullptr : &it->second;
}

int LevelRoundCount(int levelId) {
  const GameLevelData* level = LevelOf(levelId);
  return level ? static_cast<int>(level->gameLevelRoundDatas.size()) : 0;
}

// Rounds past the trial table repeat its last row.
const GameLevelRoundData* TrialRoundOf(int roundId) {
  const auto& rows = GameDatas::trialMonsterDatas;
  if (rows.empty()) return nullptr;
  // Row keys are expected to run from 0 without gaps: with 40 rows, round 55 reads row 39 and a
  // negative round reads row 0. A missing key gives null, which counts as no monsters.
  const int last = static_cast<int>(rows.size()) - 1;
  auto it = rows.find(std::min(std::max(roundId, 0), last));
  return it == rows.end() ? nullptr : &it->second;
}

std::int64_t HpOf(const MonsterHpTable& table, int roundId, enMonsterType type) {
  auto r = table.find(roundId);
  if (r == table.end()) return 0;
  auto t = r->second.find(type);
  return t == r->second.end() ? 0 : t->second;
}

void FillLevelHp(MonsterHpTable& table, int levelId, int roundCount) {
  for (int r = 0; r < roundCount; ++r)
    for (enMonsterType t : kMonsterTypes) table[r][t] = GameCore::GetGameLevelMonsterHp(t, levelId, r);
}

std::int64_t LevelAttack(enMonsterType type, int levelId) {
  // The growth is rounded to a whole number before the type's own scaling; the cast below then
  // drops any fraction.
  const double big =
      CommonDefine::RoundHalfEven(std::pow(static_cast<double>(GameDatas::MonsterAttackGameLevelAdd), levelId));
  return static_cast<std::int64_t>(GameCore::GetMonsterTypeAttack(type, big));
}

}  // namespace

int RoundMonsterCountOf(const GameLevelRoundData* round) { return round ? round->GetRoundMonsterCount() : 0; }

// [SECTION] Base

ZhanDouBaseDatas::ZhanDouBaseDatas(enZhanDouType type) : zhanDouType(type) {
  maxPlayerHp = GameCore::GetPlayerHp();
  // Every finished achievement that grants free refreshes adds them to every battle.
  int free = 0;
  for (const auto& [id, achiev] : GameDatas::achievDatas) {
    auto reward = achiev.rewardList.find(enAchievRewardType::InitFreeRefreshCount);
    if (reward == achiev.rewardList.end()) continue;
    auto status = GameDatas::playerAchievStatus.find(id);
    if (status == GameDatas::playerAchievStatus.end() || status->second != enAchievStatus::Finish) continue;
    free += quill::ParseInt32(CommonDefine::DeCrypt(reward->second));
  }
  freeRefreshCount(free);
  skillBonus = GameCore::GetSkillBonus();
  gemAdditionalDamageRate = GameCore::GetGemAdditionalDamageRate();
}

std::int64_t ZhanDouBaseDatas::currentPlayerHp() const {
  // Until a value is written this follows the live GetPlayerHp, whereas maxPlayerHp is set from
  // the figure read at construction.
  return currentPlayerHp_.empty() ? GameCore::GetPlayerHp() : currentPlayerHp_.get(0);
}

int ZhanDouBaseDatas::playerCoin() const { return playerCoin_.get(GameDatas::LevelInitCoin); }

void ZhanDouBaseDatas::AddRoundRefreshCount() {
  const int round = currentRoundId();
  if (auto it = roundRefreshCounts.find(round); it != roundRefreshCounts.end()) {
    ++it->second;
    return;
  }
  // Rounds without a refresh have no entry, so the total is carried over from the nearest earlier
  // one. With 2 refreshes in round 0 and the next in round 3, the search passes rounds 2 and 1,
  // finds a total of 2 and stores 3.
  int total = 0;
  for (int r = round - 1; r >= 0; --r) {
    if (auto it = roundRefreshCounts.find(r); it != roundRefreshCounts.end()) {
      total = it->second;
      break;
    }
  }
  roundRefreshCounts[round] = total + 1;
}

// [SECTION] Story level

GameLevelZhanDouDatas::GameLevelZhanDouDatas(int levelId) : ZhanDouBaseDatas(enZhanDouType::GameLevel) {
  // The id has to be set first: GetLevelRoundCount reads it back, and would otherwise look up
  // level 0.
  currentLevelId(levelId);
  FillLevelHp(monsterHpDatas, levelId, GetLevelRoundCount());
}

int GameLevelZhanDouDatas::GetRoundMonsterCount() const {
  return RoundMonsterCountOf(LevelRoundOf(GetLevelId(), currentRoundId()));
}
int GameLevelZhanDouDatas::GetLevelRoundCount() const { return LevelRoundCount(GetLevelId()); }
std::int64_t GameLevelZhanDouDatas::GetMonsterHp(enMonsterType type) {
  return HpOf(monsterHpDatas, currentRoundId(), type);
}
std::int64_t GameLevelZhanDouDatas::GetMonsterAttack(enMonsterType type) const {
  return LevelAttack(type, GetLevelId());
}

// [SECTION] Match

MatchZhanDouDatas::MatchZhanDouDatas(int stage, PlayerMatchRecord competitor)
    : ZhanDouBaseDatas(enZhanDouType::Match), matchStage(stage), competitorPlayerMatchRecord(std::move(competitor)) {
  matchBigMonsterSpriteIndex = CommonDefine::RandomInt(0, 9);
  // The initialiser list has already set matchStage, so GetLevelId works here; stage 2 fills the
  // table from level 14.
  FillLevelHp(monsterHpDatas, GetLevelId(), GetLevelRoundCount());
  SaveFightData();
}

int MatchZhanDouDatas::GetRoundMonsterCount() const {
  return RoundMonsterCountOf(LevelRoundOf(GetLevelId(), currentRoundId()));
}
int MatchZhanDouDatas::GetLevelRoundCount() const { return LevelRoundCount(GetLevelId()); }
std::int64_t MatchZhanDouDatas::GetMonsterHp(enMonsterType type) { return HpOf(monsterHpDatas, currentRoundId(), type); }
std::int64_t MatchZhanDouDatas::GetMonsterAttack(enMonsterType type) const { return LevelAttack(type, GetLevelId()); }

void MatchZhanDouDatas::SaveFightData() {
  fightDataList.push_back(
      {CommonDefine::RoundHalfEven(gameTime, 2), currentPlayerHp(), currentRoundId(), killMonsterCountInRound()});
}

int MatchZhanDouDatas::GetCompetitorRoundMonsterCount(int roundId) const {
  return RoundMonsterCountOf(LevelRoundOf(GetLevelId(), roundId));
}

// [SECTION] Trial

TrialZhanDouDatas::TrialZhanDouDatas(int startRound) : ZhanDouBaseDatas(enZhanDouType::Trial) {
  zhanDouId = GameCore::GetDateTimeId();
  currentRoundId(startRound);
}

// The level helpers above need this id, so they cannot serve a trial.
int TrialZhanDouDatas::GetLevelId() const { throw std::logic_error("TrialZhanDouDatas-GetLevelId"); }

int TrialZhanDouDatas::GetRoundMonsterCount() const { return RoundMonsterCountOf(TrialRoundOf(currentRoundId())); }

std::int64_t TrialZhanDouDatas::GetMonsterHp(enMonsterType type) {
  const int round = currentRoundId();
  // A changed round id is noticed here, on the next query, and all four types are then filled
  // together.
  if (!monsterHpDatas.contains(round)) {
    // Only the current round is kept: the trial has no end, so no table is built ahead.
    monsterHpDatas.clear();
    const float stage = static_cast<float>(round) / GameDatas::TrialStageRound;
    double base;
    if (stage > 1) {
      // One percent more for each stage past the first, so stage 3 multiplies by 1.02.
      const float stageFactor = 1.0f + (stage - 1.0f) * 0.01f;
      base = GameCore::GetStageMaxMonsterHp(stage) * stageFactor;
    } else {
      // Climbs in a straight line from 20 at round 0 to the stage 1 maximum: if that were 100,
      // half a stage would give 80 * 0.5 + 20 = 60.
      base = (GameCore::GetStageMaxMonsterHp(1) - 20) * stage + 20;
    }
    const int k = std::min(round, 40);
    // Grows evenly to 1 + SkillMaxLevelDmgRate at round 40 and stays there; round 10 has a quarter
    // of the increase.
    const float roundFactor = 1.0f + static_cast<float>(k) * GameDatas::SkillMaxLevelDmgRate / 40.0f;
    const double big = base * roundFactor;
    for (enMonsterType t : kMonsterTypes)
      monsterHpDatas[round][t] = static_cast<std::int64_t>(GameCore::GetMonsterTypeHp(t, big));
  }
  return monsterHpDatas[round][type];
}

std::int64_t TrialZhanDouDatas::GetMonsterAttack(enMonsterType type) const {
  const float stage = static_cast<float>(currentRoundId()) / GameDatas::TrialStageRound;
  // Starts at 2 and multiplies by 1.4 per stage: 2.8 at stage 1, 3.92 at stage 2. Part stages
  // count too, as the exponent is fractional.
  const double big = 2 * std::pow(static_cast<double>(1.4f), static_cast<double>(stage));
  return static_cast<std::int64_t>(GameCore::GetMonsterTypeAttack(type, big));
}

int TrialZhanDouDatas::GetRestoreCostCoin() const {
  // The price rises by a fixed step with each restore counted; at restoreCount 0 it is the base
  // price alone.
  return GameDatas::RestoreCostCoin + GameDatas::RestoreCostCoinAdd * restoreCount;
}
