// The start-up screen: the lobby waits behind it until a probe proved the network, the time
// came from outside the device and the server's configuration arrived. A running "Loading"
// timer shows meanwhile; a failed step offers Retry in a box that only its button closes.
// Built from assets/ui/lobby/init_network_panel.json.
#pragma once

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui

class InitNetworkPanel : public engine::Component {
 public:
  // Builds the screen (hidden); null with the reason logged when its layout does not build.
  static InitNetworkPanel* Create(engine::ui::UISystem& ui);

  engine::GameObject* loadingBk = nullptr;
  engine::ui::UIText* loadingText = nullptr;
  engine::ui::UIImage* logoImage = nullptr;
  // What start-up goes on with once the network steps succeeded.
  std::function<void()> doNetworkEnable;

  // Shows the screen; on the first run records the player's consent before any network step.
  void ShowPanel(std::function<void()> onNetworkEnable);
  // Starts (or restarts) the network wait and the timer.
  void ShowWait();
  // Restarts the loading timer from 00:00:00.
  void RestartTimer();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  // What the steps reported.
  void OnNetworkOutcome(int code);

  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Task TimerIe();
  engine::TaskId timerTask_;
};
