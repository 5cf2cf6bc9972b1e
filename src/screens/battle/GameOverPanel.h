// The result window over the HUD when a battle ends: the outcome, the battle time or the
// match outcome, each skill's share of the damage, the new equipment of a story level, the
// soul of a match and the codex part found. It only presents; the rules paid already.
// Built from assets/ui/battle/game_over.json.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Equipment.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
class RectTransform;
}  // namespace engine::ui

class PreNewEquipmentItem;
class PreTuJianItem;

class GameOverPanel : public engine::Component {
 public:
  // Builds the window (hidden) under `canvasParent`; null with the reason logged when its
  // layout does not build.
  static GameOverPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // The window's height per battle type, and what the codex box adds to it.
  static constexpr float kGameLevelBoxHeight = 1160;
  static constexpr float kMatchBoxHeight = 1100;
  static constexpr float kTrialBoxHeight = 1050;
  static constexpr float kTuJianBoxAddHeight = 310;

  // [SECTION] Widgets (from the layout)
  engine::GameObject* vectoryTitleGo = nullptr;
  engine::GameObject* failTitleGo = nullptr;
  engine::ui::UIText* failTitleText = nullptr;
  engine::ui::UIText* vectoryTitleText = nullptr;
  engine::ui::UIText* resultDescText = nullptr;
  engine::ui::RectTransform* boxRect = nullptr;
  engine::GameObject* gameLevelOverRootGo = nullptr;
  engine::GameObject* matchOverRootGo = nullptr;
  engine::GameObject* trialOverRoot = nullptr;
  engine::Handle equipmentGrid;
  std::vector<PreNewEquipmentItem*> newEquipmentItemList;
  engine::ui::UIText* skillNameValueText = nullptr;
  engine::ui::UIText* damageValueText = nullptr;
  engine::ui::UIText* rateValueText = nullptr;
  engine::ui::RectTransform* damagesContentRectTransform = nullptr;
  engine::ui::UIText* soulValueText = nullptr;
  engine::ui::UIText* matchShuoMingText = nullptr;
  engine::GameObject* tuJianBoxGo = nullptr;
  engine::Handle tuJianPosition;
  engine::ui::UIText* tuJianNameText = nullptr;  // beside the entry: its skill and progress
  engine::ui::UIText* jiNengTitleText = nullptr;
  engine::ui::UIText* shangHaiTitleText = nullptr;
  engine::ui::UIText* biLiTitleText = nullptr;
  engine::ui::UIText* damagesTitleText = nullptr;
  engine::ui::UIText* equipmentTitleText = nullptr;
  engine::ui::UIText* equipmentSoulTitleText = nullptr;
  engine::ui::UIText* tuJianTitleText = nullptr;
  engine::ui::UIText* trialJiXuTiaoZhanTitleText = nullptr;
  engine::ui::UIText* trialShuoMingText = nullptr;

  void ShowPanel(std::vector<EquipmentPtr> newEquipmentList, int equipmentSoul, int tuJianBuWeiId);
  void OnCloseButtonClick();
  void OnCloseTuJianBoxButtonClick();
  bool IsShowing() const { return gameObject().activeSelf(); }
  // The clean-up when the screen is hidden: the list entries and the codex entry go.
  void OnDisable() override;

  // The codex entry the box shows, or null.
  PreTuJianItem* ShownTuJianItem() const;

  // Seam to the lobby's equipment detail window (read-only battle form); empty until the
  // lobby installs it.
  static inline std::function<void(const EquipmentPtr&)> showEquipmentInfoHook;

 private:
  void RefreshDamages();
  void ShowGameLevelOver(std::vector<EquipmentPtr>& newEquipmentList);
  void ShowMatchOver(int equipmentSoul);
  void ShowTrialOver();
  void ShowTitle(bool isVictory);
  void ClearEntries();
  engine::Task OpenIe();
  engine::Task ShowTuJianIe(int tuJianBuWeiId);

  engine::ui::UISystem* ui_ = nullptr;
};

// One new piece of equipment on the result window: its picture on its quality's frame.
class PreNewEquipmentItem : public engine::Component {
 public:
  engine::ui::UIImage* equipmentImage = nullptr;
  engine::ui::UIImage* equipmentGridImage = nullptr;  // the quality frame
  EquipmentPtr equipment;

  void SetData(EquipmentPtr equipment);
  void OnNewEquipmentButtonClick();
};
