// Plays a list of pictures on an interface image at a fixed rate, once or in a loop; the image
// takes each picture's own size. At the end of a single play it destroys or hides its object
// and calls doOneLoopOver. Header only: the battle rules do not link the UI, the screens do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "battle/FrameSchedule.h"
#include "engine/ui/UI.h"

class AnimationController : public engine::Component {
 public:
  engine::ui::UIImage* image = nullptr;  // null: the image on the same object
  std::vector<std::string> spriteList;   // texture paths, in order
  std::int32_t frame = 6;                // pictures per second
  bool isLoop = true;
  bool isOverDestory = true;  // false: deactivate instead
  std::function<void()> doOneLoopOver;

  void PlayAnimation(std::function<void()> onOneLoopOver = nullptr) {
    if (onOneLoopOver) doOneLoopOver = std::move(onOneLoopOver);
    if (task_) engine().StopTask(task_);
    task_ = {};
    if (spriteList.empty()) return;
    if (!image) image = gameObject().GetComponent<engine::ui::UIImage>();
    task_ = engine().StartTask(owner(), Animate(1.0 / (frame > 0 ? frame : 1)));
  }
  bool IsPlaying() const { return task_ && engine().tasks().IsRunning(task_); }
  void OnEnable() override {
    if (!spriteList.empty()) PlayAnimation();
  }

 private:
  engine::Task Animate(double interval) {
    co_await PlayFrames(engine(), spriteList.size(), interval, isLoop, [this](std::size_t index) {
      if (image) {
        image->texture = spriteList[index];
        image->SetNativeSize();
      }
    });
    task_ = {};
    // Taken first: the call may destroy or reuse this object.
    auto over = doOneLoopOver;
    if (isOverDestory)
      scene().Destroy(owner());
    else
      gameObject().SetActive(false);
    if (over) over();
  }
  engine::TaskId task_;
};
