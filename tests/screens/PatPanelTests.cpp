// The pet screen and its hunt start screen: the adoption view and its dot, the numbers and
// bonus lines the pet view shows, feeding, star up with its conditions, the daily gift and its
// video, the hunt from the typed amount to the claim, renaming, keys and the stored pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "rules/GameCore.h"
#include "rules/PatPanel.h"
#include "rules/StartTanBaoPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/StartPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

[[maybe_unused]] std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

[[maybe_unused]] std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

class PatPanelTest : public screenstest::GameScreensWorld {
 protected:
  PatPanelTest() {
    LobbyNavigation::Reset();
    gm->mainPanel = StartPanel::Create(*ui, canvas);
    panel = PatPanel::Create(*ui, canvas);
    hunt = StartTanBaoPanel::Create(*ui, canvas);
    gm->patPanel = panel;
    gm->startTanBaoPanel = hunt;
    if (panel && hunt) hunt->onTanBaoStarted = [this] { panel->RefreshPanel(); };
    InterfaceManager::SetVideoShower(
        [this](std::function<void()> rewarded, std::function<void()> notWatched, std::function<void()> noVideo) {
          video = {std::move(rewarded), std::move(notWatched), std::move(noVideo)};
        });
  }
  ~PatPanelTest() override { LobbyNavigation::Reset(); }

  // A saved pet with these numbers; the day's food already given.
  static RolePatData& GivePet(int star, int level, int cans, int food = 10, int tiLi = 10) {
    RolePatData pet;
    pet.patName = "Biscuit";
    pet.patStar(star);
    pet.patLevel(level);
    pet.guanTouShuLiang(cans);
    pet.food(food);
    pet.patTiLi(tiLi);
    for (int i = 0; i < star; ++i) pet.extBonusSkillIdList.push_back(i + 1);
    pet.lastRecoveryFoodDateTime = GameDatas::GetDateTimeNow();
    GameDatas::rolePatData = pet;
    EXPECT_TRUE(GameDatas::SaveRolePatData());
    return *GameDatas::rolePatData;
  }
  static void RefuseSaves() {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  }
  static void ClearDialogs() {
    Dialogs::Reset();
  }
  static const Dialogs::Prompt* LastPrompt() {
    return Dialogs::ShownPrompts().empty() ? nullptr : &Dialogs::ShownPrompts().back();
  }
  static Dialogs::Select* LastSelect() {
    return Dialogs::ShownSelects().empty() ? nullptr : &Dialogs::ShownSelects().back();
  }
  static void Press(int index) {
    Dialogs::Select* box = LastSelect();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->onButton);
    box->onButton(index);
  }
  std::string Typed() const { return hunt->guanTouShuLiangInputField->text(); }
  bool Shown(engine::GameObject* o) const { return o && o->activeInHierarchy(); }

  struct Video {
    std::function<void()> rewarded, notWatched, noVideo;
  } video;
  PatPanel* panel = nullptr;
  StartTanBaoPanel* hunt = nullptr;
};

// [SECTION] Pictures

TEST_F(PatPanelTest, LooksAsStoredForANewAndAnAdvancedPlayer) {
  ASSERT_TRUE(panel && hunt);
  const struct {
    const char* name;
    int language;
    bool advanced;
  } cases[] = {{"pet_new_en", screenstest::kLanguageEnglish, false},
               {"pet_new_zh_hans", screenstest::kLanguageSimplifiedChinese, false},
               {"pet_advanced_en", screenstest::kLanguageEnglish, true},
               {"pet_advanced_zh_hans", screenstest::kLanguageSimplifiedChinese, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    if (c.advanced) {
      testenv::MakeAdvancedProfile();
    } else {
      GameDatas::roleEnCryptData.passGameLevel(0);  // the first level won: the dog waits
    }
    panel->ShowPanel();
    Frames(2);
    ExpectDrawnAsStored(c.name);
    panel->HidePanel();
  }
}

TEST_F(PatPanelTest, TheHuntStartLooksAsStored) {
  ASSERT_TRUE(panel && hunt);
  const struct {
    const char* name;
    int language;
  } cases[] = {{"pet_hunt_start_en", screenstest::kLanguageEnglish},
               {"pet_hunt_start_zh_hans", screenstest::kLanguageSimplifiedChinese}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    testenv::MakeAdvancedProfile();
    GameDatas::rolePatData->startTanBaoDateTime = DateTime::MinValue();  // back from the last hunt
    panel->ShowPanel();
    hunt->guanTouShuLiangInputField->SetText("");
    hunt->ShowPanel();
    hunt->OnMaxButtonClick();
    Frames(2);
    ExpectDrawnAsStored(c.name);
    hunt->HidePanel();
    panel->HidePanel();
  }
}

}  // namespace
