// One screen for two uses: the settings (from the start screen, with the language choice) and
// the pause screen (from the battle HUD, with Continue). Four toggles: sound, music, damage
// numbers, damage effects; each press saves and applies at once. The player's short user id
// sits at the bottom. Built from assets/ui/settings/set_panel.json.
//
// Back (Escape, Android back, pad B) is a tap outside the box: it closes the settings, while
// the pause screen stays until Continue, which back also presses there. The pad's Start works
// like back. Keys and the pad start on Continue in the pause, on the first toggle in the
// settings.
#pragma once

#include <array>
#include <functional>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIDropdown;
class RectTransform;
}  // namespace engine::ui

class SetPanel : public engine::Component {
 public:
  // Built under `canvasParent`, or on a canvas of its own when that is null. Hidden until
  // ShowPanel. Null (with the reason on stderr) when the layout does not build.
  static SetPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // The four toggles, in the order of OnSetButtonClick's argument.
  enum Toggle : int { Sound = 0, Music = 1, ShangHaiShuZi = 2, ShangHaiTeXiao = 3 };

  bool isGameOpen = false;
  void ShowPanel(bool isGameOpen);
  void OnSetButtonClick(int p);
  void OnLanagueChange(int index);
  void OnPlayButtonClick();
  void OnBkClick();
  void RefreshButton();
  void RefreshLanague();
  // The hidden gifts: a pattern of the four toggles (on = "1", in the order above) pays a
  // gift once. The souls and the free recasts are paid here; the old player's weapon comes
  // with its own screen (OldPlayerPanel), opened through `oldPlayerGiftHook`, which adds the
  // weapon and returns true. With no hook installed (the settings screen on its own) the
  // weapon's pattern does nothing and the gift stays unclaimed.
  void CheckLiBao();
  static inline std::function<bool()> oldPlayerGiftHook;
  bool IsShowing() const { return gameObject().activeSelf(); }

  // [SECTION] Widgets (found in the layout)
  engine::ui::UIText* titleText = nullptr;
  engine::ui::UIText* uidText = nullptr;
  engine::ui::UIDropdown* languageDropdown = nullptr;
  engine::GameObject* languageRow = nullptr;
  engine::GameObject* playButton = nullptr;
  engine::ui::RectTransform* box = nullptr;
  // The on and off looks of each toggle.
  std::array<engine::GameObject*, 4> isOpenGoList{};
  std::array<engine::GameObject*, 4> isCloseGoList{};

  static constexpr float kPauseBoxHeight = 720;
  static constexpr float kSettingsBoxHeight = 640;

 private:
  void Close();
  engine::ui::UISystem* ui_ = nullptr;
};
