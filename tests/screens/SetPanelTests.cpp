// The settings and pause screen driven through its widgets on a headless engine, and drawn
// offscreen in both forms and two languages (tests/fixtures/screens/set_panel_*.png;
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before keeping it).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/audio/SilentAudio.h"
#include "engine/sdl/SdlText.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "ScreensWorld.h"
#include "TextContrast.h"

namespace {

using engine::ui::Find;

// Each test gets its own engine, sound controller and panel, and starts with the panel built but
// not yet shown by the test. Presses go through the real widgets. Results are read from three
// places: the game's settings in memory, the store, and the audio request log.
class SetPanelTest : public screenstest::ScreensWorld {
 protected:
  SetPanelTest() : audio(false) {
    sound = &engine.scene().Create("Sound").AddComponent<SoundController>(audio);
    panel = SetPanel::Create(*ui, {});
  }
  // The hook is static and outlives the fixture. The gift test installs a lambda that captures a
  // local counter by reference, so a hook left behind would let a later test call into a dead
  // stack frame.
  ~SetPanelTest() override { SetPanel::oldPlayerGiftHook = nullptr; }

  // Paths are relative to the panel's own object, so "Box/PlayButton" resolves without knowing
  // where the panel hangs in the scene. A path that finds nothing is printed with the failure.
  engine::GameObject& Element(const std::string& path) {
    engine::GameObject* o = Find(panel->gameObject(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool Shown(const std::string& path) { return Element(path).activeInHierarchy(); }
  std::string Text(const std::string& path) { return Element(path).GetComponent<engine::ui::UIText>()->text; }
  // Counts from the start of the test, because the log is not cleared here. Tests that care about
  // one action take the count before it and compare the difference.
  int ButtonSounds() const {
    int n = 0;
    for (const auto& r : audio.requests()) n += r.path == "Sounds/ButtonSound";
    return n;
  }
  // Searches the log backwards, so the first match is the latest press. When there is none it
  // reports a failure and returns a static empty request, which keeps the returned reference
  // valid.
  const engine::AudioRequest& LastButtonSound() const {
    for (auto it = audio.requests().rbegin(); it != audio.requests().rend(); ++it)
      if (it->path == "Sounds/ButtonSound") return *it;
    static const engine::AudioRequest none;
    ADD_FAILURE() << "no button sound";
    return none;
  }
  // What the store holds, read back as the game reads it at start-up.
  static SettingData Saved() {
    // Reading the store overwrites the live settings, so they are copied first and put back at the
    // end. Calling this in the middle of a test leaves the game's state as it was.
    const SettingData inMemory = GameDatas::settingData;
    // Starts the read from defaults. Otherwise a setting that was never written could keep its
    // value from memory and look as if it had been saved.
    GameDatas::settingData = SettingData{};
    GameDatas::ReadSettingData();
    const SettingData saved = GameDatas::settingData;
    GameDatas::settingData = inMemory;
    return saved;
  }

  engine::SilentAudio audio;
  SoundController* sound = nullptr;
  SetPanel* panel = nullptr;
};

TEST_F(SetPanelTest, EachToggleFlipsSavesAndAppliesItsSetting) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* element;
    // A pointer to member lets one loop check the same field both in the live settings and in the
    // copy read back from the store.
    bool SettingData::*setting;
  };
  const Case cases[] = {
      {"Sound", &SettingData::isOpenSound},
      {"Music", &SettingData::isOpenMusic},
      {"ShangHaiShuZi", &SettingData::isOpenShangHaiShuZi},
      {"ShangHaiTeXiao", &SettingData::isOpenShangHaiTeXiao},
  };
  panel->ShowPanel(false);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string toggle = std::string("Box/Toggles/") + c.element;
    // Settings start on, so the first press must give off and the second on. Each toggle is thus
    // back on before the next one is tried.
    for (bool expected : {false, true}) {
      Click(Element(toggle));
      EXPECT_EQ(GameDatas::settingData.*c.setting, expected);
      EXPECT_EQ(Saved().*c.setting, expected);
      EXPECT_EQ(Shown(toggle + "/On"), expected);
      EXPECT_EQ(Shown(toggle + "/Off"), !expected);
      // Both channel volumes are checked after every press, whichever toggle was pressed: the
      // number and effect toggles must leave both at 1, and the music toggle must not touch the
      // sound channel.
      EXPECT_EQ(audio.Volume(engine::AudioSource::Sound), GameDatas::settingData.isOpenSound ? 1.0f : 0.0f);
      EXPECT_EQ(audio.Volume(engine::AudioSource::Music), GameDatas::settingData.isOpenMusic ? 1.0f : 0.0f);
    }
  }
  // Only the chosen setting changed each time: all are back on.
  const SettingData s = Saved();
  EXPECT_TRUE(s.isOpenSound && s.isOpenMusic && s.isOpenShangHaiShuZi && s.isOpenShangHaiTeXiao);
  EXPECT_TRUE(panel->IsShowing());
}

TEST_F(SetPanelTest, ThePressThatTurnsSoundOffIsSilentAndTheOneThatTurnsItOnIsHeard) {
  ASSERT_NE(panel, nullptr);
  panel->ShowPanel(false);
  Frames(1);
  Click(Element("Box/Toggles/Sound"));
  // The press that switches sound off still makes a request, but at volume 0, so the new setting
  // is in force before the button sound is asked for. The second press is heard for the same
  // reason: sound is already on when its request is made.
  ASSERT_EQ(ButtonSounds(), 1);
  EXPECT_EQ(LastButtonSound().volume, 0.0f);
  // Pressed again within a tenth of a second: toggles never hold their sound back.
  Click(Element("Box/Toggles/Sound"));
  ASSERT_EQ(ButtonSounds(), 2);
  EXPECT_EQ(LastButtonSound().volume, 1.0f);
}

TEST_F(SetPanelTest, TheUserIdLineShowsTheIdentitysLastTenCharacters) {
  ASSERT_NE(panel, nullptr);
  panel->ShowPanel(true);
  const std::string id = CommonDefine::GetUserId(-1);
  ASSERT_EQ(id.size(), 32u);
  // Characters 22 to 31 of the 32 are the last ten: 0123456789ABCDEF0123456789ABCDEF would show as
  // "UID: 6789ABCDEF".
  EXPECT_EQ(Text("Box/UIDText"), "UID: " + id.substr(22));
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
}

TEST_F(SetPanelTest, TheTwoFormsShowTheirOwnRows) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    bool isGameOpen;
    std::string title;
    bool languageRow, continueButton;
    float boxHeight;
  };
  // Settings comes round again after the pause form because one panel object serves both. The
  // third case fails if opening the pause leaves its title, rows or 720 height behind.
  const Case cases[] = {{false, "Settings", true, false, 640}, {true, "Pause", false, true, 720}, {false, "Settings", true, false, 640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    panel->ShowPanel(c.isGameOpen);
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(panel->isGameOpen, c.isGameOpen);
    EXPECT_EQ(Text("Box/TitleText"), c.title);
    EXPECT_EQ(Shown("Box/LanguageRow"), c.languageRow);
    EXPECT_EQ(Shown("Box/PlayButton"), c.continueButton);
    EXPECT_EQ(Element("Box").GetComponent<engine::ui::RectTransform>()->sizeDelta.y, c.boxHeight);
  }
}

