// The words the battle, settings and dialog screens show come from the text table, in the
// player's language: a layout holds no word of its own, only keys and placeholders (numbers
// and signs that the screen's code replaces).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/Paths.h"

namespace {

// Letters of any script: ASCII letters, or any character outside ASCII that is not a sign the
// screens draw as a picture (stars, arrows).
bool HasWords(const std::string& value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c == 0xE2) {  // U+2000..U+2FFF: punctuation, arrows, shapes, stars
      i += 2;
      continue;
    }
    if (c >= 0xC0) return true;
  }
  return false;
}

TEST(LayoutWords, BattleSettingsAndDialogLayoutsTakeTheirWordsFromTheTextTable) {
  const std::filesystem::path ui = engine::AssetsDir() / "ui";
  const std::regex valueField(R"re("value"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  int files = 0;
  for (const char* folder : {"battle", "settings", "dialogs"}) {
    for (const auto& entry : std::filesystem::directory_iterator(ui / folder)) {
      if (entry.path().extension() != ".json") continue;
      ++files;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (auto it = std::sregex_iterator(s.begin(), s.end(), valueField); it != std::sregex_iterator(); ++it) {
        const std::string value = (*it)[1];
        // \u escapes are signs written out (the play arrow); anything else is a word.
        EXPECT_FALSE(HasWords(value) && value.rfind("\\u", 0) != 0)
            << entry.path().filename() << ": \"" << value << "\" is shown as written in every language";
      }
    }
  }
  EXPECT_GE(files, 8);
}

TEST(LayoutWords, TheCheckTellsWordsFromPlaceholders) {
  const std::pair<const char*, bool> cases[] = {
      {"HP", true}, {"BOSS", true}, {"UID: ", true}, {"生命", true}, {"0", false}, {"1/10", false},
      {"00:00:00", false}, {"+8", false}, {"!", false}, {"★", false}, {"▶", false}, {"", false},
  };
  for (const auto& [value, words] : cases) EXPECT_EQ(HasWords(value), words) << value;
}

// The battle's one currency has one picture: the counter on the HUD, the coins flying to it
// and every price show the same coin.
TEST(LayoutWords, EveryCoinOfTheBattleScreensIsTheOneCoinPicture) {
  const std::regex coinTexture(R"re("texture"\s*:\s*"([^"]*coin[^"]*)")re", std::regex::icase);
  int coins = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine::AssetsDir() / "ui" / "battle")) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), coinTexture); it != std::sregex_iterator(); ++it) {
      ++coins;
      EXPECT_EQ((*it)[1], "Currency/coin") << entry.path().filename();
    }
  }
  EXPECT_GE(coins, 4);
}

}  // namespace
