// The names of the save store's keys: each is the MD5 text of a fixed name. Progress keys
// append DeleteSaveVersion before hashing, so a new value of it starts all progress afresh
// while settings, the data version, first-open items, the tutorial step and the country stay.
#pragma once

#include <string>
#include <string_view>

// Each key is hashed once, during static initialisation, and then reused as a constant string. The
// quoted text decides the key, not the member's name: changing the text, or moving a key between
// the two groups, changes the hash, and values saved under the former key are no longer found.
class SaveKeys {
 public:
  // Going from 2 to 3 turns the hashed text "PlayerGoldKey2" into "PlayerGoldKey3". Nothing here
  // deletes the old entries; they are just no longer looked up. Being constexpr, the number is set
  // before any key below is built.
  static constexpr int DeleteSaveVersion = 2;

  static std::string PlainKey(std::string_view name);
  // The digits follow the name without a separator, so a plain name must not equal a progress name
  // plus the version: PlainKey("A2") and ProgressKey("A") would be the same key.
  static std::string ProgressKey(std::string_view name);

  // Hashed without DeleteSaveVersion.
  static inline const std::string SettingDataKey = PlainKey("SettingDataKey");
  static inline const std::string LocalPlayerDataVersionKey = PlainKey("LocalPlayerDataVersionKey");
  static inline const std::string IsFirstOpenKey = PlainKey("IsFirstOpenKey");
  static inline const std::string CurrentZhiDaoKey = PlainKey("CurrentZhiDaoKey");
  static inline const std::string FirstOpenDateTimeKey = PlainKey("FirstOpenDateTimeKey");
  static inline const std::string PlayerCountryIdKey = PlainKey("PlayerCountryIdKey");
  // As a plain key, it still finds its stored value after progress has been started afresh.
  static inline const std::string IsCheatKey = PlainKey("IsCheatKey");

  // Hashed with DeleteSaveVersion appended.
  static inline const std::string PlayerEquipmentKey = ProgressKey("PlayerEquipmentKey");
  static inline const std::string EquipmentSoulKey = ProgressKey("EquipmentSoulKey");
  static inline const std::string RolePatDataKey = ProgressKey("RolePatDataKey");
  static inline const std::string PassGameLevelKey = ProgressKey("PassGameLevelKey");
  static inline const std::string PlayerGoldKey = ProgressKey("PlayerGoldKey");
  static inline const std::string PlayerTalentLevelKey = ProgressKey("PlayerTalentLevelKey");
  static inline const std::string AchievStatusKey = ProgressKey("AchievStatusKey");
  static inline const std::string FreeRecastCountKey = ProgressKey("FreeRecastCountKey");
  static inline const std::string LastAdAddFreeRecastDateTimeKey = ProgressKey("LastAdAddFreeRecastDateTimeKey");
  static inline const std::string PlayerTiLiKey = ProgressKey("PlayerTiLiKey");
  // Shares the version with PlayerTiLiKey, so the counter and its recovery time are dropped
  // together, never one without the other.
  static inline const std::string LastRecoveryTiLiDateTimeKey = ProgressKey("LastRecoveryTiLiDateTimeKey");
  static inline const std::string MatchShengYuCiShuKey = ProgressKey("MatchShengYuCiShuKey");
  static inline const std::string LastRecoveryMatchShengYuCiShuDateTimeKey =
      ProgressKey("LastRecoveryMatchShengYuCiShuDateTimeKey");
  static inline const std::string NickNameKey = ProgressKey("NickNameKey");
  static inline const std::string TuJianDatasKey = ProgressKey("TuJianDatasKey");
  static inline const std::string YiLingQuLiBaoKey = ProgressKey("YiLingQuLiBaoKey");
  static inline const std::string YiLingQuRankRewardDateTimeKey = ProgressKey("YiLingQuRankRewardDateTimeKey");
  static inline const std::string QianDaoKey = ProgressKey("QianDaoKey");
  static inline const std::string PlayerGemsKey = ProgressKey("PlayerGemsKey");
  static inline const std::string TrialZhanDouDatasKey = ProgressKey("TrialZhanDouDatasKey");
  static inline const std::string TrialMaxRoundKey = ProgressKey("TrialMaxRoundKey");
};