TEST_F(SetPanelTest, TapOutsideAndBackCloseTheSettingsButOnlyContinueLeavesThePause) {
  ASSERT_NE(panel, nullptr);
  enum class Act { TapOutside, Back, Continue };
  struct Case {
    const char* name;
    bool isGameOpen;
    Act act;
    bool closes;
  };
  const Case cases[] = {
      {"settings, tap outside", false, Act::TapOutside, true},
      {"settings, back", false, Act::Back, true},
      {"pause, tap outside", true, Act::TapOutside, false},
      {"pause, back", true, Act::Back, true},
      {"pause, continue", true, Act::Continue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The HUD's pause button sounds, pauses, then opens the screen; the player looks at it for
    // a while with the game clock stopped.
    if (c.isGameOpen) sound->PlaySound(enSoundType::ButtonSound, true);
    engine.time().timeScale = c.isGameOpen ? 0.0f : 1.0f;
    panel->ShowPanel(c.isGameOpen);
    // With the time scale at 0 this half second does not advance scaled time. The button sound's
    // repeat guard must still run out during it, or the sound expected on leaving the pause would
    // be held back by the one that opened it.
    Seconds(0.5);
    const int soundsBefore = ButtonSounds();
    switch (c.act) {
      // A point in the corner of the screen, outside the box.
      case Act::TapOutside: ClickAt({4, 4}); break;
      case Act::Back: Key(engine::Key::Escape); break;
      case Act::Continue: Click(Element("Box/PlayButton")); break;
    }
    EXPECT_EQ(panel->IsShowing(), !c.closes);
    // Leaving the pause resumes the battle; the game stays paused while it shows.
    EXPECT_EQ(engine.time().timeScale, c.isGameOpen && !c.closes ? 0.0f : 1.0f);
    // Closing the pause makes one button sound, by Back as well as by Continue. Closing the
    // settings makes none, and neither does the tap outside that the pause ignores.
    EXPECT_EQ(ButtonSounds() - soundsBefore, c.isGameOpen && c.closes ? 1 : 0);
    // Hides the panel directly, since the ignored tap leaves the pause open, and restores the
    // clock so the next case does not inherit a stopped one.
    panel->gameObject().SetActive(false);
    engine.time().timeScale = 1;
    Seconds(0.2);  // past the button sound's repeat guard
  }
}

// The hidden gifts: presses from all-on make each pattern. A gift pays once, puts every toggle
// back on and closes the settings (the pause screen stays).
TEST_F(SetPanelTest, AToggleGiftPatternPaysItsGiftOnceAndPutsTheTogglesBack) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* name;
    std::vector<const char*> presses;  // the pattern then: sound, music, numbers, effects
    bool isGameOpen;
    bool weaponScreen;  // whether the old player's weapon screen exists
    int souls, freeRecasts;
    bool paid;
  };
  // Digits follow the order sound, music, numbers, effects, with 1 for on. From 1111, pressing
  // Sound gives 0111 and then ShangHaiTeXiao gives 0110. The order of presses matters: 0100 is
  // reached through 1101 and 1100, because turning sound off first would pass through 0101 or 0110
  // and set off another gift on the way.
  const Case cases[] = {
      {"0110: 200 souls", {"Sound", "ShangHaiTeXiao"}, false, false, 200, 0, true},
      {"0100: 5 free recasts, in the pause", {"ShangHaiShuZi", "ShangHaiTeXiao", "Sound"}, true, false, 0, 5, true},
      {"0101 with no weapon screen: kept", {"Sound", "ShangHaiShuZi"}, false, false, 0, 0, false},
      {"0101: the weapon screen", {"Sound", "ShangHaiShuZi"}, false, true, 0, 0, true},
      {"1010, a setting some players choose: no gift", {"Music", "ShangHaiTeXiao"}, false, true, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::yiLingQuLiBaoIdList.clear();
    // Emptying the claimed list in the store as well as in memory lets each case start with its
    // gift unclaimed.
    GameDatas::SaveYiLingQuLiBaoIdList();
    GameDatas::roleEnCryptData.equipmentSoul(1000);
    GameDatas::roleEnCryptData.freeRecastCount(3);
    int weaponScreens = 0;
    // The hook counts its calls and returns true, meaning the weapon screen opened. An empty
    // function stands for a game without that screen, where the gift must stay unclaimed.
    SetPanel::oldPlayerGiftHook = c.weaponScreen ? std::function<bool()>([&] { return ++weaponScreens > 0; })
                                                 : std::function<bool()>();
    Dialogs::Reset();
    // The second round repeats the same presses after the claim has been read back from the store,
    // so a gift that paid must now be refused.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first time" : "again");
      panel->ShowPanel(c.isGameOpen);
      Frames(1);
      // The log keeps requests from earlier rounds and cases, so the gift's sound is counted as a
      // difference from here.
      const int kills = static_cast<int>(std::count_if(audio.requests().begin(), audio.requests().end(),
                                                       [](const auto& r) { return r.path == "Sounds/KillBoss"; }));
      for (const char* toggle : c.presses) Click(Element(std::string("Box/Toggles/") + toggle));
      const bool pays = c.paid && round == 0;
      // The total is the same in both rounds: 1000 becomes 1200 in the first and stays 1200 in the
      // second.
      EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1000 + c.souls);
      EXPECT_EQ(GameDatas::roleEnCryptData.freeRecastCount(), 3 + c.freeRecasts);
      // This counter also runs across both rounds, so it is still 1 after the second. The 1010
      // case has the hook installed and must leave it at 0.
      EXPECT_EQ(weaponScreens, c.weaponScreen && c.paid ? 1 : 0);
      EXPECT_EQ(std::count_if(audio.requests().begin(), audio.requests().end(),
                              [](const auto& r) { return r.path == "Sounds/KillBoss"; }) - kills,
                pays ? 1 : 0);
      // Paid: claimed and saved, every toggle on again, the settings closed. Otherwise the
      // toggles stay as pressed.
      GameDatas::yiLingQuLiBaoIdList.clear();
      // The list was emptied just before, so what it holds now comes from the store. This shows
      // that the claim was saved, not merely remembered.
      GameDatas::ReadYiLingQuLiBaoIdList();
      EXPECT_EQ(GameDatas::yiLingQuLiBaoIdList.size(), c.paid ? 1u : 0u);
      const SettingData s = Saved();
      const bool allOn = s.isOpenSound && s.isOpenMusic && s.isOpenShangHaiShuZi && s.isOpenShangHaiTeXiao;
      // Only a payment puts the toggles back on. In the second round, and for patterns that pay
      // nothing, the pressed pattern stays in the store.
      EXPECT_EQ(allOn, pays);
      EXPECT_EQ(panel->IsShowing(), c.isGameOpen || !pays);
      // The newest dialog must be the one for this gift. The weapon screen case has neither souls
      // nor recasts, so no dialog text is checked for it.
      if (pays && c.souls) {
        EXPECT_EQ(Dialogs::ShownSelects().back().text, Localization_Text::WuHunLiBaoText());
      }
      if (pays && c.freeRecasts) {
        EXPECT_EQ(Dialogs::ShownSelects().back().text, Localization_Text::ChongZhuLiBaoText());
      }
      // All on again for the second round.
      GameDatas::settingData = SettingData{};
      GameDatas::SaveSettingData();
    }
  }
}

