// The state of one battle and its three modes. The modes differ only in how strong the
// monsters are and how rounds are laid out, through the five virtual operations.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/OrderedMap.h"
#include "battle/Scrambled.h"
#include "battle/SkillBase.h"
#include "core/GameTables.h"

enum class enZhanDouType : unsigned char { GameLevel = 0, Match = 1, Trial = 2 };

using MonsterHpTable = std::map<int, std::map<enMonsterType, std::int64_t>>;

class ZhanDouBaseDatas {
 public:
  explicit ZhanDouBaseDatas(enZhanDouType type);
  virtual ~ZhanDouBaseDatas() = default;

  virtual int GetLevelId() const { return 0; }
  virtual int GetRoundMonsterCount() const { return 0; }
  virtual int GetLevelRoundCount() const { return 0; }
  virtual std::int64_t GetMonsterHp(enMonsterType) { return 0; }
  virtual std::int64_t GetMonsterAttack(enMonsterType) const { return 0; }

  // One more refresh of the skill offer in the current round; every round's entry holds the
  // running total of the whole battle up to that round.
  void AddRoundRefreshCount();

  enZhanDouType zhanDouType;
  MonsterHpTable monsterHpDatas;
  std::int64_t maxPlayerHp = 0;
  OrderedMap<int, SkillBase> playerSkills;  // in the order bought
  bool isPatFight = false;
  std::map<int, double> skillBonus;
  double gemAdditionalDamageRate = 0;
  double gameTime = 0;
  std::map<int, std::int64_t> skillDamages;
  int addFreeRefreshCount = 0;
  std::map<int, int> roundRefreshCounts;
  std::map<int, std::map<int, std::int64_t>> skd;
  bool isFirstRefreshSkill = true;

  // Never-written counters read as their defaults: a new battle starts at full hit points
  // with the starting coins.
  std::int64_t currentPlayerHp() const;
  void currentPlayerHp(std::int64_t v) { currentPlayerHp_.set(v); }
  int currentRoundId() const { return currentRoundId_.get(0); }
  void currentRoundId(int v) { currentRoundId_.set(v); }
  int currentLoopId() const { return currentLoopId_.get(0); }
  void currentLoopId(int v) { currentLoopId_.set(v); }
  int sumCreateMonsterCount() const { return sumCreateMonsterCount_.get(0); }
  void sumCreateMonsterCount(int v) { sumCreateMonsterCount_.set(v); }
  int killMonsterCountInRound() const { return killMonsterCountInRound_.get(0); }
  void killMonsterCountInRound(int v) { killMonsterCountInRound_.set(v); }
  int playerCoin() const;
  void playerCoin(int v) { playerCoin_.set(v); }
  int freeRefreshCount() const { return freeRefreshCount_.get(0); }
  void freeRefreshCount(int v) { freeRefreshCount_.set(v); }

 private:
  battle_detail::ScrambledValue<long long> currentPlayerHp_;
  battle_detail::ScrambledValue<int> currentRoundId_;
  battle_detail::ScrambledValue<int> currentLoopId_;
  battle_detail::ScrambledValue<int> sumCreateMonsterCount_;
  battle_detail::ScrambledValue<int> killMonsterCountInRound_;
  battle_detail::ScrambledValue<int> playerCoin_;
  battle_detail::ScrambledValue<int> freeRefreshCount_;
};

class GameLevelZhanDouDatas : public ZhanDouBaseDatas {
 public:
  explicit GameLevelZhanDouDatas(int levelId);

  int GetLevelId() const override { return currentLevelId(); }
  int GetRoundMonsterCount() const override;
  int GetLevelRoundCount() const override;
  std::int64_t GetMonsterHp(enMonsterType type) override;
  std::int64_t GetMonsterAttack(enMonsterType type) const override;

  int currentLevelId() const { return currentLevelId_.get(0); }
  void currentLevelId(int v) { currentLevelId_.set(v); }
  float chuanShuoEWaiDiaoLv = 0;

 private:
  battle_detail::ScrambledValue<int> currentLevelId_;
};

class MatchZhanDouDatas : public ZhanDouBaseDatas {
 public:
  MatchZhanDouDatas(int matchStage, PlayerMatchRecord competitorPlayerMatchRecord);

  // A match plays like story level stage x 10 - 6.
  int GetLevelId() const override { return matchStage * 10 - 6; }
  int GetRoundMonsterCount() const override;
  int GetLevelRoundCount() const override;
  std::int64_t GetMonsterHp(enMonsterType type) override;
  std::int64_t GetMonsterAttack(enMonsterType type) const override;

  void SaveFightData();
  int GetCompetitorRoundMonsterCount(int roundId) const;

  int matchStage = 1;
  float equipmentSoulEWaiBiLi = 0;
  std::vector<FightData> fightDataList;
  PlayerMatchRecord competitorPlayerMatchRecord;
  int matchBigMonsterSpriteIndex = 0;
};

class TrialZhanDouDatas : public ZhanDouBaseDatas {
 public:
  explicit TrialZhanDouDatas(int startRound);

  // The trial has no level; asking is a programming fault.
  int GetLevelId() const override;
  int GetRoundMonsterCount() const override;
  std::int64_t GetMonsterHp(enMonsterType type) override;
  std::int64_t GetMonsterAttack(enMonsterType type) const override;

  // Saves the whole state with the offer on screen, so a resumed run shows the same offer.
  bool SaveTrialZhanDouDatas(const std::vector<int>& skillIdList);
  int GetRestoreCostCoin() const;

  std::string zhanDouId;
  std::optional<std::vector<int>> selectSkillIdList;
  int restoreCount = 0;
};

// Monsters of one round of a level (or trial) table row; 0 for a row the table lacks.
int RoundMonsterCountOf(const GameLevelRoundData* round);
