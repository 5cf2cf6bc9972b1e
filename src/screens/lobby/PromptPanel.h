// The toast every screen uses: red for a refusal, green for a success. It pops in from four
// times its size, rises 100 units, stays for the time asked and vanishes. A new toast replaces
// the one showing.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class RectTransform;
}  // namespace engine::ui

class PromptPanel : public engine::Component {
 public:
  // Builds the toast from assets/ui/dialogs/prompt.json (hidden); null with the reason logged
  // when the layout does not build.
  static PromptPanel* Create(engine::ui::UISystem& ui);

  void ShowPanel(const std::string& promptString, bool isError, float delayDestoryTime = 1.0f);
  bool IsShowing() const { return gameObject().activeSelf(); }
  const std::string& text() const;

  engine::ui::RectTransform* promptBkTransform = nullptr;
  engine::ui::UIText* promptText = nullptr;
  // The shared easing curve over seconds since the pop-in started; the pop-in speed is scaled
  // by it. Flat 1 unless the game sets one.
  std::function<float(float)> animationCurve;

 private:
  engine::Task Animate(float delayDestoryTime);
  engine::TaskId task_;
};
