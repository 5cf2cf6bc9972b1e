// What the game asks of the device: its language, a stable identifier, the app version and
// the local wall-clock time (used only to make identities unique, never by rules).
#pragma once

#include <string>

#include "core/DateTime.h"

class DeviceInfo {
 public:
  // The engine's system-language number of the desktop's locale (LANGUAGE, LC_ALL,
  // LC_MESSAGES, LANG): zh_TW/zh_HK/zh_MO/zh_Hant -> 41 (Traditional Chinese), other zh -> 40
  // (Simplified Chinese), anything else -> 10 (English).
  static int GetDeviceLanguage();
  // Maps a locale text such as "zh_TW.UTF-8" to the language number above.
  static int LanguageFromLocale(const std::string& locale);
  // The machine's identifier (/etc/machine-id), never sent anywhere unhashed.
  static std::string GetDeviceUniqueIdentifier();
  static std::string GetAppVersion();
  static DateTime LocalNow();
};
