/*
 * Answers from the environment, the machine id files and the system clock. Language and identifier
 * lookups try their sources in order and end in a fixed fallback, so neither fails.
 */
#include "platform/DeviceInfo.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

int DeviceInfo::LanguageFromLocale(const std::string& locale) {
  // A search limited to position 0 is a prefix test.
  if (locale.rfind("zh", 0) != 0) return 10;
  // "zh_Hant_SG" matches on "Hant" and gives 41; "zh_CN.UTF-8" matches none and gives 40.
  for (const char* traditional : {"zh_TW", "zh_HK", "zh_MO", "zh-TW", "zh-HK", "zh-MO", "Hant"})
    if (locale.find(traditional) != std::string::npos) return 41;
  return 40;
}

int DeviceInfo::GetDeviceLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      std::string locale = v;
      // LANGUAGE may list several, "zh_TW:en"; the first one is the preference.
      if (auto colon = locale.find(':'); colon != std::string::npos) locale.resize(colon);
      // Tested after the cut, since ":en" becomes empty. With LC_ALL=C and LANG=zh_CN.UTF-8, the
      // loop moves on and returns 40.
      if (locale == "C" || locale == "POSIX" || locale.empty()) continue;
      return LanguageFromLocale(locale);
    }
  }
  return 10;
}

std::string DeviceInfo::GetDeviceUniqueIdentifier() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    // Extraction stops at whitespace, leaving out the newline; a missing file fails here and the
    // next is tried.
    if (in >> id && !id.empty()) return id;
  }
  return "unknown-device";
}

std::string DeviceInfo::GetAppVersion() { return "0.1.0"; }

DateTime DeviceInfo::LocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm counts years from 1900 and months from 0.
  return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec)
      .AddSeconds(static_cast<double>(ms) / 1000.0);
}
