// The screen between waves: buy skills or experience from an offer of three, refresh the
// offer, earn free refreshes by a video, and in the trial run the quick upgrade and buy back
// hit points. "Start" begins the next round. Built from assets/ui/battle/select_skill.json.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
class RectTransform;
}  // namespace engine::ui

class SkillBase;
class PreSelectSkillItem;

class SelectSkillPanel : public engine::Component {
 public:
  // Builds the screen (hidden) under `canvasParent`; null with the reason logged when its
  // layout does not build.
  static SelectSkillPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::Handle boxGridTransfrom;  // holds the offer entries
  engine::ui::UIText* refreshSkillCostCoinText = nullptr;
  engine::GameObject* coinFlgGo = nullptr;
  engine::ui::UIText* freeFreshTitleText = nullptr;
  engine::GameObject* addFreeRefreshButtonGo = nullptr;
  engine::ui::UIText* addCountText = nullptr;
  engine::ui::UIText* freeRefreshValueText = nullptr;
  engine::ui::UIText* adAddFreeRefreshCountText = nullptr;
  engine::ui::UIText* addFreeRefreshShuoMingText = nullptr;
  engine::ui::RectTransform* tiShiFlg = nullptr;
  engine::ui::RectTransform* rootTransfrom = nullptr;
  engine::GameObject* quickUpgradeButton = nullptr;
  engine::GameObject* restoreButton = nullptr;
  engine::ui::UIText* restoreCoinText = nullptr;
  engine::ui::UIText* selectSkillTitleText = nullptr;
  engine::ui::UIText* huaFeiTitleText = nullptr;
  engine::ui::UIText* restoreHuaFeiTitleText = nullptr;
  engine::ui::UIText* refreshButtonText = nullptr;
  engine::ui::UIText* startGameButtonText = nullptr;
  engine::ui::UIText* quickUpgradeButtonText = nullptr;
  engine::ui::UIText* restoreButtonText = nullptr;

  // The entries now on screen, in offer order.
  std::vector<PreSelectSkillItem*> selectSkillItemList;

  void ShowPanel();
  void HidePanel();  // at once, without the close animation (leaving the battle)
  void RefreshSelectSkills(std::optional<std::vector<int>> skillIdList);
  void RefreshFreeRefresh();
  void RefreshRestoreCoin();
  // Buys the entry's skill (every rule of a purchase, whoever asks); true when bought.
  bool DoSelectSkill(PreSelectSkillItem& item);
  void RefreshShowSkill();
  // Flies the skill's icon into its HUD slot from a point of the battle canvas measured from
  // its centre (canvas units, y down), so a zero start starts at the screen centre. The
  // flight runs on the game manager, so it ends even when this screen closes.
  void NewSkillMoveToPosition(SkillBase& skillBase, engine::Vec2 skillImageCanvasPosition);
  void DoMaxSkillLevel();

  void OnRefreshButtonClick();
  void OnAddFreeRefreshButtonClick();
  void OnQuickUpgradeButtonClick();
  void OnRestoreButtonClick();
  void OnStartButtonClick();

  bool IsShowing() const { return gameObject().activeSelf(); }
  // "Start" was pressed and the close animation runs: the screen no longer takes input.
  bool IsClosing() const { return closing_; }
  // The ids now offered, in order.
  std::vector<int> OfferedSkillIds() const;

 private:
  friend class PreSelectSkillItem;
  bool Accepting() const { return IsShowing() && !closing_; }
  void DoQuickUpgrade();
  void DoRestore(int price);
  // Every refresh of the battle counts toward the round's running total.
  void CountRefresh();
  void SaveTrialOffer();
  void ClearEntries();
  void KeepFocusInOffer(PreSelectSkillItem* leaving);
  engine::Task ShowAnimationIe(bool isOpen);

  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId animationTask_;
  bool closing_ = false;
  // Moves on with every opening and closing: a video answer that comes back for an older
  // showing of the screen is dropped.
  std::uint64_t showGeneration_ = 0;
  bool videoPending_ = false;
  std::uint64_t boughtByTapFrame_ = 0;  // the frame a tap last bought an entry in
};

class PreSelectSkillItem : public engine::Component {
 public:
  // [SECTION] Widgets (from the template)
  engine::ui::UIImage* skillImage = nullptr;
  std::array<engine::GameObject*, 4> skillLimitFlgGoList{};  // by enSkillLimitType
  engine::ui::UIText* skillName = nullptr;
  engine::ui::UIText* skillText = nullptr;
  engine::ui::UIText* coinText = nullptr;
  engine::ui::RectTransform* contentRectTransfrom = nullptr;

  int skillId = 0;
  bool isFree = false;  // the Free badge shows
  void SetData(int skillId);
  void OnSkillButtonClick();

  // Where the icon's centre is, from the battle canvas's centre (the start of its flight).
  engine::Vec2 SkillImageCanvasPosition() const;

 private:
  friend class SelectSkillPanel;
  SelectSkillPanel* panel_ = nullptr;
};
