// One screen for two uses: the settings (from the start screen, with the language choice) and
// the pause screen (from the battle HUD, with Continue). Four toggles: sound, music, damage
// numbers, damage effects. Built from assets/ui/settings/set_panel.json.
#pragma once

#include <functional>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
}

class SetPanel : public engine::Component {
 public:
  static SetPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  bool isGameOpen = false;
  void ShowPanel(bool isGameOpen);
  void OnSetButtonClick(int p);
  void OnLanagueChange(int index);
  void OnPlayButtonClick();
  void OnBkClick();
  void RefreshButton();
  void RefreshLanague();
  // The hidden gifts need the lobby's equipment tiles: a seam until the lobby exists.
  void CheckLiBao();
  static inline std::function<void()> checkLiBaoHook;
  bool IsShowing() const { return gameObject().activeSelf(); }
};
