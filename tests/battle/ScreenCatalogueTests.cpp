// Every screen of the `--screen` catalogue in English, Simplified and Traditional Chinese, on
// a well-advanced equipped player, drawn by the headless look itself: each compared with its
// stored picture (tests/fixtures/catalogue/<name>_<lang>.png; RINGFALL_UPDATE_SCREENSHOTS=1
// rewrites them, look at each before keeping it), and each of its texts checked: none cut or
// running past its box, none drawn over another, none left in English on a Chinese screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ShownTexts.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Renderer.h"
#include "platform/app/GameRuntime.h"
#include "platform/app/ScreenCatalogue.h"
#include "support/ProfileFixtures.h"
#include "support/TestEnv.h"

namespace {

struct Language {
  const char* name;  // as --lang takes it
  int code;          // as the settings keep it
};

std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
  std::string s = info.param.name;
  std::erase(s, '-');
  return s;
}

// Every screen name with the argument that shows it best on the equipped player: the level it
// plays next, its legendary weapon (enhanced, recharged, three gems in four holes), and each
// step of the tutorial, as each is a screen of its own.
std::vector<std::string> CatalogueNames() {
  std::vector<std::string> names;
  for (const ringfall::ScreenEntry& e : ringfall::ScreenCatalogue()) {
    const std::string name = e.name;
    if (!*e.argument) {
      names.push_back(name);
    } else if (name == "tutorial") {
      for (int step = 1; step <= 11; ++step) names.push_back(name + ":" + std::to_string(step));
    } else if (name == "start-level") {
      names.push_back(name + ":152");
    } else {
      names.push_back(name + ":0");
    }
  }
  return names;
}

// The picture's file name: the screen's name with its colon as a dash.
std::string FixtureName(std::string screen, const std::string& language) {
  std::replace(screen.begin(), screen.end(), ':', '-');
  return screen + "_" + language;
}

// Shown as they are in every language.
const shown::Allowed& Allowed() {
  static const shown::Allowed allowed = [] {
    shown::Allowed a;
    a.words = {
        // The sample data's player names (the look's rankings and nickname).
        "Lanternfish", "Mira", "Quell", "Kestrel", "Dune", "Walker", "Oaken", "Night", "Heron", "Bramble", "Pip",
        "Velvet", "Storm", "Tamsin", "Ardent", "Ash", "Ringfall", "Rookie",
        // The sample pet's name and the shipped reference opponent's nickname.
        "Biscuit", "Bot",
        // The label of the player's identity, and the time zone of the daily resets.
        "UID", "UTC",
    };
    // The skill cards of the selection show the first lines of a skill's text; its detail
    // window shows the whole.
    a.cut = {"Canvas/SelectSkillPanel/Root/BoxGrid/PreSelectSkillItem/ScrollView/Content/SkillText"};
    return a;
  }();
  return allowed;
}

class ScreenCatalogue : public ::testing::TestWithParam<Language> {
 protected:
  ScreenCatalogue() : dir("catalogue") {
    const char* old = std::getenv("RINGFALL_DATA_DIR");
    oldDataDir = old ? old : "";
    ::setenv("RINGFALL_DATA_DIR", dir.path().c_str(), 1);
    // The profile's clock: its hunt is five hours in whenever the test runs.
    ::setenv("RINGFALL_NOW", "2026/03/14 12:00:00", 1);
  }
  ~ScreenCatalogue() override {
    ::setenv("RINGFALL_DATA_DIR", oldDataDir.c_str(), 1);
    ::unsetenv("RINGFALL_NOW");
    GameDatas::ResetAll();
  }
  // The equipped player written through the store the look opens, with the build's own keys.
  void WriteEquippedProfile() {
    testenv::ResetGame();
    std::string error;
    ASSERT_TRUE(BuildSettings::Load(&error)) << error;
    ASSERT_TRUE(GameDatas::OpenPlayerStore(&error)) << error;
    testenv::LoadShippedTables();
    GameDatas::ReadPlayerDatas();  // a new player's save, as the first start makes it
    testenv::MakeEquippedProfile();
    GameDatas::ResetAll();
  }

  testenv::TempDir dir;
  std::string oldDataDir;
};

TEST_P(ScreenCatalogue, EveryScreenLooksAsStoredAndItsTextsFit) {
  ASSERT_NO_FATAL_FAILURE(WriteEquippedProfile());
  const Language language = GetParam();
  const bool chinese = language.code != 10;
  const std::map<std::string, std::string> english = chinese ? shown::EnglishTexts() : std::map<std::string, std::string>{};
  ASSERT_TRUE(!chinese || !english.empty());

  for (const std::string& screen : CatalogueNames()) {
    SCOPED_TRACE(screen + " in " + language.name);
    ringfall::ScreenLookOptions look;
    look.screen = screen;
    look.language = language.name;
    look.width = 360;
    look.height = 640;
    bool inspected = false;
    look.inspect = [&](const ringfall::ScreenLookView& view) {
      inspected = true;
      engine::Image shot;
      ASSERT_TRUE(view.renderer.ReadPixels(shot));
      // As the other screenshot tests: a font update may move a few antialiased pixels.
      engine::CompareOptions options;
      options.channelTolerance = 2;
      options.maxDifferingShare = 0.003;
      const auto r = engine::CompareWithStored(
          shot, std::string(RINGFALL_CATALOGUE_FIXTURES_DIR) + "/" + FixtureName(screen, language.name) + ".png",
          RINGFALL_TEST_OUTPUT_DIR, options);
      EXPECT_TRUE(r.match) << r.message;
      for (const std::string& fault : shown::FindFaults(shown::CollectShownTexts(view.ui), english, Allowed()))
        ADD_FAILURE() << screen << " (" << language.name << "): " << fault;
    };
    const ringfall::ScreenLookResult r = ringfall::RunScreenLook(look);
    EXPECT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
    EXPECT_TRUE(inspected);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenCatalogue,
                         ::testing::Values(Language{"en", 10}, Language{"zh-Hans", 40}, Language{"zh-Hant", 41}),
                         LanguageName);

}  // namespace
