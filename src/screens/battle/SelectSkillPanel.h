// The screen between waves: buy skills or experience from an offer of three, refresh the
// offer, earn free refreshes by a video, and in the trial run the quick upgrade and buy back
// hit points. "Start" begins the next round. Built from assets/ui/battle/select_skill.json.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
}

class SkillBase;
class PreSelectSkillItem;

class SelectSkillPanel : public engine::Component {
 public:
  static SelectSkillPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  std::vector<PreSelectSkillItem*> selectSkillItemList;

  void ShowPanel();
  void HidePanel();  // at once, without the close animation (leaving the battle)
  void RefreshSelectSkills(std::optional<std::vector<int>> skillIdList);
  void RefreshFreeRefresh();
  void RefreshRestoreCoin();
  bool DoSelectSkill(PreSelectSkillItem& item);
  void RefreshShowSkill();
  // Flies the skill's icon into its HUD slot; a zero start starts at the screen centre. The
  // flight runs on the game manager, so it ends even when this screen closes.
  void NewSkillMoveToPosition(SkillBase& skillBase, engine::Vec2 skillImageCanvasPosition);
  void DoMaxSkillLevel();

  void OnRefreshButtonClick();
  void OnAddFreeRefreshButtonClick();
  void OnQuickUpgradeButtonClick();
  void OnRestoreButtonClick();
  void OnStartButtonClick();

  bool IsShowing() const { return gameObject().activeSelf(); }
  // The ids now offered, in order.
  std::vector<int> OfferedSkillIds() const;
};

class PreSelectSkillItem : public engine::Component {
 public:
  int skillId = 0;
  bool isFree = false;  // the Free badge shows
  void SetData(int skillId);
  void OnSkillButtonClick();
};
