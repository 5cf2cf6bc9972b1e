#include "engine/input/Input.h"

namespace engine {

void Input::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  padPressed_.fill(false);
  pointerEvents_.clear();
  textTyped_.clear();
}

void Input::OnKey(Key k, bool down, bool repeat) {
  if (k == Key::Unknown || k == Key::Count) return;
  const std::size_t i = Index(k);
  if (down) {
    if (!held_[i] || repeat) pressed_[i] = true;
    held_[i] = true;
  } else {
    if (held_[i]) released_[i] = true;
    held_[i] = false;
  }
}

void Input::OnPointer(const PointerEvent& e) {
  pointerEvents_.push_back(e);
  if (e.type != PointerEvent::Type::Wheel) pointerPosition_ = e.position;
  if (e.type == PointerEvent::Type::Down) pointerHeld_ = true;
  if (e.type == PointerEvent::Type::Up) pointerHeld_ = false;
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
  if (pointerHeld_) {
    pointerHeld_ = false;
    pointerEvents_.push_back({PointerEvent::Type::Up, 0, pointerPosition_, 0});
  }
}

}  // namespace engine
