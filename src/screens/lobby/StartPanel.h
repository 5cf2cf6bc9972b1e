// The plain start screen that stands in for the lobby: the story levels the profile may play
// (passed level and stamina respected), the trial, a match when the profile meets its
// conditions, and the settings. Built from assets/ui/lobby/start_panel.json.
#pragma once

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
}

class StartPanel : public engine::Component {
 public:
  static StartPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }

  // The start of each kind of battle, through the same rules as the buttons (stamina paid,
  // locks respected); false after showing the refusal.
  bool StartLevel(int levelId);
  bool StartTrial();
  bool StartMatch();
  void OnSetButtonClick();
};
