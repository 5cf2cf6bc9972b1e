#include "battle/AnimationController_Sprite.h"

#include "engine/core/Engine.h"

void AnimationController_Sprite::OnEnable() {
  if (!spriteList.empty()) PlayAnimation();
}

bool AnimationController_Sprite::IsPlaying() const { return task_ && engine().tasks().IsRunning(task_); }

void AnimationController_Sprite::PlayAnimation() {
  if (task_) engine().StopTask(task_);
  task_ = {};
  if (spriteList.empty()) return;
  if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
  // A zero or negative rate would never advance; show one picture per second instead.
  const double interval = 1.0 / (frame > 0 ? frame : 1);
  task_ = engine().StartTask(owner(), Animate(interval));
}

engine::Task AnimationController_Sprite::Animate(double interval) {
  std::size_t index = 0;
  double due = engine().time().time;
  while (true) {
    if (spriteRenderer) spriteRenderer->sprite = spriteList[index];
    ++index;
    // Steps keep to the schedule set at the start, so frame lengths do not add up to a late end.
    due += interval;
    co_await engine::Seconds(due - engine().time().time);
    if (index >= spriteList.size()) {
      if (isLoop) {
        index = 0;
        continue;
      }
      break;
    }
  }
  task_ = {};
  if (isOverDestory)
    scene().Destroy(owner());
  else
    gameObject().SetActive(false);
}
