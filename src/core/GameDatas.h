// The one static store of the game: the design tables and balance constants, and the
// player's profile with one Read/Save pair per item. Rules read and change the fields here
// and save each changed item at once.
//
// Every piece of state lives in one holder that ResetAll() puts back to its start values, so
// every test and every headless run starts clean.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Equipment.h"
#include "core/GameTables.h"
#include "core/ProfileRecords.h"

namespace engine {
class PrefsStore;
}
class TrialZhanDouDatas;

// One damaged save value found while reading the profile: the item fell back to its value
// for a missing key, and the raw value was kept aside in the store.
struct DamagedSaveItem {
  std::string item;  // the Read… that found it, e.g. "ReadPlayerGold"
  std::string key;   // the store key
  std::string reason;
};

namespace gamedatas_detail {

struct Tables : GameTables {};

struct Profile {
  RoleEnCryptData roleEnCryptData;
  std::optional<RolePatData> rolePatData;
  std::vector<EquipmentPtr> playerEquipmentList;
  std::map<int, int> playerGems;
  std::map<int, enAchievStatus> playerAchievStatus;
  PlayerTuJian playerTuJian;
  int matchShengYuCiShu = 0;
  DateTime lastRecoveryTiLiDateTime = DateTime::MinValue();
  DateTime lastRecoveryMatchShengYuCiShuDateTime = DateTime::MinValue();
  DateTime lastAdAddFreeRecastDateTime = DateTime::MinValue();
  int trialMaxRound = 0;
  std::string yiQianDaoDate;
  std::vector<enLiBaoType> yiLingQuLiBaoIdList;
  int playerCountryId = -1;
  std::string nickName;
  SettingData settingData;
  enZhiDao currentZhiDao = enZhiDao::SelectLevel;
  int localPlayerDataVersion = 0;
  std::int64_t firstOpenDateTime = 0;
  std::string userId;
  DateTime serverDateTime = DateTime::MinValue();
  std::int64_t startUpTime = 0;
  ServerConfigData serverConfigData;
  std::vector<DamagedSaveItem> damagedSaveItems;
  // The unreadable store file this start-up put aside for a fresh one; told once, then cleared.
  std::string keptAsideStoreFile;
  bool isCheat = false;
};

// Until installed, each yields its key name, which makes a missing install visible.
struct CoreTexts {
  std::function<std::string()> KongGeText = [] { return std::string("KongGeText"); };
  std::function<std::string()> GuoJiBanTiShiText = [] { return std::string("GuoJiBanTiShiText"); };
  std::function<std::string()> BanBenWuHunZhuanHuanText = [] { return std::string("BanBenWuHunZhuanHuanText"); };
  std::function<std::string()> LaoBanBenZengSongBaoShiText = [] { return std::string("LaoBanBenZengSongBaoShiText"); };
};

inline Tables tables;
inline CoreTexts coreTexts;
inline Profile profile;

}  // namespace gamedatas_detail

