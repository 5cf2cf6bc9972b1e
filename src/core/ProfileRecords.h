// The records of the player profile, as they are kept in memory and saved.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommonDefine.h"
#include "core/DateTime.h"
#include "core/GameTables.h"

enum class enAchievStatus : unsigned char { Reached = 0, NotReached = 1, Finish = 2 };
enum class enLiBaoType : unsigned char { OldPlayer = 0, ShenMiLiBao1 = 1, ShenMiLiBao2 = 2 };
enum class enZhiDao : unsigned char {
  NULL_ = 0,  // "NULL" in saves; NULL is a macro in C++
  MatchShuoMing = 1,
  SelectLevel = 2,
  StartLevel = 3,
  RoundShuoMing = 4,
  SelectSkill = 5,
  RefreshShuoMing = 6,
  StartRound = 7,
  SameSkillShuoMing = 8,
  OpenEquipment = 9,
  ClickEquipment = 10,
  EquipEquipment = 11,
  End = 12
};
// The name a save stores for a step ("End", "NULL", ...), and back.
std::string_view ZhiDaoName(enZhiDao step);
bool ParseZhiDaoName(std::string_view name, enZhiDao& out);

// The player's six core counters, scrambled in memory and in the store.
struct RoleEnCryptData {
  QUILL_SCRAMBLED(int, equipmentSoul, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, passGameLevel, -1, GameCryptKey)
  QUILL_SCRAMBLED(int, playerGold, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, playerTalentLevel, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, playerTiLi, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, freeRecastCount, 0, GameCryptKey)
};

struct RolePatData {
  std::string patName;
  QUILL_SCRAMBLED(int, patStar, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, patLevel, 1, GameCryptKey)
  QUILL_SCRAMBLED(int, patExp, 0, GameCryptKey)
  QUILL_SCRAMBLED(int, patTiLi, 10, GameCryptKey)
  QUILL_SCRAMBLED(int, food, 10, GameCryptKey)
  DateTime lastRecoveryFoodDateTime = DateTime::MinValue();
  QUILL_SCRAMBLED(int, guanTouShuLiang, 0, GameCryptKey)
  std::vector<int> extBonusSkillIdList;
  DateTime startTanBaoDateTime = DateTime::MinValue();
  int tanBaoCans = 0;
};

struct SettingData {
  bool isOpenSound = true;
  bool isOpenMusic = true;
  bool isOpenShangHaiShuZi = true;   // damage numbers
  bool isOpenShangHaiTeXiao = true;  // damage effects
  int language = 10;                 // the engine's system-language number (6/40, 41, else English)
};

struct PlayerTuJian {
  std::vector<int> shouJiTuJianBuWeiIdList;  // collected parts: entry id * 4 + part 0..3
  std::vector<int> jiHuoTuJianIdList;        // activated entries
  int GetShouJiTuJianBuWeiCount(int tuJianId) const;
};

// Server-side switches fetched at start-up; filled by the online code.
// One channel's switch for one app version.
struct VersionSetData {
  std::int32_t version = 0;
  std::int32_t setData = 0;
  bool operator==(const VersionSetData&) const = default;
};
// The server's per-channel switches, keyed by the channel's name; unknown members are ignored.
struct ServerConfigData {
  std::map<std::string, VersionSetData> antiAddictionChannelVersionDatas;
  std::map<std::string, VersionSetData> weChatChannelVersionDatas;
  bool operator==(const ServerConfigData&) const = default;
};

// JSON forms (compact, members in declaration order; scrambled fields followed by their
// plain properties where the record's fields are public). Reads keep a member's default when
// it is missing and fail with a reason for a member of the wrong type.
std::string RolePatDataToJson(const RolePatData& pet);
bool RolePatDataFromJson(std::string_view json, RolePatData& out, std::string* error);
std::string SettingDataToJson(const SettingData& s);
bool SettingDataFromJson(std::string_view json, SettingData& out, std::string* error);
std::string PlayerTuJianToJson(const PlayerTuJian& t);
bool PlayerTuJianFromJson(std::string_view json, PlayerTuJian& out, std::string* error);
