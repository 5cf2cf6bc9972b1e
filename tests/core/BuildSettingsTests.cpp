/*
 * Loads build settings from JSON text and checks what BuildSettings::Get returns, or which error
 * text Load gives back. Each test passes Load a path, either the project's own settings file or
 * one produced by Write in a temporary folder. The loaded settings and the environment variables
 * outlive a single test, so the fixture resets the first before each test and removes the second
 * after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "support/TestEnv.h"

namespace {

// A complete valid file: cryptKey has 16 characters and saveDataMd5Key has 9. The bad cases below
// cut exact pieces out of this text, so its quoting and spacing must stay in step with them.
const char* kGood = R"({"cryptKey":"ABCDEFGHIJKLMNOP","saveDataMd5Key":"saltsalt9","channelId":2,
  "serverBaseUrl":"http://127.0.0.1/","requestSignKey":"sign-secret","storePageUrl":"x","storeClientId":"x",
"storeClientToken":"x","analyticsAppId":"x","adAppId":"x","adRewardUnitId":"x",
  "playerChatGroup":"123","networkProbeUrlA":"http://127.0.0.1/ping","networkProbeUrlB":"http://127.0.0.1/",
  "timeServiceUrl":"http://127.0.0.1/checktime?otype=xml"})";

class BuildSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { testenv::ResetGame(); }
  // Runs even when an ASSERT ends the test early, so an override cannot reach the next test's
  // Load.
  void TearDown() override {
    unsetenv("RINGFALL_CRYPT_KEY");
    unsetenv("RINGFALL_CHANNEL_ID");
  }
  std::filesystem::path Write(const std::string& text) {
    const auto file = dir_.path() / "build-settings.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before Load
    // opens the file. Truncation lets the loop below reuse one file name.
    std::ofstream(file, std::ios::trunc) << text;
    return file;
  }
  testenv::TempDir dir_{"settings"};
};

TEST_F(BuildSettingsTest, ShippedSettingsLoad) {
  std::string error;
  ASSERT_TRUE(BuildSettings::Load(&error, testenv::SourceAssetsDir() / "config/build-settings.json")) << error;
  EXPECT_EQ(BuildSettings::Get().cryptKey.size(), 16u);
  EXPECT_EQ(BuildSettings::Get().saveDataMd5Key.size(), 9u);
}

TEST_F(BuildSettingsTest, EnvironmentOverridesAndTheCodecFollows) {
  // Overrides must be set before Load. The file says channel 2 and another key, so 9 and this key
  // can only come from the environment.
  setenv("RINGFALL_CRYPT_KEY", "ZYXWVUTSRQPONMLK", 1);
  setenv("RINGFALL_CHANNEL_ID", "9", 1);
  std::string error;
  ASSERT_TRUE(BuildSettings::Load(&error, Write(kGood))) << error;
  EXPECT_EQ(BuildSettings::Get().cryptKey, "ZYXWVUTSRQPONMLK");
  EXPECT_EQ(BuildSettings::Get().channelId, 9);
  // EnCrypt is given no key, so decrypting with the override shows that it uses the loaded one.
  EXPECT_EQ(quill::DeCrypt(CommonDefine::EnCrypt("17"), "ZYXWVUTSRQPONMLK"), "17");
}

// A bad setting is named, and its value (it may be a secret) never appears in the message.
TEST_F(BuildSettingsTest, BadSettingsAreNamedNotShown) {
  struct Case {
    std::string from, to, expected;
  };
  // The first two values have 14 and 12 characters and contain SECRET, which must not show up in
  // the error. The last row also removes the comma, so the JSON stays valid and only the key is
  // absent.
  const Case cases[] = {
      {"\"ABCDEFGHIJKLMNOP\"", "\"SHORTKEYSECRET\"", "cryptKey must be 16"},
      {"\"saltsalt9\"", "\"saltSECRET10\"", "saveDataMd5Key must be 9"},
      {"\"channelId\":2", "\"channelId\":\"two\"", "channelId"},
      {"\"requestSignKey\":\"sign-secret\",", "", "\"requestSignKey\" is missing"},
  };
  for (const Case& c : cases) {
    std::string text = kGood;
    // If the piece to replace is not in kGood, find gives npos and replace throws, so a row that
    // no longer fits cannot pass unnoticed.
    text.replace(text.find(c.from), c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(BuildSettings::Load(&error, Write(text))) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(BuildSettings::Load(&error, dir_.path() / "absent.json"));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  EXPECT_FALSE(BuildSettings::Load(&error, Write("{not json")));
}

}  // namespace
