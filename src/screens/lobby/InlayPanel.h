// The inlay screen of one piece, opened from its detail window with the window's own card:
// the piece's gem holes (as many as its quality number), a gem in each filled hole to take
// out, and for an empty hole a picker of the six gem levels with the stock of each. Back
// closes the picker first, then the screen. Built from assets/ui/lobby/inlay_panel.json.
#pragma once

#include <vector>

#include "core/Equipment.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
}  // namespace engine::ui

class PreEquipmentItem;
class PreGemItem;
class InlayPanel;

// One gem level in the picker, with the player's stock of it, for one hole.
class PreSelectInlayGemItem : public engine::Component {
 public:
  engine::ui::UIImage* gemImage = nullptr;
  engine::ui::UIText* gemLevelText = nullptr;
  engine::ui::UIText* stockText = nullptr;
  int position = 0;  // the hole
  int gemLevel = 0;
  InlayPanel* panel = nullptr;

  void SetGemLevel(int hole, int level);
  void OnGemButtonClick();
};

class InlayPanel : public engine::Component {
 public:
  static constexpr int kHoleCount = 4;
  static constexpr float kOpenShrinkFrom = 2;
  static constexpr float kOpenShrinkSpeed = 10;
  static constexpr float kMoveSpeed = 2000;

  // Builds the screen (hidden) under `canvasParent` and installs it as the detail window's
  // way to inlay; null with the reason logged when its layout does not build.
  static InlayPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::Vec2 equipmentPosition;
  engine::Vec2 equipmentPosition2;  // the card's place while the picker is open
  std::vector<engine::GameObject*> gemPositionList;  // one per hole, each with a "XiaoHongDian"
  engine::GameObject* gemGridGo = nullptr;
  engine::GameObject* selectGemGo = nullptr;  // the picker
  engine::GameObject* selectGemGridGo = nullptr;
  engine::ui::UIText* selectInlayGemTitleText = nullptr;
  std::vector<PreGemItem*> gemItemList;
  std::vector<PreSelectInlayGemItem*> selectInlayGemItemList;
  PreEquipmentItem* equipmentItem = nullptr;  // handed over by the detail window
  int currentClickHoldId = -1;                // the hole being filled

  void ShowPanel(PreEquipmentItem* card);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  bool IsPickerOpen() const { return picker_ != Picker::Closed; }
  void RefreshPanel();
  void OnGemGridButtonClick(int hole);
  void DoGemItemButtonClick(int holeId, int gemLevel);
  void DoClickSelectInlayGemItem(int holeId, int gemLevel);
  void OnCloseButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class Picker { Closed, Opening, Open };
  engine::Task OpenIe();
  engine::Task OpenPickerIe();
  engine::Task ClosePickerIe();
  void ClosePicker();
  void DestroyGemItems();
  void DestroyPickerItems();
  void Restart(engine::Task task);
  void FocusHole(int hole);
  EquipmentPtr Piece() const;
  engine::ui::UISystem* ui_ = nullptr;
  engine::GameObject* window_ = nullptr;
  engine::TaskId task_;
  Picker picker_ = Picker::Closed;
};