// A gift the store cannot keep (a full disk) is neither paid nor claimed: it can be tried again.
TEST_F(SetPanelTest, AGiftThatCannotBeSavedIsNotPaid) {
  ASSERT_NE(panel, nullptr);
  GameDatas::roleEnCryptData.equipmentSoul(1000);
  // The predicate picks out the claimed list's key alone, so the toggles' own settings can still
  // be saved and the pattern is reached as usual.
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore(
      [](std::string_view key) { return key == SaveKeys::YiLingQuLiBaoKey; }));
  Dialogs::Reset();
  panel->ShowPanel(false);
  Frames(1);
  Click(Element("Box/Toggles/Sound"));
  Click(Element("Box/Toggles/ShangHaiTeXiao"));  // "0110": the souls
  // The souls must not be added before the claim is known to be stored. Otherwise a failing store
  // would let the same pattern pay again and again.
  EXPECT_EQ(GameDatas::roleEnCryptData.equipmentSoul(), 1000);
  EXPECT_TRUE(GameDatas::yiLingQuLiBaoIdList.empty());
  EXPECT_TRUE(Dialogs::ShownSelects().empty()) << "no congratulations for a gift not given";
  EXPECT_TRUE(panel->IsShowing());
}

TEST_F(SetPanelTest, ChangingTheLanguageReloadsTheTablesAndShowsTheSameFormAgain) {
  ASSERT_NE(panel, nullptr);
  for (bool isGameOpen : {true, false}) {
    SCOPED_TRACE(isGameOpen ? "pause" : "settings");
    GameDatas::settingData.language = screenstest::kLanguageEnglish;
    // Emptied so that entries found after the language change can only have come from a reload.
    GameDatas::gameSkillDatas.clear();
    GameDatas::countryNameDatas.clear();
    panel->ShowPanel(isGameOpen);
    Frames(1);
    // The language row is hidden in the pause form, yet its dropdown is still found and driven
    // there, which lets both forms go through the same change.
    auto* dropdown = Element("Box/LanguageRow/Dropdown").GetComponent<engine::ui::UIDropdown>();
    EXPECT_EQ(dropdown->value(), 2) << "English";

    dropdown->SetValue(0);  // Simplified Chinese, as a pick from the list does
    EXPECT_EQ(GameDatas::settingData.language, 40);
    EXPECT_EQ(Saved().language, 40);
    EXPECT_FALSE(GameDatas::gameSkillDatas.empty()) << "tables reloaded";
    ASSERT_FALSE(GameDatas::countryNameDatas.empty());
    const std::string countryName = GameDatas::countryNameDatas.begin()->second;
    // A Chinese name in UTF-8 starts with a byte of 0x80 or more, an English one with ASCII. The
    // cast is needed because plain char may be signed: 0xE4 would then be -28 and fail the
    // comparison.
    EXPECT_TRUE(static_cast<unsigned char>(countryName[0]) >= 0x80) << "in Chinese now: " << countryName;

    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(panel->isGameOpen, isGameOpen);
    EXPECT_EQ(Text("Box/TitleText"), isGameOpen ? Localization_Text::YouXiZanTingText() : Localization_Text::YouXiSheZhiText());
    EXPECT_EQ(Text("Box/Toggles/Sound/TitleText"), Localization_Text::SoundTitleText());
    // Without this the line above could pass with both sides still in English.
    EXPECT_NE(Localization_Text::SoundTitleText(), "Sound");
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(Shown("Box/PlayButton"), isGameOpen);
    GameDatas::settingData.language = screenstest::kLanguageEnglish;
    // Setting the language does not redraw labels by itself, so they are refreshed to start the
    // next round in English.
    ui->RefreshLocalizedTexts();
  }
}

