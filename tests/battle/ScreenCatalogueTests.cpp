// Every screen of the `--screen` catalogue in English, Simplified and Traditional Chinese, on
// a well-advanced equipped player, drawn by the headless look itself: each compared with its
// stored picture (tests/fixtures/catalogue/<name>_<lang>.png; RINGFALL_UPDATE_SCREENSHOTS=1
// rewrites them, look at each before keeping it), and each of its texts checked: none cut or
// running past its box, none drawn over another, none left in English on a Chinese screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "ShownTexts.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "platform/app/GameRuntime.h"
#include "platform/app/ScreenCatalogue.h"
#include "support/ProfileFixtures.h"
#include "support/TestEnv.h"

namespace {

struct Language {
  const char* name;  // as --lang takes it
  int code;          // as the settings keep it
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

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

// The picture's file name: the screen's name with its colon as a dash. The tutorial without a
// step is its first step, and must look as that one's picture.
std::string FixtureName(std::string screen, const std::string& language) {
  if (screen == "tutorial") screen = "tutorial:1";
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
    // A player who has played has an identity. The game makes one from the device and the
    // clock, so the screens that show it would differ from run to run: this one is fixed.
    ASSERT_TRUE(GameDatas::Store().SetString("UserIdKey5-1", "5F0C3E1A9D2B7C4F8A0E3D6B9C2F5A81"));
    GameDatas::ResetAll();
  }

  testenv::TempDir dir;
  std::string oldDataDir;
};

TEST_P(ScreenCatalogue, EveryScreenLooksAsStoredAndItsTextsFit) {
  ASSERT_NO_FATAL_FAILURE(WriteEquippedProfile());
  const Language language = GetParam();
  const bool chinese = language.code != 10;
  const std::map<std::string, std::string> english = chinese ? shown::EnglishTexts(language.name) : std::map<std::string, std::string>{};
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
      for (const std::string& fault : shown::FindFaults(shown::CollectShownTexts(view.ui),
                                                         chinese ? shown::ScreenLanguage::Chinese : shown::ScreenLanguage::English,
                                                         english, Allowed()))
        ADD_FAILURE() << screen << " (" << language.name << "): " << fault;
    };
    const ringfall::ScreenLookResult r = ringfall::RunScreenLook(look);
    EXPECT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
    EXPECT_TRUE(inspected);
  }
}

// [SECTION] The longest texts of each language

enum class Varies { SkillName, EquipmentName, CountryName, PlayerName, PetName, Number };

// What a widget may show in the shown text's place: every name of the table in this run's
// language, or the longest a player may type (names take any script, so both the widest Latin
// and the widest Chinese letters), or the largest count the save holds.
std::vector<std::string> Candidates(Varies what) {
  std::vector<std::string> out;
  auto repeated = [](const std::string& letter, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += letter;
    return s;
  };
  switch (what) {
    case Varies::SkillName:
      for (const auto& [id, skill] : GameDatas::gameSkillDatas) out.push_back(skill.skillName);
      break;
    case Varies::EquipmentName:
      for (const auto& [id, piece] : GameDatas::equipmentDatas) out.push_back(piece.equipmentName);
      break;
    case Varies::CountryName:
      for (const auto& [id, name] : GameDatas::countryNameDatas) out.push_back(name);
      break;
    case Varies::PlayerName:  // the nickname box takes 15 letters
      out = {repeated("W", 15), repeated("國", 15)};
      break;
    case Varies::PetName:  // the pet's name box takes 10
      out = {repeated("W", 10), repeated("國", 10)};
      break;
    case Varies::Number:
      out = {"2,147,483,647"};
      break;
  }
  return out;
}

struct VaryingText {
  const char* screen;
  const char* path;
  Varies what;
  const char* sample;  // the part of the shown text that varies: "" a name of the table, null all of it
};

