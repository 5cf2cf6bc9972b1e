/*
 * Folds raw device events into two kinds of state: what happened this frame, which BeginFrame
 * clears, and what is still held, which lasts until a matching release or ReleaseAll. BeginFrame
 * therefore has to run before the frame's events are fed in.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  wentDown_.fill(false);
  padPressed_.fill(false);
  pointerEvents_.clear();
  textTyped_.clear();
}

void Input::OnKey(Key k, bool down, bool repeat) {
  // Both values are rejected before indexing; Count would be one past the end of the arrays.
  if (k == Key::Unknown || k == Key::Count) return;
  const std::size_t i = Index(k);
  if (down) {
    // The edge tests read held_ before it is updated. A repeat of a held key sets pressed_ but not
    // wentDown_; a press and release within one frame leaves both edges set.
    if (!held_[i]) wentDown_[i] = true;
    if (!held_[i] || repeat) pressed_[i] = true;
    held_[i] = true;
  } else {
    if (held_[i]) released_[i] = true;
    held_[i] = false;
  }
}

bool Input::PointerHeld(int pointerId) const {
  return std::any_of(heldPointers_.begin(), heldPointers_.end(), [&](const auto& p) { return p.first == pointerId; });
}

void Input::OnPointer(const PointerEvent& e) {
  pointerEvents_.push_back(e);
  if (e.type != PointerEvent::Type::Wheel) pointerPosition_ = e.position;
  auto held = std::find_if(heldPointers_.begin(), heldPointers_.end(),
                           [&](const auto& p) { return p.first == e.pointerId; });
  switch (e.type) {
    case PointerEvent::Type::Down:
      if (held == heldPointers_.end())
        heldPointers_.emplace_back(e.pointerId, e.position);
      else
        held->second = e.position;
      break;
    case PointerEvent::Type::Move:
      if (held != heldPointers_.end()) held->second = e.position;
      break;
    case PointerEvent::Type::Up:
      if (held != heldPointers_.end()) heldPointers_.erase(held);
      break;
    case PointerEvent::Type::Wheel: break;
  }
}

void Input::OnPad(PadButton b, bool down) {
  const std::size_t i = PIndex(b);
  if (down && !padHeld_[i]) padPressed_[i] = true;
  padHeld_[i] = down;
}

void Input::ReleaseAll() {
  for (std::size_t i = 0; i < held_.size(); ++i)
    if (held_[i]) {
      held_[i] = false;
      released_[i] = true;
    }
  padHeld_.fill(false);
  leftStick_ = {};
  composition_.clear();
  // Each held pointer ends where it was, under its own id, so a press in progress is seen as
  // released (a button under a finger must not stay pressed forever).
  const auto held = std::move(heldPointers_);
  // A moved-from vector has an unspecified state, so it is emptied explicitly.
  heldPointers_.clear();
  for (const auto& [id, position] : held) pointerEvents_.push_back({PointerEvent::Type::Up, id, position, 0});
}

Vec2 ApplyRadialDeadZone(Vec2 raw, float deadZone) {
  deadZone = std::max(0.0f, deadZone);
  const float length = raw.Length();
  // Passing this test means length is above zero, so the division below is defined.
  if (!(length > deadZone) || deadZone >= 1.0f) return {};
  // With a dead zone of 0.2, a push of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
  const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  return raw * (scaled / length);
}

}  // namespace engine
