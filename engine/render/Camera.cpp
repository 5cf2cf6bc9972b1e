/*
 * Converts between world units and output pixels for a view centred on its object's position, and
 * moves that object after a target. Both conversions build on Center and PixelsPerUnit, so each
 * undoes the other while the camera and viewport stay put. StepFollow writes the object's position
 * and the next conversion reads it back, with no matrix to refresh in between.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/render/SpriteSystem.h"

namespace engine {

// [SECTION] Viewport

void Camera::SetViewportSize(int width, int height) {
  // Keeps the previous size when either value is zero or negative, so a zero height from here
  // cannot reach the division in ViewWidth.
  if (width > 0 && height > 0) {
    viewportW_ = width;
    viewportH_ = height;
  }
}

float Camera::ViewWidth() const {
  return ViewHeight() * static_cast<float>(viewportW_) / static_cast<float>(viewportH_);
}

float Camera::PixelsPerUnit() const {
  // With the defaults, 1920 pixels over 10 units give 192. The fallback of 1 keeps ScreenToWorld
  // from dividing by zero.
  return orthographicSize > 0 ? static_cast<float>(viewportH_) / ViewHeight() : 1.0f;
}

Vec2 Camera::Center() const { return gameObject().position(); }

Bounds2D Camera::ViewBounds() const {
  const Vec2 c = Center();
  const Vec2 half{ViewWidth() * 0.5f, orthographicSize};
  return {c - half, c + half};
}

// [SECTION] Conversions

Vec2 Camera::WorldToScreen(Vec2 world) const {
  const Vec2 c = Center();
  const float ppu = PixelsPerUnit();
  return {(world.x - c.x) * ppu + viewportW_ * 0.5f, viewportH_ * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  const Vec2 c = Center();
  const float ppu = PixelsPerUnit();
  return {c.x + (screen.x - viewportW_ * 0.5f) / ppu, c.y + (viewportH_ * 0.5f - screen.y) / ppu};
}

// [SECTION] Following

void Camera::Follow(Handle target, float smoothTime, Vec2 offset) {
  target_ = target;
  smoothTime_ = smoothTime > 0 ? smoothTime : 0;
  offset_ = offset;
}

void Camera::SnapToTarget() {
  if (const GameObject* t = scene().Get(target_)) gameObject().SetPosition(t->position() + offset_);
}

void Camera::StepFollow(float deltaTime) {
  if (target_.IsNull()) return;
  const GameObject* t = scene().Get(target_);
  if (!t) {
    // Forgets the stale handle, so later steps return at the first check and the camera stays
    // where it is.
    target_ = {};
    return;
  }
  const Vec2 goal = t->position() + offset_;
  if (smoothTime_ <= 0) {
    gameObject().SetPosition(goal);
    return;
  }
  // Exponential approach: frame-rate independent, never overshoots.
  const float k = 1.0f - std::exp(-deltaTime / smoothTime_);
  const Vec2 at = gameObject().position();
  gameObject().SetPosition(at + (goal - at) * k);
}

// [SECTION] Hooks

void Camera::OnEnable() {
  if (SpriteSystem* s = SpriteSystem::Find(scene())) s->Register(*this);
}

void Camera::OnDisable() {
  if (system_) system_->Unregister(*this);
}

void Camera::OnDestroy() {
  // Also when not registered: the system may hold it as its main camera.
  if (SpriteSystem* s = system_ ? system_ : SpriteSystem::Find(scene())) s->Unregister(*this);
}

Camera::~Camera() {
  if (system_) system_->Unregister(*this);
}

}  // namespace engine
