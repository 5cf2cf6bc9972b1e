// The equipment screen: the four worn pieces in their slots, and three tabs below them: the
// bag (with quick retrieve), the gem stock (with merging) and the skill power of every skill.
// Built from assets/ui/lobby/equipment_panel.json; its list entries are PreEquipmentItem,
// PreGemItem and PreSkillPowerItem.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "core/Equipment.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class UIGridLayout;
class UIScrollView;
class RectTransform;
}  // namespace engine::ui

class PreEquipmentItem;

// One gem: its picture and level. `position` is the hole it sits in (0 in the stock list).
class PreGemItem : public engine::Component {
 public:
  static constexpr const char* kLayout = "ui/lobby/equipment_panel.json";
  // Builds one entry under `parent` from the template; null with the reason logged.
  static PreGemItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIImage* gemImage = nullptr;
  engine::ui::UIText* levelText = nullptr;
  int position = 0;
  int gemLevel = 0;
  std::function<void(int position, int gemLevel)> delDoGemButtonClick;

  void SetGemLevel(int position, int gemLevel, std::function<void(int, int)> callback);
  void OnGemButtonClick();
};

// One skill with its power under the worn equipment.
class PreSkillPowerItem : public engine::Component {
 public:
  static PreSkillPowerItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIImage* skillImage = nullptr;
  engine::ui::UIText* skillNameText = nullptr;
  engine::ui::UIText* skillDescText = nullptr;
  engine::ui::UIText* powerText = nullptr;
  int skillId = 0;

  void SetData(int skillId, double skillPower);
  void OnSkillButtonClick();
};

class EquipmentPanel : public engine::Component {
 public:
  static constexpr int kTabCount = 3;
  static constexpr int kSlotCount = 4;
  // A bag's first cards are built with the list; the rest, this many a frame after it.
  static constexpr int kBagCardsAtOnce = 24;
  static constexpr int kBagCardsPerFrame = 24;

  // Builds the screen (hidden) under `canvasParent` and installs the lobby's opener; null with
  // the reason logged when its layout does not build.
  static EquipmentPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // The tab buttons' selected ("1") and normal ("2") looks.
  engine::GameObject* equipmentListButton1Go = nullptr;
  engine::GameObject* equipmentListButton2Go = nullptr;
  engine::GameObject* gensButton1Go = nullptr;
  engine::GameObject* gensButton2Go = nullptr;
  engine::GameObject* skillBonusButton1Go = nullptr;
  engine::GameObject* skillBonusButton2Go = nullptr;
  std::array<engine::GameObject*, kSlotCount> equipmentPositionList{};  // by enEquipmentType
  std::array<engine::GameObject*, kSlotCount> equipmentPositionTextGoList{};
  engine::ui::UIGridLayout* equipmentListBoxGrid = nullptr;
  engine::GameObject* equipmentListBoxGo = nullptr;
  engine::GameObject* gensBoxGo = nullptr;
  engine::ui::UIGridLayout* gemBoxGrid = nullptr;
  std::vector<PreGemItem*> gemItemList;
  engine::GameObject* skillPowerBoxGo = nullptr;
  engine::ui::UIGridLayout* skillPowerGrid = nullptr;
  std::vector<PreSkillPowerItem*> skillPowerItemGoList;
  engine::ui::UIText* equipmentSoulText = nullptr;
  std::vector<PreEquipmentItem*> equipEquipmentItemList;  // worn cards
  std::vector<PreEquipmentItem*> equipmentItemList;       // bag cards
  int currentYeQianIndex = 0;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnYeQianButtonClick(int index);
  void RefreshEquipments();
  void RefreshGems();
  void RefreshSkillBonus();
  void RefreshEquipmentSoul();
  void DoGemItemButtonClick(int position, int gemLevel);
  void OnQuikRetrieveButtonClick();
  void OnQuikUpgradeButtonClick();
  void OnBackButtonClick();

  // The bag's pieces in the order shown: higher stage, then higher quality, then lower type;
  // pieces equal in all three keep the order they were won in.
  static std::vector<EquipmentPtr> SortedBag();
  // Skill ids in the order of the power list: power rounded to hundredths, higher first, then
  // lower id.
  static std::vector<int> SortedSkillPower(const std::map<int, double>& powers);
  // The worn cards turn in one after another; true while they do.
  bool IsFlipping() const { return static_cast<bool>(flipTask_); }
  // True while a big bag's later cards are still being built.
  bool IsBuildingBag() const { return static_cast<bool>(bagTask_); }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task FlipInIe();
  engine::Task BuildBagIe(std::vector<EquipmentPtr> rest);
  bool AddBagCard(const EquipmentPtr& e);
  void ClearCards(std::vector<PreEquipmentItem*>& cards);
  void ClearGems();
  void ClearSkillPower();
  void ShowTabLooks();
  void FocusFirstEntry();
  void UpdateDefaultFocus();
  engine::ui::UISystem* ui_ = nullptr;
  engine::ui::RectTransform* bagViewport_ = nullptr;
  engine::TaskId flipTask_;
  engine::TaskId bagTask_;
};
