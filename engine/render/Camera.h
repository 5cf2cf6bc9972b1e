// The arena's orthographic camera: a component on a scene object whose world position is the
// centre of the view. World space is y up in world units; screen space is output pixels, y
// down, (0, 0) at the top-left corner.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class SpriteSystem;

// An axis-aligned box in world space (y up).
struct Bounds2D {
  Vec2 min, max;
  bool Overlaps(const Bounds2D& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Vec2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  Vec2 Size() const { return {max.x - min.x, max.y - min.y}; }
};

class Camera : public Component {
 public:
  // Half the visible height in world units. The visible width follows from the viewport's
  // aspect: every phone sees the same height of arena, a wider one sees more of it sideways.
  float orthographicSize = 5;
  // What the sprite system clears the output to before drawing the world.
  Color background{0, 0, 0, 255};

  // [SECTION] Viewport
  // The output size in pixels. The sprite system sets it from the renderer every frame;
  // before that it is the portrait reference canvas.
  void SetViewportSize(int width, int height);
  int viewportWidth() const { return viewportW_; }
  int viewportHeight() const { return viewportH_; }
  float ViewHeight() const { return orthographicSize * 2; }
  float ViewWidth() const;
  float PixelsPerUnit() const;
  Bounds2D ViewBounds() const;

  // [SECTION] Conversions
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;

  // [SECTION] Following
  // Keeps the view centred on `target` (plus `offset`) in the Late stage, after every
  // LateUpdate, so a target moved late in the frame is still followed in that frame.
  // smoothTime 0 jumps there every frame; above 0 the camera closes about 63% of the gap per
  // smoothTime seconds of game time. A destroyed target ends the following.
  void Follow(Handle target, float smoothTime = 0, Vec2 offset = {});
  void StopFollowing() { target_ = {}; }
  Handle followTarget() const { return target_; }
  // Jumps to the target now (a new battle must not start with the view gliding in).
  void SnapToTarget();
  // One step of following; the sprite system calls it in the Late stage.
  void StepFollow(float deltaTime);

  // [SECTION] Hooks
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Camera() override;

 private:
  friend class SpriteSystem;
  Vec2 Center() const;

  int viewportW_ = 1080, viewportH_ = 1920;
  Handle target_;
  Vec2 offset_;
  float smoothTime_ = 0;
  SpriteSystem* system_ = nullptr;
};

}  // namespace engine