class GameDatas {
 public:
  // [SECTION] Constants
  static constexpr int PlayerDataVersion = 5;
  static constexpr int PlayerObjectLayer = 6;
  static constexpr int MonsterObjectLayer = 8;
  static constexpr int WallObjectLayer = 9;
  static constexpr int DiaoLuoWuLayer = 10;
  static constexpr int RefreshCostCoin = 2;
  static constexpr int SelectSkillCostCoin = 1;
  static constexpr int LevelInitCoin = 3;
  static constexpr int CoinPerRound = 5;
  static constexpr int TrialCoinPerRound = 3;
  static constexpr int MaxSkillLevel = 5;
  static constexpr float SkillUpgradeAddAttack = 1.0f;
  static constexpr float PlayerMoveSpeed = 1.2f;
  static constexpr float MonsterMoveSpeed = 0.4f;
  static constexpr float SmallMonsterMoveSpeed = 1.8f;
  static constexpr float MonsterBaoZouMoveSpeed = 2.4f;
  static constexpr float TrialMonsterBaoZouTime = 15.0f;
  static constexpr int MaxNewEquipment = 6;
  static constexpr int MaxEnhanceLevel = 10;
  static constexpr float EquipmentQulitySoulAdd = 1.5f;
  static constexpr float EquipmentStageSoulAdd = 1.2f;
  static constexpr float RechargeCostSoulAddRate = 0.1f;
  static constexpr float MonsterHpRoundAdd = 1.36f;
  static constexpr float MonsterAttackGameLevelAdd = 1.037f;
  static constexpr float SkillMaxLevelDmgRate = 18.0f;
  static constexpr float MonsterHpStageAdd = 0.01f;
  static constexpr float TrialStageRound = 3.0f;
  static constexpr int InitPlayerHp = 50;
  static constexpr float EnhanceSoulAdd = 0.3f;
  static constexpr float EnhanceSounlStageAdd = 0.1f;
  static constexpr float EquipmentStageMatchSoulAdd = 1.2f;
  static constexpr int EquipmentStageGameLevelCount = 10;
  static constexpr int GameLevelCount = 500;
  static constexpr int GameLevelCountPerChapter = 100;
  static constexpr int MaxStage = 50;
  static constexpr int UpgradeTalentCostGold = 2;
  static constexpr int InitMaxSelectSkillCount = 6;
  static constexpr int AdAddFreeRecast = 5;
  static constexpr int AdAddFreeRecastTime = 300;
  static constexpr int AdAddFreeRefresh = 8;
  static constexpr int MaxTiLi = 20;
  static constexpr int CostTiLiPerGame = 2;
  static constexpr int MaxMatchShengYuCiShu = 3;
  static constexpr float SmallBossCoinRate = 0.8f;
  static constexpr float TrialSmallBossCoinRate = 0.2f;
  static constexpr int TuJianBuWeiCount = 4;
  static constexpr float TuJianBaoJiGaiLv = 0.1f;
  static constexpr float TuJianDiaoLuoGaiLv = 0.2f;
  static constexpr int MaxPatTiLi = 10;
  static constexpr int AddFoodCount = 5;
  static constexpr int RecoveryFoodPerDay = 10;
  static constexpr int MaxPatStar = 10;
  static constexpr int MaxPatLevel = 100;
  static constexpr int RecastCostGuanTouShuLiang = 100;
  static constexpr int QianDaoGuanTouShuLiang = 30;
  static constexpr int PetTanBaoShiJian = 79200;
  static constexpr int MinTanBaoCans = 10;
  static constexpr int MaxTanBaoCans = 500;
  static constexpr int MaxGenLevel = 6;
  static constexpr int GemUpgradeCostCount = 4;
  static constexpr int AchievRewardGemCount = 2;
  static constexpr int UnlockTrialGameLevel = 1;
  static constexpr int TrialAdGemRound = 5;
  static constexpr float AdGemRate = 0.4f;
  static constexpr int RestoreCostCoin = 10;
  static constexpr int RestoreCostCoinAdd = 5;
  static constexpr float RestoreHpRate = 0.1f;
  static constexpr const char* userIdKey = "userIdentifierKey";

  // The salt of the equipment save stamp comes from the build settings.
  static const std::string& SaveDataMd5Key();

  // [SECTION] Built-in tables
  static const std::map<int, int> systemLanguages;                      // choice index -> language
  static const std::map<enEquipmentQuality, std::string> qualityColorStrings;
  struct Rgba {
    unsigned char r, g, b, a;
  };
  static const std::map<enEquipmentQuality, Rgba> qualityColors;
  static const std::map<int, int> bigBossRewardLevelTimes;
  static const std::map<int, int> bigBossRewardLevelCoins;
  static const std::map<int, double> bigBossRewardLevelEquipmentRates;
  static const std::map<int, double> bigBossRewardLevelSouls;
  static const std::map<enLiBaoType, std::string> liBaoDuiHuanMas;
  static inline int MaxRecastCount = 10;
  static inline double chuanShuoAddInitRate = 0;

  // [SECTION] Tables (filled by LoadGameDatas)
  static inline auto& gameSkillDatas = gamedatas_detail::tables.gameSkillDatas;
  static inline auto& skillLimitDatas = gamedatas_detail::tables.skillLimitDatas;
  static inline auto& gameLevelDatas = gamedatas_detail::tables.gameLevelDatas;
  static inline auto& trialMonsterDatas = gamedatas_detail::tables.trialMonsterDatas;
  static inline auto& equipmentDatas = gamedatas_detail::tables.equipmentDatas;
  static inline auto& qualityEquipmentDatas = gamedatas_detail::tables.qualityEquipmentDatas;
  static inline auto& newEquipmentRates = gamedatas_detail::tables.newEquipmentRates;
  static inline auto& achievDatas = gamedatas_detail::tables.achievDatas;
  static inline auto& patUpStarDatas = gamedatas_detail::tables.patUpStarDatas;
  static inline auto& rankRewardDatas = gamedatas_detail::tables.rankRewardDatas;
  static inline auto& tanBaoDatas = gamedatas_detail::tables.tanBaoDatas;
  static inline auto& countryNameDatas = gamedatas_detail::tables.countryNameDatas;
  static inline auto& countryNamePinYinDatas = gamedatas_detail::tables.countryNamePinYinDatas;
  static inline auto& pingBiCiList = gamedatas_detail::tables.pingBiCiList;

