// One equipment card: the piece's picture on its quality background, name, type and quality,
// gem holes, recast count, base and extra bonuses, lock and recharge pips, and the red dot
// that tells what the piece could use. Built from the template in
// assets/ui/lobby/equipment_item.json; the equipment screen, its detail window and the forge
// screens all show pieces with it.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/Equipment.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui

class PreEquipmentItem : public engine::Component {
 public:
  static constexpr int kHoleCount = 4;
  static constexpr int kMaxRechargeLevel = 5;
  static constexpr const char* kLayout = "ui/lobby/equipment_item.json";

  // Builds one card under `parent`; null with the reason logged when the template does not
  // build.
  static PreEquipmentItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIImage* bkImage = nullptr;
  engine::ui::UIImage* equipmentImage = nullptr;
  engine::ui::UIText* equipmentNameText = nullptr;
  engine::ui::UIText* typeAndQualityText = nullptr;
  engine::ui::UIText* recastCountText = nullptr;
  std::array<engine::GameObject*, kHoleCount> genGridLockGoList{};  // hole covers
  std::array<engine::ui::UIImage*, kHoleCount> gemImageList{};
  engine::GameObject* attackFlgGo = nullptr;
  engine::GameObject* hpFlgGo = nullptr;
  engine::ui::UIText* baseBonusText = nullptr;
  engine::ui::UIText* extraBonusText = nullptr;
  engine::GameObject* suoFlgButtonGo = nullptr;  // the lock's button, holding both looks
  engine::GameObject* lockGo = nullptr;
  engine::GameObject* unLockGo = nullptr;
  engine::GameObject* rechargeLevelGo = nullptr;  // the pip group
  std::array<engine::GameObject*, kMaxRechargeLevel> rechargeLevelGoList{};
  engine::GameObject* xiaoHongDianGo = nullptr;
  // Everything on the card but its frame: a long list switches it off while the card is far out
  // of view, so the frame keeps its place in the grid and nothing else is laid out or drawn.
  engine::GameObject* bodyGo = nullptr;
  EquipmentPtr equipment;

  // What a tap on the card does instead of opening the detail window (the forge screens pick
  // a piece; the detail window's own card does nothing). Empty: the detail window.
  std::function<void()> onTap;
  // Called after a lock tap was saved, instead of refreshing the equipment screen (a forge
  // screen redraws its own lists). Empty: the equipment screen's lists.
  std::function<void()> onLockChanged;

  void SetData(const EquipmentPtr& equipment);
  // A preview (a piece not yet the player's, or a picture of one): no lock button, no card
  // press, no dot.
  void SetPreview(bool preview);
  bool IsPreview() const { return preview_; }
  void RefreshXiaoHongDian();
  void OnSuoFlgButtonClick();
  void OnEquipmentClick();

  // Why the piece wants attention: "0" enhance, "1" equip, "2" inlay, or empty for none.
  // The lobby's equipment dot reads the same reasons.
  static std::string XiaoHongDianReason(const EquipmentPtr& equipment);
  // The card's centre on the canvas, where the detail window's copy flies from.
  engine::Vec2 CanvasCenter() const;

 private:
  void RefreshLock();
  bool preview_ = false;
};
