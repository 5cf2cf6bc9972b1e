// Per-build settings: the codec key, the equipment stamp's salt, the distribution channel and
// the other values that differ between builds. Read at start-up from
// assets/config/build-settings.json; every value can be overridden by an environment
// variable RINGFALL_<NAME_IN_UPPER_SNAKE_CASE> (cryptKey -> RINGFALL_CRYPT_KEY) for tests and
// servers. Values are never logged.
#pragma once

#include <filesystem>
#include <string>

struct BuildSettings {
  std::string cryptKey;        // 16 printable ASCII characters: the scrambled-number key
  std::string saveDataMd5Key;  // 9 ASCII characters: salt of the equipment save stamp
  int channelId = 0;           // enChannelId
  std::string serverBaseUrl;   // the game server, ending in "/"
  std::string requestSignKey;  // signs requests to the game server
  std::string storePageUrl;    // opened by the update prompt
  // The start-up check: two addresses that prove the network works, and the public time
  // service (its XML form). By default all three are our own server.
  std::string networkProbeUrlA;
  std::string networkProbeUrlB;
  std::string timeServiceUrl;
  std::string storeClientId;
  std::string storeClientToken;
  std::string analyticsAppId;
  std::string adAppId;
  std::string adRewardUnitId;
  std::string playerChatGroup;  // the players' chat group number shown in one message

  // Loads `file` (default: <assets>/config/build-settings.json), applies the environment and
  // checks the values. On success the settings become current (Get) and the codec keys are
  // set. False with a message that names the file and the setting (never its value).
  static bool Load(std::string* error, const std::filesystem::path& file = {});
  static const BuildSettings& Get();
  // For tests: make `s` current (and set the codec keys) without a file.
  static void Set(const BuildSettings& s);
  // Back to empty settings.
  static void Reset();
};
