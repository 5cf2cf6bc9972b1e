// The enhance screen of one piece, opened from its detail window: the piece as it is, the
// piece one level up flying to its place below, the price in souls and Enhance. Built from
// assets/ui/lobby/enhance_panel.json.
#pragma once

#include <vector>

#include "core/Equipment.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
}  // namespace engine::ui

class PreEquipmentItem;

class EnhancePanel : public engine::Component {
 public:
  static constexpr float kShrinkFrom = 1.5f;
  static constexpr float kShrinkSpeed = 5;
  static constexpr float kFlySpeed = 2000;

  // Builds the screen (hidden) under `canvasParent` and installs it as the detail window's
  // way to enhance; null with the reason logged when its layout does not build.
  static EnhancePanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::Vec2 currentPosition;
  engine::Vec2 nextPosition;
  engine::ui::UIText* costEquipmentSoulValueText = nullptr;
  engine::GameObject* xiaoHongDianGo = nullptr;
  engine::GameObject* arrowGo = nullptr;
  EquipmentPtr equipment;
  // The current card first, then the preview of the next level (none at the top level).
  std::vector<PreEquipmentItem*> equipmentItemList;

  void ShowPanel(const EquipmentPtr& piece);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshXiaoHongDian();
  void OnCommitEnhanceButtonClick();
  void OnCloseButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task CardIe();
  void StartCardTask();
  void DestroyCards();
  engine::ui::UISystem* ui_ = nullptr;
  engine::GameObject* window_ = nullptr;
  engine::TaskId cardTask_;
};
