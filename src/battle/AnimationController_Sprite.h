// Plays a list of pictures on an arena picture at a fixed rate, once or in a loop, and at the
// end of a single play destroys or hides its object (one-shot hit effects, boss pictures).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"

class AnimationController_Sprite : public engine::Component {
 public:
  engine::SpriteRenderer* spriteRenderer = nullptr;  // null: the renderer on the same object
  std::vector<engine::Sprite> spriteList;
  std::int32_t frame = 6;  // pictures per second
  bool isLoop = true;
  bool isOverDestory = true;  // false: deactivate instead (an effect kept for reuse)

  // (Re)starts from the first picture; a running play is stopped first.
  void PlayAnimation();
  bool IsPlaying() const;

  void OnEnable() override;

 private:
  engine::Task Animate(double interval);
  engine::TaskId task_;
};
