// The plain start screen that stands in for the lobby: the title, the story levels the
// profile may play (passed level + 1, the newest first), the stamina with its refill
// countdown and its refill by video, the trial, a match when the profile meets its
// conditions, and the settings. Built from assets/ui/lobby/start_panel.json.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui

class StartPanel : public engine::Component {
 public:
  // Builds the screen (hidden) under `canvasParent`, below every other screen there; null
  // with the reason logged when its layout does not build. It also answers the rules' call
  // for the stamina offer while it exists.
  static StartPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::ui::UIImage* logoImage = nullptr;
  engine::ui::UIText* tiLiValueText = nullptr;
  engine::ui::UIText* recoveryTiLiTimeText = nullptr;
  engine::Handle gameLevelContent;
  engine::ui::UIImage* trialButtonImage = nullptr;
  engine::ui::UIText* trialButtonText = nullptr;
  engine::ui::UIText* trialCurrentRoundText = nullptr;
  engine::GameObject* matchButtonGo = nullptr;
  engine::ui::UIText* matchButtonText = nullptr;
  engine::ui::UIText* setButtonText = nullptr;
  // The level entries, newest level first; each entry's object is named by its level id.
  std::vector<engine::Handle> gameLevelItemList;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshGameLevel();
  void RefreshTiLi();
  void RefreshTrialButton();
  void RefreshMatchButton();

  void OnGameLevelButtonClick(int levelId);
  void OnTrialButtonClick();
  void OnMatchButtonClick();
  void OnSetButtonClick();
  // The stamina offer: a full refill for a watched video. The rules open it (without the
  // button's sound) when a level is started short of stamina.
  void OnAddTiLiButtonClick();
  void ShowAddTiLiOffer();
  void DoShowAdToAddTiLi();

  void OnDisable() override;
  void OnDestroy() override;


 private:
  engine::Task RecoveryTiLiIe();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId recoveryTask_;
};
