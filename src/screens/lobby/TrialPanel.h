// The endless trial's screen: the best round and where a reset trial starts, the countdown to
// the daily reset, and Start (or Continue for today's saved run). Built from
// assets/ui/lobby/trial_panel.json.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
}  // namespace engine::ui

class TrialPanel : public engine::Component {
 public:
  // Builds the screen (hidden) under `canvasParent` and installs it as the lobby's opener of
  // the trial; null with the reason logged when its layout does not build.
  static TrialPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  engine::ui::UIText* maxRoundValueText = nullptr;
  engine::ui::UIText* resetTimeText = nullptr;
  engine::ui::UIText* currentRoundText = nullptr;
  engine::GameObject* xiaoHongDianGo = nullptr;
  engine::ui::UIText* startButtonText = nullptr;
  engine::ui::UIText* maxRoundTitleText = nullptr;
  engine::ui::UIText* resetShuoMingText = nullptr;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshStartButton();
  void OnStartButtonClick();
  bool DoStartTrial();
  void OnCloseButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task ResetTimeIe();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId resetTask_;
};
