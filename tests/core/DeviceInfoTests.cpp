/*
 * Checks which language number a locale gives: 41 for Taiwan, Hong Kong, Macau and Hant, 40 for
 * other Chinese, 10 for English, German and empty text.
 */
#include <gtest/gtest.h>

#include "platform/DeviceInfo.h"

TEST(DeviceInfo, LocaleToLanguage) {
  struct Case {
    const char* locale;
    int language;
  };
  const Case cases[] = {{"zh_CN.UTF-8", 40}, {"zh_SG", 40}, {"zh", 40},          {"zh_TW.UTF-8", 41},
                        {"zh_HK.UTF-8", 41}, {"zh_MO", 41}, {"zh-Hant-TW", 41}, {"en_US.UTF-8", 10},
                        {"de_DE", 10},       {"", 10}};
  for (const Case& c : cases) EXPECT_EQ(DeviceInfo::LanguageFromLocale(c.locale), c.language) << c.locale;
}
