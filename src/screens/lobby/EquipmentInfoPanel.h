// The detail window of one piece: its card flies in from where it was tapped and the action
// buttons appear under it (equip or take off, enhance, recast, inlay, recharge, retrieve). The
// game-over screen opens it read-only: the card alone, centred. Built from
// assets/ui/lobby/equipment_info_panel.json.
#pragma once

#include "core/Equipment.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
}  // namespace engine::ui

class PreEquipmentItem;

class EquipmentInfoPanel : public engine::Component {
 public:
  // The card shows this much larger in the window than in a list.
  static constexpr float kCardScale = 1.6f;
  static constexpr float kFlightSeconds = 0.1f;

  // Builds the window (hidden) under `canvasParent` and installs it as the game-over screen's
  // read-only view; null with the reason logged when its layout does not build.
  static EquipmentInfoPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::GameObject* equipmentPosition = nullptr;  // the card's parent
  engine::GameObject* buttonsGridGo = nullptr;
  engine::GameObject* equipButtonGo = nullptr;
  engine::GameObject* takeOffButtonGo = nullptr;
  engine::GameObject* enhanceButtonGo = nullptr;
  engine::GameObject* enhanceXiaoHongDianGo = nullptr;
  engine::GameObject* equipXiaoHongDianGo = nullptr;
  engine::GameObject* inlayXiaoHongDianGo = nullptr;
  PreEquipmentItem* equipmentItem = nullptr;  // the window's own card
  bool isGamePanel = false;

  // `from`: the canvas point the card flies from (the tapped card's centre).
  void ShowPanel(const EquipmentPtr& equipment, engine::Vec2 from, bool isGamePanel);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  // True once the card has reached its place (the buttons show then).
  bool HasArrived() const { return arrived_; }
  void RefreshButtons();
  void RefreshXiaoHongDian();
  void OnEquipButton();
  void OnTakeOffButton();
  void OnEnhanceButton();
  void OnRecastButtonClick();
  void OnInlayButtonClick();
  void OnRechargeButtonClick();
  void OnRetrieveButtonClick();
  void OnBackButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task MoveIe(engine::Vec2 target);
  void DestroyCard();
  void RefreshLists(bool gems, bool soul);
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId moveTask_;
  bool arrived_ = false;
};
