// The records the design tables fill, and the enumerations their columns hold.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QuillCommonDll/WebEquipment.h"
#include "core/CommonDefine.h"

enum class enSkillMoveType : unsigned char { FollowPlayer = 0, MoveByDirection = 1, MoveByTarget = 2, MoveToTarget = 3, RotatePlayer = 4 };
enum class enSkillAttackType : unsigned char { SingleMonster = 0, MultMonster = 1, DotAttack = 2 };
enum class enSkillMoveAfterAttack : unsigned char {
  MoveByDirection = 0,
  AttackRebound = 1,
  MoveByTarget = 2,
  ReturnPlayer = 3,
  WallRebound = 4,
  StopMove = 5
};
enum class enMonsterType : unsigned char { SmallMonster = 0, BigMonster = 1, SmallBoss = 2, BigBoss = 3 };
enum class enSkillLimitType : unsigned char { Disable = 0, Free = 1, ProbabilityDown = 2, ProbabilityUp = 3 };
enum class enAchievType : unsigned char { Match = 0, PassChapter = 1, PassLevel = 2 };
enum class enAchievRewardType : unsigned char { Gold = 0, Soul = 1, InitFreeRefreshCount = 2, Gem = 3 };

// The game's codec key, for the scrambled fields of the game's own records.
inline const std::string& GameCryptKey() { return CommonDefine::CryptKey(); }

struct SkillLevelData {
  int skillLevel = 0;
  QUILL_SCRAMBLED(double, skillAttack, 0.0, GameCryptKey)
  QUILL_SCRAMBLED(int, launchCount, 0, GameCryptKey)
  QUILL_SCRAMBLED(float, skillSpace, 0.0f, GameCryptKey)
  QUILL_SCRAMBLED(int, maxAttackCount, 0, GameCryptKey)
  float moveSpeed = 0;
  QUILL_SCRAMBLED(float, attackRadius, 0.0f, GameCryptKey)
  QUILL_SCRAMBLED(float, attackLengthOfTime, 0.0f, GameCryptKey)
  QUILL_SCRAMBLED(float, dotAttackSpace, 0.0f, GameCryptKey)
};

struct SkillData {
  int skillId = 0;
  std::string skillName;
  std::string skillString;
  enSkillMoveType skillMoveType = enSkillMoveType::FollowPlayer;
  enSkillAttackType skillAttackType = enSkillAttackType::SingleMonster;
  enSkillMoveAfterAttack skillMoveAfterAttack = enSkillMoveAfterAttack::MoveByDirection;
  std::map<int, SkillLevelData> skillLevelDatas;
};

// A count per monster type. The four types are dense small numbers, so the "map" is a
// fixed array: every type is always present, and a table of hundreds of loops costs no
// allocations.
struct MonsterCountMap {
  std::array<int, 4> counts{};
  int& operator[](enMonsterType t) { return counts[static_cast<std::size_t>(t)]; }
  int operator[](enMonsterType t) const { return counts[static_cast<std::size_t>(t)]; }
  int at(enMonsterType t) const { return counts.at(static_cast<std::size_t>(t)); }
  std::size_t size() const { return counts.size(); }
  int Total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
  bool operator==(const MonsterCountMap&) const = default;
};

struct GameLevelRoundLoopData {
  int loopId = 0;
  MonsterCountMap monsterCount;
};

struct GameLevelRoundData {
  int roundId = 0;
  std::map<int, GameLevelRoundLoopData> gameLevelRoundLoopDatas;
  int GetRoundMonsterCount() const;
};

struct GameLevelData {
  int levelId = 0;
  std::map<int, GameLevelRoundData> gameLevelRoundDatas;
  int GetLevelMonsterCount() const;
};

struct EquipmentData {
  int equipmentId = 0;
  enEquipmentType equipmentType = enEquipmentType::Weapon;
  std::string equipmentName;
  enEquipmentQuality equipmentQuality = enEquipmentQuality::PuTong;
};

struct AchievData {
  int achievId = 0;
  enAchievType achievType = enAchievType::Match;
  QUILL_SCRAMBLED(int, achievCondition, 0, GameCryptKey)
  std::map<enAchievRewardType, std::string> rewardList;  // amount as a scrambled number text
};

struct PatUpStarData {
  QUILL_SCRAMBLED(int, patStar, 1, GameCryptKey)
  QUILL_SCRAMBLED(int, needPatLevel, 1, GameCryptKey)
  QUILL_SCRAMBLED(int, costGuanTouCount, 1, GameCryptKey)
};

struct TanBaoData {
  int petStar = 0;
  int gemCountBase = 0;
  double gemLevelRates[6] = {0, 0, 0, 0, 0, 0};
};

// Everything LoadGameDatas reads from the table files. A load builds a fresh one and makes it
// current only when every table loaded and the digest matched, so the game never runs on a
// half-loaded store.
struct GameTables {
  std::map<int, SkillData> gameSkillDatas;
  std::map<int, std::map<int, enSkillLimitType>> skillLimitDatas;
  // Level ids 1..499 share level 0's layout.
  std::map<int, std::shared_ptr<const GameLevelData>> gameLevelDatas;
  std::map<int, GameLevelRoundData> trialMonsterDatas;
  std::map<int, EquipmentData> equipmentDatas;
  std::map<enEquipmentQuality, std::vector<EquipmentData>> qualityEquipmentDatas;
  std::map<int, std::vector<int>> newEquipmentRates;
  std::map<int, AchievData> achievDatas;
  std::map<int, PatUpStarData> patUpStarDatas;
  std::map<int, std::string> rankRewardDatas;  // bound -> scrambled amount text
  std::map<int, TanBaoData> tanBaoDatas;
  std::map<int, std::string> countryNameDatas;
  std::map<int, std::string> countryNamePinYinDatas;
  std::vector<std::string> pingBiCiList;
};
