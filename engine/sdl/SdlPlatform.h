// Internal to the SDL backend: the input pump that turns SDL's events into engine::Input for
// the app's one window. SDL's types are forward-declared; only the .cpp files include SDL.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine::sdl {

// engine::Key for an SDL scancode (the key's place on the keyboard, so WASD stays under the
// left hand on any layout); Key::Unknown for keys the game does not use.
Key KeyFromScancode(int scancode);
// The scancode of a key, for tests that feed the pump (0 for Unknown).
int ScancodeFromKey(Key key);

class InputPump {
 public:
  InputPump() = default;
  ~InputPump();
  InputPump(const InputPump&) = delete;
  InputPump& operator=(const InputPump&) = delete;

  // The stick's radial dead zone (of the full range).
  float deadZone = 0.2f;

  // Window coordinates to output pixels (HiDPI), and the output size for touch positions,
  // which SDL gives as fractions of the window. When the game draws in a column of the output
  // (`view`, in output pixels; empty: the whole output), positions are the column's, and a
  // press on the bars beside it is not a press at all.
  void SetOutputScale(Vec2 pixelsPerPoint, Vec2 outputSize, RectF view = {}) {
    scale_ = pixelsPerPoint;
    outputSize_ = outputSize;
    view_ = view.w > 0 && view.h > 0 ? view : RectF{0, 0, outputSize.x, outputSize.y};
  }

  // One event into `input`. Window events (focus, size, close) are the app's.
  void Handle(const SDL_Event& e, Input& input);
  // After the events: turns SDL's text input on or off as the UI asked through Input.
  void SyncTextInput(Input& input);
  // The window lost focus or the app went to the background: everything is let go.
  void ReleaseAll(Input& input);

  std::size_t PadCount() const { return pads_.size(); }

 private:
  int FingerPointer(std::int64_t fingerId, bool create);
  void OpenPad(int deviceIndex);
  void ClosePad(std::int32_t instanceId, Input& input);

  // Output pixels to the game's column, and whether a press there lands in it.
  Vec2 ToView(Vec2 output) const { return {output.x - view_.x, output.y - view_.y}; }
  bool InView(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x <= view_.w && p.y <= view_.h; }

  Vec2 scale_{1, 1};
  Vec2 outputSize_;
  RectF view_;
  bool mouseOutside_ = false;  // the left button went down on a bar: its release is dropped too
  Vec2 mouse_;                            // last mouse position, output pixels
  std::map<std::int64_t, int> fingers_;   // SDL finger id -> pointer id (1..)
  std::map<std::int32_t, _SDL_GameController*> pads_;  // by joystick instance id
  Vec2 rawStick_;
  bool textInputOn_ = false;
  RectF textArea_;
};

}  // namespace engine::sdl