  // [SECTION] Profile
  static inline auto& roleEnCryptData = gamedatas_detail::profile.roleEnCryptData;
  static inline auto& rolePatData = gamedatas_detail::profile.rolePatData;
  static inline auto& playerEquipmentList = gamedatas_detail::profile.playerEquipmentList;
  static inline auto& playerGems = gamedatas_detail::profile.playerGems;
  static inline auto& playerAchievStatus = gamedatas_detail::profile.playerAchievStatus;
  static inline auto& playerTuJian = gamedatas_detail::profile.playerTuJian;
  static inline auto& matchShengYuCiShu = gamedatas_detail::profile.matchShengYuCiShu;
  static inline auto& lastRecoveryTiLiDateTime = gamedatas_detail::profile.lastRecoveryTiLiDateTime;
  static inline auto& lastRecoveryMatchShengYuCiShuDateTime =
      gamedatas_detail::profile.lastRecoveryMatchShengYuCiShuDateTime;
  static inline auto& lastAdAddFreeRecastDateTime = gamedatas_detail::profile.lastAdAddFreeRecastDateTime;
  static inline auto& trialMaxRound = gamedatas_detail::profile.trialMaxRound;
  static inline auto& yiQianDaoDate = gamedatas_detail::profile.yiQianDaoDate;
  static inline auto& yiLingQuLiBaoIdList = gamedatas_detail::profile.yiLingQuLiBaoIdList;
  static inline auto& playerCountryId = gamedatas_detail::profile.playerCountryId;
  static inline auto& nickName = gamedatas_detail::profile.nickName;
  static inline auto& settingData = gamedatas_detail::profile.settingData;
  static inline auto& currentZhiDao = gamedatas_detail::profile.currentZhiDao;
  static inline auto& localPlayerDataVersion = gamedatas_detail::profile.localPlayerDataVersion;
  static inline auto& firstOpenDateTime = gamedatas_detail::profile.firstOpenDateTime;
  static inline auto& userId = gamedatas_detail::profile.userId;
  static inline auto& serverDateTime = gamedatas_detail::profile.serverDateTime;
  static inline auto& startUpTime = gamedatas_detail::profile.startUpTime;
  static inline auto& serverConfigData = gamedatas_detail::profile.serverConfigData;
  // Damaged values found by the last ReadPlayerDatas, for the one-time notice to the player.
  static inline auto& damagedSaveItems = gamedatas_detail::profile.damagedSaveItems;
  static inline auto& keptAsideStoreFile = gamedatas_detail::profile.keptAsideStoreFile;

  // [SECTION] Texts the core shows but does not own
  // The localized texts live above the core; the game (and tests) install them once. Not
  // touched by ResetAll: they are wiring, not state.
  static inline auto& coreTexts = gamedatas_detail::coreTexts;

  // [SECTION] The store
  // The preferences store every Read/Save goes through. The game opens the SQLite store in
  // the data folder; tests attach a memory store or one in a temporary folder.
  static void AttachStore(std::shared_ptr<engine::PrefsStore> store);
  static engine::PrefsStore& Store();
  static bool HasStore();
  // Opens the player's store in the data folder (RINGFALL_DATA_DIR, else
  // $XDG_DATA_HOME/ringfall, else ~/.local/share/ringfall) and attaches it. A file that could
  // not be opened as a store was renamed aside and a fresh one made: `keptAsideFile` says
  // where, so the game can tell the player. False with `error` when no store could be made.
  static bool OpenPlayerStore(std::string* error, std::string* keptAsideFile = nullptr);

  // Puts tables, profile, store, clock and random source back to their start values.
  static void ResetAll();

