// The recast screen of one piece, opened from its detail window: Recast draws new extra
// bonuses (free recasts first, then souls); the piece as it is and the piece with the new roll
// are shown one above the other until the player covers the old bonuses with the new or drops
// the roll. Free recasts come five at a time from a video, once every five minutes. Built from
// assets/ui/lobby/recast_panel.json.
#pragma once

#include <optional>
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

class RecastPanel : public engine::Component {
 public:
  static constexpr float kInitShrinkFrom = 2;
  static constexpr float kInitShrinkSpeed = 10;
  static constexpr float kShrinkFrom = 1.5f;
  static constexpr float kShrinkSpeed = 5;
  static constexpr float kFlySpeed = 2000;

  // Builds the screen (hidden) under `canvasParent`, installs it as the detail window's way
  // to recast and as the free-recast video's refresh; null with the reason logged when its
  // layout does not build.
  static RecastPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::Vec2 initPosition;
  engine::Vec2 currentPosition;
  engine::Vec2 nextPosition;
  engine::ui::UIText* costEquipmentSoulValueText = nullptr;
  engine::GameObject* coverButtonGo = nullptr;
  engine::GameObject* costSoulRootGo = nullptr;
  engine::ui::UIText* freeRecastText = nullptr;
  engine::ui::UIText* freeRecastTitleText = nullptr;
  engine::ui::UIText* adAddText = nullptr;
  engine::GameObject* addFreeRecastButton = nullptr;
  engine::ui::UIText* addFreeRecastTimeText = nullptr;
  engine::GameObject* arrowGo = nullptr;
  EquipmentPtr equipment;
  std::vector<PreEquipmentItem*> equipmentItemList;
  // The roll waiting to be covered, or none.
  std::optional<std::vector<ExtraBonus>> newExtraBonusList;

  void ShowPanel(const EquipmentPtr& piece);
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshFreeRecastText();
  void OnRecastButtonClick();
  void OnCoverButtonClick();
  void OnAddFreeRecastButtonClick();
  void OnBackButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task InitCardIe();
  engine::Task ResultCardIe();
  engine::Task CountdownIe();
  void RestartCards(engine::Task task);
  void DestroyCards();
  void DoRecast();
  // Asks before a pending roll is thrown away; `abandon` runs on OK. With no pending roll it
  // runs at once.
  void AskBeforeAbandoning(std::function<void()> abandon);
  long long SecondsUntilVideo() const;
  engine::ui::UISystem* ui_ = nullptr;
  engine::GameObject* window_ = nullptr;
  engine::TaskId cardTask_, countdownTask_;
};
