#include "battle/AnimationController_Sprite.h"

#include "battle/FrameSchedule.h"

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
  co_await PlayFrames(engine(), spriteList.size(), interval, isLoop, [this](std::size_t index) {
    if (spriteRenderer) spriteRenderer->sprite = spriteList[index];
  });
  task_ = {};
  if (isOverDestory)
    scene().Destroy(owner());
  else
    gameObject().SetActive(false);
}
