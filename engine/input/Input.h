// This frame's input, filled by the backend (SDL events, or a headless run's script) before
// the Update stage. Game rules never read it; controllers and screens turn it into actions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : std::uint8_t {
  Unknown = 0,
  Up, Down, Left, Right,
  W, A, S, D,
  Enter, Escape, Tab, Space, Backspace, Delete, Home, End,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift, Control,
  Count
};

enum class PadButton : std::uint8_t {
  A, B, X, Y, Start, Back, DPadUp, DPadDown, DPadLeft, DPadRight, LeftShoulder, RightShoulder, Count
};

struct PointerEvent {
  enum class Type : std::uint8_t { Down, Move, Up, Wheel };
  Type type = Type::Down;
  int pointerId = 0;  // 0 for the mouse; touch fingers from 1
  Vec2 position;      // output pixels
  float wheel = 0;    // lines, positive up (Wheel only)
};

class Input {
 public:
  // Start of a frame: what was pressed or released last frame is forgotten.
  void BeginFrame();

  // [SECTION] Reading
  bool KeyHeld(Key k) const { return held_[Index(k)]; }
  bool KeyPressed(Key k) const { return pressed_[Index(k)]; }  // went down this frame (or repeated)
  // Went down this frame, never a key repeat: for toggles (F3, F11) that must flip once.
  bool KeyWentDown(Key k) const { return wentDown_[Index(k)]; }
  bool KeyReleased(Key k) const { return released_[Index(k)]; }
  const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  bool PointerHeld() const { return !heldPointers_.empty(); }  // any pointer is down
  bool PointerHeld(int pointerId) const;
  Vec2 LeftStick() const { return leftStick_; }  // -1..1, y up, dead zone applied
  bool PadHeld(PadButton b) const { return padHeld_[PIndex(b)]; }
  bool PadPressed(PadButton b) const { return padPressed_[PIndex(b)]; }
  const std::string& TextTyped() const { return textTyped_; }     // UTF-8 committed this frame
  const std::string& Composition() const { return composition_; }  // IME text being composed
  bool QuitRequested() const { return quitRequested_; }

  // [SECTION] Text input
  // An input field that takes focus asks for text; the backend turns the platform's text input
  // (on-screen keyboard, IME) on while it is asked for and off again after. `area` is where the
  // field sits, in output pixels, so the IME's window can open next to it.
  void StartTextInput(RectF area = {}) {
    textInputActive_ = true;
    textInputArea_ = area;
  }
  void StopTextInput() {
    textInputActive_ = false;
    composition_.clear();
  }
  bool TextInputActive() const { return textInputActive_; }
  RectF TextInputArea() const { return textInputArea_; }

  // [SECTION] Feeding (backends and scripts)
  void OnKey(Key k, bool down, bool repeat = false);
  // Down, Move, Up and Wheel events for one pointer; an Up for a pointer that is not down, or
  // a second Down, is kept as an event but does not change which pointers are held.
  void OnPointer(const PointerEvent& e);
  void OnPad(PadButton b, bool down);
  void SetLeftStick(Vec2 v) { leftStick_ = v; }
  void OnText(const std::string& utf8) { textTyped_ += utf8; }
  void SetComposition(std::string text) { composition_ = std::move(text); }
  void RequestQuit() { quitRequested_ = true; }
  // Everything let go (the window lost focus): held keys are released, every held pointer gets
  // its Up, the pad and stick go neutral and an unfinished IME composition is dropped.
  void ReleaseAll();

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  static std::size_t PIndex(PadButton b) { return static_cast<std::size_t>(b); }
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, pressed_{}, released_{}, wentDown_{};
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> padHeld_{}, padPressed_{};
  std::vector<PointerEvent> pointerEvents_;
  Vec2 pointerPosition_;
  std::vector<std::pair<int, Vec2>> heldPointers_;  // id and last position, in the order pressed
  Vec2 leftStick_;
  std::string textTyped_, composition_;
  bool quitRequested_ = false;
  bool textInputActive_ = false;
  RectF textInputArea_;
};

// A stick's raw value with a radial dead zone: inside it, zero; outside, the rest of the range
// rescaled to start at zero, so a small push gives a small speed. The length is capped at 1.
Vec2 ApplyRadialDeadZone(Vec2 raw, float deadZone);

}  // namespace engine
