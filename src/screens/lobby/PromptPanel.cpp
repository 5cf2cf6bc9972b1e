/*
 * Runs a short coloured message as one coroutine. ShowPanel sets the text, colour and width, stops
 * a running animation and starts Animate, which shrinks the box to full size, lifts it, waits and
 * hides it. task_ links the two methods: it is set on start and cleared at the end.
 */
#include "screens/lobby/PromptPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace {
constexpr float kStartScale = 4.0f;
constexpr float kPopSpeed = 30.0f;    // scale units per second, times the curve
constexpr float kRiseHeight = 100.0f;  // canvas units; y goes down on the canvas
constexpr float kRiseSpeed = 200.0f;  // canvas units per second
}  // namespace

PromptPanel* PromptPanel::Create(engine::ui::UISystem& ui) {
  const auto built = ui.LoadLayout("ui/dialogs/prompt.json", {});
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PromptPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& panel = root->AddComponent<PromptPanel>();
  panel.promptBkTransform = engine::ui::Find<engine::ui::RectTransform>(*root, "PromptBk");
  panel.promptText = engine::ui::Find<engine::ui::UIText>(*root, "PromptBk/PromptText");
  root->SetActive(false);
  if (!panel.promptBkTransform || !panel.promptText) return nullptr;
  return &panel;
}

const std::string& PromptPanel::text() const { return promptText->text; }

void PromptPanel::ShowPanel(const std::string& promptString, bool isError, float delayDestoryTime) {
  promptText->text = promptString;
  promptText->color = isError ? engine::Color{255, 0, 0, 255} : engine::Color{0, 255, 0, 255};
  gameObject().SetActive(true);
  promptBkTransform->sizeDelta.x = promptText->PreferredWidth() + 100.0f;
  // The old animation has to stop first: left running, it would move the box along with the new
  // one and hide the new toast early.
  if (task_) engine().StopTask(task_);
  task_ = engine().StartTask(owner(), Animate(delayDestoryTime));
}

engine::Task PromptPanel::Animate(float delayDestoryTime) {
  engine::GameObject& bk = promptBkTransform->gameObject();
  bk.SetLocalScale({kStartScale, kStartScale});
  // A finished toast leaves the box at y -100; without this reset the rise loop would end at once.
  promptBkTransform->anchoredPosition = {0, 0};
  // Real time: a toast shown on a paused battle still goes away.
  float since = 0;
  float scale = kStartScale;
  while ((scale - 1.0f) * (scale - 1.0f) >= 1e-10f) {
    co_await engine::NextFrame();
    const float dt = engine().time().unscaledDeltaTime;
    since += dt;
    const float curve = animationCurve ? animationCurve(since) : 1.0f;
    // The clamp lets the scale land on exactly 1, which ends the loop. With a flat curve the 3
    // units from 4 to 1 take about 0.1 second; a curve has to turn positive, since at 0 the scale
    // stands still.
    scale = std::max(1.0f, scale - kPopSpeed * dt * curve);
    bk.SetLocalScale({scale, scale});
  }
  while (promptBkTransform->anchoredPosition.y > -kRiseHeight) {
    co_await engine::NextFrame();
    const float dt = engine().time().unscaledDeltaTime;
    promptBkTransform->anchoredPosition.y = std::max(-kRiseHeight, promptBkTransform->anchoredPosition.y - kRiseSpeed * dt);
  }
  co_await engine::SecondsRealtime(delayDestoryTime);
  task_ = {};
  gameObject().SetActive(false);
}