// The widgets that show a name or a count of varying length, each on a screen that shows it.
constexpr VaryingText kVaryingTexts[] = {
    {"skill-select", "Canvas/SelectSkillPanel/Root/BoxGrid/PreSelectSkillItem/SkillName", Varies::SkillName, ""},
    {"skill-info", "Canvas/SkillInfoPanel/Box1/SkillNameText", Varies::SkillName, ""},
    {"hud", "Canvas/GamePanel/SkillBar/Pos0/PreEquipSkillItem/SkillNameText", Varies::SkillName, ""},
    {"game-over-won", "Canvas/GameOverPanel/Box/Damages/Viewport/Content/SkillNameValueText", Varies::SkillName, ""},
    {"codex", "Canvas/TuJianPanel/ListPanel/Viewport/Content/PreTuJianItem/NamePlate/SkillNameText", Varies::SkillName, ""},
    {"equipment:power", "Canvas/EquipmentPanel/Boxes/SkillPowerBox/Viewport/Content/PreSkillPowerItem/SkillNameText",
     Varies::SkillName, ""},
    {"equipment", "Canvas/EquipmentPanel/Worn/Slot2/PreEquipmentItem/Body/ExtraBonusText", Varies::SkillName, ""},
    {"pet", "Canvas/PatPanel/PatRoot/BonusBox/PatExtBonusText", Varies::SkillName, ""},
    {"equipment", "Canvas/EquipmentPanel/Worn/Slot0/PreEquipmentItem/Body/EquipmentNameText", Varies::EquipmentName, ""},
    {"equipment-info:0", "Canvas/EquipmentInfoPanel/EquipmentPosition/PreEquipmentItem/Body/EquipmentNameText",
     Varies::EquipmentName, ""},
    {"rank:national", "Canvas/RankPanel/Window/ListBox/Viewport/Content/PreRankItem/NameText", Varies::CountryName, ""},
    {"country", "Canvas/SelectShengFenPanel/Window/CountryDropdown/Label", Varies::CountryName, ""},
    {"rank", "Canvas/RankPanel/Window/SelfRank/PreRankItem/NameText", Varies::PlayerName, nullptr},
    {"match", "Canvas/MatchPanel/Top/ChangeNickNameButton/NickNameText", Varies::PlayerName, "Ringfall"},
    {"match-start", "Canvas/StartMatchPanel/Competitor/NickNameText", Varies::PlayerName, "Bot"},
    {"pet", "Canvas/PatPanel/PatRoot/NameRow/PatNameText", Varies::PetName, "Biscuit"},
    {"talent", "Canvas/TalentPanel/Top/GoldBox/PlayerGoldText", Varies::Number, "4,620"},
    {"equipment", "Canvas/EquipmentPanel/Top/SoulBox/EquipmentSoulText", Varies::Number, "12,800"},
};

// The longest of the table's names that the text shows.
std::string NameShownIn(const std::string& text, const std::vector<std::string>& names) {
  std::string found;
  for (const std::string& n : names)
    if (!n.empty() && n.size() > found.size() && text.find(n) != std::string::npos) found = n;
  return found;
}

TEST_P(ScreenCatalogue, TheLongestNamesAndNumbersOfTheLanguageFitTheirWidgets) {
  ASSERT_NO_FATAL_FAILURE(WriteEquippedProfile());
  const Language language = GetParam();
  for (const VaryingText& row : kVaryingTexts) {
    SCOPED_TRACE(std::string(row.screen) + " " + row.path + " in " + language.name);
    ringfall::ScreenLookOptions look;
    look.screen = row.screen;
    look.language = language.name;
    look.width = 360;
    look.height = 640;
    bool found = false;
    look.inspect = [&](const ringfall::ScreenLookView& view) {
      std::vector<shown::ShownText> texts = shown::CollectShownTexts(view.ui);
      const auto at = std::find_if(texts.begin(), texts.end(), [&](const shown::ShownText& t) { return t.path == row.path; });
      if (at == texts.end()) return;
      engine::ui::UIText& widget = *at->element;
      const std::string shownText = widget.text;
      const std::vector<std::string> candidates = Candidates(row.what);
      const std::string sample = !row.sample ? shownText : *row.sample ? std::string(row.sample) : NameShownIn(shownText, candidates);
      const std::size_t place = sample.empty() ? std::string::npos : shownText.find(sample);
      ASSERT_NE(place, std::string::npos) << "\"" << shownText << "\" shows none of the names";
      found = true;
      // The widest in this widget's own font and size, then the whole screen drawn with it.
      std::string widest;
      float widestWidth = -1;
      for (const std::string& c : candidates) {
        widget.text = std::string(shownText).replace(place, sample.size(), c);
        if (const float w = widget.PreferredWidth(); w > widestWidth) {
          widestWidth = w;
          widest = widget.text;
        }
      }
      widget.text = widest;
      // Sizes that follow the text settle in the first pass, the rows around them in the next.
      view.ui.UpdateLayout();
      view.renderer.Clear(engine::Color::Black());
      view.ui.Draw();
      for (const std::string& fault : shown::FindFaults(shown::CollectShownTexts(view.ui), shown::ScreenLanguage::Unchecked, {}, Allowed()))
        if (fault.find(row.path) != std::string::npos) ADD_FAILURE() << fault;
    };
    const ringfall::ScreenLookResult r = ringfall::RunScreenLook(look);
    EXPECT_EQ(r.exitCode, ringfall::kExitDone) << r.message;
    EXPECT_TRUE(found) << "the screen shows no " << row.path;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenCatalogue,
                         ::testing::Values(Language{"en", 10}, Language{"zh-Hans", 40}, Language{"zh-Hant", 41}),
                         LanguageName);

}  // namespace
