// The result window over the HUD when a battle ends: the outcome, the battle time or the
// match outcome, each skill's share of the damage, the new equipment of a story level, the
// soul of a match and the codex part found. It only presents; the rules paid already.
// Built from assets/ui/battle/game_over.json.
#pragma once

#include <functional>
#include <vector>

#include "core/Equipment.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
}

class GameOverPanel : public engine::Component {
 public:
  static GameOverPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  void ShowPanel(std::vector<EquipmentPtr> newEquipmentList, int equipmentSoul, int tuJianBuWeiId);
  void OnCloseButtonClick();
  void OnCloseTuJianBoxButtonClick();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnDisable() override;

  // Seam to the lobby's equipment detail window (read-only battle form); empty until the
  // lobby installs it.
  static inline std::function<void(const EquipmentPtr&)> showEquipmentInfoHook;
};