TEST_F(SetPanelTest, TheListShowsTheLanguageTheTextsAreIn) {
  ASSERT_NE(panel, nullptr);
  struct Case {
    int code;
    int entry;
  };
  // Codes the list does not name show the language their texts fall back to.
  const Case cases[] = {{40, 0}, {41, 1}, {10, 2}, {6, 0}, {14, 2}};
  // Codes 6 and 14 have no entry of their own and must show entries 0 and 2, the same as 40 and
  // 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    GameDatas::settingData.language = c.code;
    panel->ShowPanel(false);
    EXPECT_EQ(Element("Box/LanguageRow/Dropdown").GetComponent<engine::ui::UIDropdown>()->value(), c.entry);
    // Setting the dropdown's value as a pick does would change the language, so showing the panel
    // must select the entry without that effect. Code 14 shows entry 2 and must remain 14, not
    // become 10.
    EXPECT_EQ(GameDatas::settingData.language, c.code) << "showing the list changes nothing";
  }
}

TEST_F(SetPanelTest, LooksAsStoredInBothFormsAndTwoLanguages) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_NE(panel, nullptr);
  struct Case {
    int language;
    bool isGameOpen;
    const char* name;
  };
  const Case cases[] = {{screenstest::kLanguageEnglish, false, "set_panel_settings_en"},
                        {screenstest::kLanguageSimplifiedChinese, false, "set_panel_settings_zh_hans"},
                        {screenstest::kLanguageEnglish, true, "set_panel_pause_en"},
                        {screenstest::kLanguageSimplifiedChinese, true, "set_panel_pause_zh_hans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDatas::settingData.language = c.language;
    GameDatas::settingData.isOpenMusic = false;  // one toggle off, to show both looks
    // The end of this id is part of the picture, so it has to be fixed before the panel is shown.
    GameDatas::Store().SetString("UserIdKey5-1", "0123456789ABCDEF0123456789ABCDEF");  // made from the clock otherwise
    ui->RefreshLocalizedTexts();
    panel->ShowPanel(c.isGameOpen);
    ExpectDrawnAsStored(c.name);
  }
}

