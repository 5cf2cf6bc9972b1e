// What a player sees after an old save is brought up to date, in the player's language.
#include <gtest/gtest.h>

#include "OldSaveWriter.h"
#include "core/GameDatas.h"
#include "core/BuildSettings.h"
#include "localization/Localization_Text.h"
#include "support/TestEnv.h"

namespace {

// Plants a save of the given edition in the store and returns the message that reading it back
// produces. The texts, chat group and language are set before ReadPlayerDatas because the message
// is composed during that read. Both tested editions share the same progress, so only the version
// decides which notices appear.
std::string MigrateEdition(int edition, int language) {
  testenv::ResetGame();
  Localization_Text::InstallCoreTexts();
  BuildSettings settings = BuildSettings::Get();
  settings.playerChatGroup = "55501";
  BuildSettings::Set(settings);
  GameDatas::settingData.language = language;
  OldSave save;
  save.version = edition;
  save.passGameLevel = 149;
  save.equipmentSoul = 1234;
  std::string error;
  EXPECT_TRUE(WriteOldSave(GameDatas::Store(), save, &error)) << error;
  return GameDatas::ReadPlayerDatas();
}

// Level 149 in the save gives 150 gems in the message, one more than the stored number.
TEST(MigrationMessages, SoulsThenGemsSeparatedByABlankLine) {
  EXPECT_EQ(MigrateEdition(3, 10),
            "The new version greatly reduces the consumption and output of equipment souls, and the old equipment "
            "souls will be settled into the new equipment souls by 50:1.\r\n\r\n"
            "The new version add gem inlaid system, according to the game level that you pass, reward you with 150 "
            "Lv.1 gems");
  const std::string cleared = MigrateEdition(2, 10);
  // rfind with start position 0 can match only at the front, so this asks whether the message
  // begins with that notice.
  EXPECT_EQ(cleared.rfind(Localization_Text::GuoJiBanTiShiText() + "\r\n\r\n", 0), 0u);
  EXPECT_NE(Localization_Text::GuoJiBanTiShiText().find("55501"), std::string::npos);
  const std::string chinese = MigrateEdition(3, 40);
  EXPECT_NE(chinese.find("150"), std::string::npos);
  // A "*" left in the text would be a marker that was never filled in.
  EXPECT_EQ(chinese.find("*"), std::string::npos);
  // The installed texts are global, so they are taken out again before other tests run.
  GameDatas::coreTexts = gamedatas_detail::CoreTexts{};
}

}  // namespace
