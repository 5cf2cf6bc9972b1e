// The talent screen: the talent level, the attack bonus it gives every skill, the upgrade price
// and the upgrade button with its red dot while an upgrade is affordable. The mark behind the
// level turns and breathes while the screen shows; an upgrade plays a burst over it. Built from
// assets/ui/progress/talent_panel.json.
//
// Keys and the pad start on Upgrade; Escape, Android back and pad B close the screen.
#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui
class AnimationController;

class TalentPanel : public engine::Component {
 public:
  // Built hidden under `canvasParent`; null with the reason logged when the layout does not
  // build. While it exists the lobby's talent button opens it.
  static TalentPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (found in the layout)
  engine::ui::UIImage* flgImage = nullptr;
  engine::ui::UIText* playerGoldText = nullptr;
  engine::ui::UIText* talentLevelText = nullptr;
  engine::ui::UIText* talentBonusText = nullptr;
  engine::ui::UIText* upgradeCostGoldText = nullptr;
  AnimationController* animationController = nullptr;
  engine::GameObject* xiaoHongDianGo = nullptr;
  engine::ui::UIText* talentBonusTitleText = nullptr;
  engine::ui::UIText* upgradeButtonText = nullptr;
  engine::ui::UIText* titleText = nullptr;
  engine::GameObject* upgradeButtonGo = nullptr;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshPlayerGold();
  void RefreshTalentData();
  void RefreshXiaoHongDian();
  // True when a level was bought.
  bool OnUpgradeButtonClick();
  void OnCloseButtonClick();

  // "+29%" for level 29: the bonus as the whole percentage it really is.
  static std::string TalentBonusString(double bonus);

  // The mark's look: its turn and opacity follow the two decorations.
  static constexpr float kTurnDegreesPerSecond = 5;
  static constexpr float kFadePerSecond = 0.3f;
  static constexpr float kFadeLowest = 0.3f;
  static constexpr float kFullOpacityPause = 0.5f;

  void OnDestroy() override;

 private:
  engine::Task FlgTurnIe();
  engine::Task FlgFadeIe();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId turnTask_, fadeTask_;
};
