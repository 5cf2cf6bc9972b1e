// The equipment screen, its cards and its detail window: what a card shows, the bag's order,
// the gem stock and the skill power list, every action of the detail window with its refusals
// and its confirmations, saves the store refuses, keys, and the stored pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "engine/input/Input.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/EquipmentInfoPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/lobby/SelectPanel.h"
#include "support/ProfileFixtures.h"
#include "GameScreensWorld.h"

namespace {

using engine::ui::Find;
using engine::ui::UIText;

class EquipmentPanelTest : public screenstest::GameScreensWorld {
 protected:
  EquipmentPanelTest() {
    LobbyNavigation::Reset();
    EquipmentNavigation::Reset();
    GameManager::analyticsHook = [this](int type, const std::vector<std::int64_t>&) { analytics.push_back(type); };
    gm->mainPanel = MainPanel::Create(*ui, canvas);
    gm->skillInfoPanel = SkillInfoPanel::Create(*ui, canvas);
    panel = EquipmentPanel::Create(*ui, canvas);
    info = EquipmentInfoPanel::Create(*ui, canvas);
    gm->equipmentPanel = panel;
    gm->equipmentInfoPanel = info;
  }
  ~EquipmentPanelTest() override {
    GameManager::analyticsHook = nullptr;
    engine.scene().DestroyAll();
    LobbyNavigation::Reset();
    EquipmentNavigation::Reset();
    GameOverPanel::showEquipmentInfoHook = nullptr;
  }

  static void RefuseSaves() {
    GameDatas::AttachStore(engine::MakeMemoryPrefsStore([](std::string_view) { return true; }));
  }
  static EquipmentPtr At(int index) { return GameDatas::playerEquipmentList.at(index); }
  static const Dialogs::Prompt* LastPrompt() {
    const auto& p = Dialogs::ShownPrompts();
    return p.empty() ? nullptr : &p.back();
  }
  static Dialogs::Select* LastSelect() {
    auto& s = Dialogs::ShownSelects();
    return s.empty() ? nullptr : &s.back();
  }
  // Opens the detail window for `e` and lets its card arrive.
  void OpenInfo(const EquipmentPtr& e, bool gamePanel = false) {
    info->ShowPanel(e, {540, 960}, gamePanel);
    Frames(12);
  }
  static std::string Text(engine::GameObject& root, const std::string& path) {
    auto* t = Find<UIText>(root, path);
    return t ? t->text : "<missing " + path + ">";
  }
  std::vector<EquipmentPtr> BagShown() const {
    std::vector<EquipmentPtr> shown;
    for (PreEquipmentItem* card : panel->equipmentItemList) shown.push_back(card->equipment);
    return shown;
  }

  std::vector<int> analytics;
  EquipmentPanel* panel = nullptr;
  EquipmentInfoPanel* info = nullptr;
};

// [SECTION] Pictures

TEST_F(EquipmentPanelTest, LooksAsStoredForANewAndAWellEquippedPlayer) {
  ASSERT_TRUE(panel && info);
  const struct {
    const char* name;
    int language;
    bool equipped;
    int tab;
  } cases[] = {{"equipment_new_en", screenstest::kLanguageEnglish, false, 0},
               {"equipment_new_zh_hans", screenstest::kLanguageSimplifiedChinese, false, 0},
               {"equipment_bag_en", screenstest::kLanguageEnglish, true, 0},
               {"equipment_bag_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 0},
               {"equipment_gems_en", screenstest::kLanguageEnglish, true, 1},
               {"equipment_gems_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 1},
               {"equipment_power_en", screenstest::kLanguageEnglish, true, 2},
               {"equipment_power_zh_hans", screenstest::kLanguageSimplifiedChinese, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    if (c.equipped) testenv::MakeEquippedProfile();
    panel->ShowPanel();
    if (c.tab != 0) panel->OnYeQianButtonClick(c.tab);
    Seconds(1);  // the worn cards have turned in
    ExpectDrawnAsStored(c.name);
    panel->HidePanel();
  }
}

TEST_F(EquipmentPanelTest, TheDetailWindowLooksAsStored) {
  ASSERT_TRUE(panel && info);
  const struct {
    const char* name;
    int language;
    int piece;
    bool gamePanel;
  } cases[] = {{"equipment_info_worn_en", screenstest::kLanguageEnglish, 0, false},
               {"equipment_info_worn_zh_hans", screenstest::kLanguageSimplifiedChinese, 0, false},
               {"equipment_info_bag_en", screenstest::kLanguageEnglish, 8, false},
               {"equipment_info_game_over_en", screenstest::kLanguageEnglish, 9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::ResetGame();
    ReloadTablesInLanguage(c.language);
    testenv::MakeEquippedProfile();
    if (!c.gamePanel) panel->ShowPanel();
    Seconds(1);
    OpenInfo(At(c.piece), c.gamePanel);
    ExpectDrawnAsStored(c.name);
    info->HidePanel();
    panel->HidePanel();
  }
}

}  // namespace