  // [SECTION] Loading the tables
  // Reads the settings, then every table in order, then the word list; on success the new
  // tables replace the old ones at once and the compliance identity is made sure of. On any
  // fault nothing changes and `error` names the table, line and column (or says the game data
  // is damaged when the digest does not match).
  static bool LoadGameDatas(std::string* error);
  static std::string GetPingBiCi(const std::string& checkString);
  // The compliance identity: read from "userIdentifierKey", or made and stored once.
  static void EnsureComplianceIdentity();

  // [SECTION] Reading and saving the profile
  static std::string ReadPlayerDatas();
  // A stored value that cannot be read: the raw value is kept aside in the store (once), the
  // item is listed in damagedSaveItems for the one-time notice, and the error log says which
  // key and why. The caller then gives the item its value for a missing key.
  static void ReportDamagedSave(const char* item, const std::string& key, const std::string& raw,
                                const std::string& why);

  static void ReadPlayerCountry();
  static bool SavePlayerCountry();
  static void ReadNickName();
  static bool SaveNickName();
  static void ReadPlayerEquipments();
  static bool SavePlayerEquipments();
  static void ReadEquipmentSoul();
  static bool SaveEquipmentSoul();
  static void ReadRolePatData();
  static bool SaveRolePatData();
  static void ReadPassGameLevel();
  static bool SavePassGameLevel();
  static void ReadPlayerGold();
  static bool SavePlayerGold();
  static void ReadPlayerTalentLevel();
  static bool SavePlayerTalentLevel();
  static void ReadAchievStatus();
  static bool SaveAchievStatus();
  static void ReadFreeRecastCount();
  static bool SaveFreeRecastCount();
  static void ReadLastAdAddFreeRecastDateTime();
  static bool SaveLastAdAddFreeRecastDateTime();
  static void ReadPlayerTiLi();
  static bool SavePlayerTiLi();
  static void ReadLastRecoveryTiLiDateTime();
  static bool SaveLastRecoveryTiLiDateTime();
  static void ReadMatchShengYuCiShu();
  static bool SaveMatchShengYuCiShu();
  static void ReadLastRecoveryMatchShengYuCiShuDateTime();
  static bool SaveLastRecoveryMatchShengYuCiShuDateTime();
  static void ReadTuJianDatas();
  static bool SaveTuJianDatas();
  static void ReadYiLingQuLiBaoIdList();
  static bool SaveYiLingQuLiBaoIdList();
  static void ReadYiQianDaoDate();
  static bool SaveYiQianDaoDate();
  static void ReadPlayerGemsData();
  static bool SavePlayerGemsData();
  static void ReadTrialMaxRound();
  static bool SaveTrialMaxRound();
  static void ReadCurrentZhiDao();
  static bool SaveCurrentZhiDao();
  static void ReadSettingData();
  static bool SaveSettingData();
  static void ReadIsCheat();
  // The saved trial run; defined with the battle state (battle/TrialSave.h), so callers
  // link the rules library.
  static bool SaveTrialZhanDouDatas(const TrialZhanDouDatas* trial);
  static std::unique_ptr<TrialZhanDouDatas> ReadTrialZhanDouDatas();
  static std::string ReadYiLingQuRankRewardDateTime();
  static bool SaveYiLingQuRankRewardDateTime(const std::string& ds);
  static bool GetIsFirstOpen();
  static bool SaveNotFirstOpen();
  static void ReadFirstOpenDateTime();
  static void ReadPlayerDataVersion();
  // Brings an older save up to the current layout and stamps it; the text for the player.
  static std::string SavePlayerDataVersion();
  // Called after each migration step with its name ("achievements", "souls", "gems"); tests
  // use it to kill the game in the middle of a migration.
  static inline std::function<void(const char*)> migrationStepHook;

  // [SECTION] The game clock
  // "now": the server time taken at start-up advanced by the platform's elapsed counter.
  static DateTime GetDateTimeNow();
  // Whole seconds of the platform's elapsed-time counter. Until the platform services exist
  // this is a seam: the game sets it at start-up, tests and headless runs set their own.
  static void SetElapsedSecondsSource(std::function<std::int64_t()> source);
  static std::int64_t ElapsedSeconds();
  // Takes `now` as the server time at the current elapsed count (what the server-time fetch does).
  static void SetServerDateTime(DateTime now);

  // The anti-cheat flag (IsCheatKey present).
  static inline auto& isCheat = gamedatas_detail::profile.isCheat;
};