// Every text of both forms, and of the open language list, reads on what is drawn behind it.
TEST_F(SetPanelTest, EveryTextReadsOnItsBackgroundInBothFormsAndTheOpenList) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_NE(panel, nullptr);
  for (const int language : {screenstest::kLanguageEnglish, screenstest::kLanguageSimplifiedChinese})
    for (const bool isGameOpen : {false, true}) {
      SCOPED_TRACE(std::to_string(language) + (isGameOpen ? " pause" : " settings"));
      GameDatas::settingData.language = language;
      ui->RefreshLocalizedTexts();
      panel->ShowPanel(isGameOpen);
      Frames(30);
      // Measures from the panel's parent, so that whatever is drawn beside the panel under that
      // parent is included.
      engine::GameObject* root = engine.scene().Get(panel->gameObject().parent());
      ASSERT_NE(root, nullptr);
      const auto measured = screenstest::MeasureTextContrast(engine, *renderer, *root);
      // An empty measurement would also give no unreadable texts, so a minimum count keeps the
      // next check from passing on nothing.
      EXPECT_GE(measured.size(), 6u);
      EXPECT_EQ(screenstest::Unreadable(measured), "");
      // The pause form has no language row, so there is no list to open.
      if (isGameOpen) continue;
      auto* dropdown = Element("Box/LanguageRow/Dropdown").GetComponent<engine::ui::UIDropdown>();
      dropdown->Open();
      Frames(2);
      // The list is drawn over everything, on a layer of its own under the canvas.
      engine::GameObject* canvas = root;
      while (engine.scene().Get(canvas->parent())) canvas = engine.scene().Get(canvas->parent());
      // The walk up stops at the object without a parent, so this measurement takes in the list's
      // layer as well as the panel.
      EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, *canvas)), "");
      // Closed again so that the next round measures its form without the list on top.
      dropdown->Close();
    }
}

}  // namespace
