// The desktop's rewarded video: a sponsor card that counts down on real time and can be closed.
// Watched to the end it rewards; closed early it is the "not watched" answer. Installed as the
// InterfaceManager's video shower.
#pragma once

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
}  // namespace engine::ui

class SponsorCard : public engine::Component {
 public:
  // At least this long, as the platform's own rule for a rewarded answer asks.
  static constexpr int kMinSeconds = 5;

  // Builds the card from assets/ui/dialogs/sponsor.json (hidden) and installs it as the video
  // shower. Null when the layout does not build.
  static SponsorCard* Install(engine::ui::UISystem& ui, int seconds = kMinSeconds);

  void Show(std::function<void()> rewarded, std::function<void()> notWatched);
  void OnCloseClick();
  bool IsShowing() const { return gameObject().activeSelf(); }
  int SecondsLeft() const { return left_; }
  void OnDisable() override;

 private:
  engine::Task CountDown();
  void Finish(bool watched);
  void RefreshTexts();
  engine::ui::UIText* title_ = nullptr;
  engine::ui::UIText* message_ = nullptr;
  engine::ui::UIText* countdown_ = nullptr;
  engine::ui::UIText* closeText_ = nullptr;
  int seconds_ = kMinSeconds;
  int left_ = 0;
  std::function<void()> rewarded_, notWatched_;
  engine::TaskId task_;
};
