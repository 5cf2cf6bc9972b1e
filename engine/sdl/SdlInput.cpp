// SDL events into engine::Input: keys by scancode, the mouse as pointer 0 and touch fingers
// as pointers 1.., the wheel, game controllers (hot-plugged), text input and IME composition.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::sdl {

// [SECTION] Keys

namespace {

// Several scancodes may share one Key, so the table is many-to-one from scancode to Key, and its
// order matters only for lookups that go from Key back to scancode.
struct KeyMap {
  SDL_Scancode scancode;
  Key key;
};
// The first scancode of a key is the one ScancodeFromKey gives.
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_W, Key::W},
    {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_RETURN2, Key::Enter},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Escape},  // a phone's back button
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_F1, Key::F1},
    {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5},
    {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7},
    {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9},
    {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_LSHIFT, Key::Shift},
    {SDL_SCANCODE_RSHIFT, Key::Shift},
    {SDL_SCANCODE_LCTRL, Key::Control},
    {SDL_SCANCODE_RCTRL, Key::Control},
};

// An unmapped button sets *known to false, and the PadButton::A returned with it is only a filler.
// The caller has to test the flag first, or a guide or stick click would count as A.
PadButton PadFromSdl(int button, bool* known) {
  *known = true;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    default: *known = false; return PadButton::A;
  }
}

// SDL's axis range is lopsided: -32768 / 32767 comes out just below -1, so the clamp brings it
// back to exactly -1, while 32767 gives 1.
float AxisValue(Sint16 v) { return std::clamp(v / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// Compares physical positions, not characters. A scancode missing from the table gives
// Key::Unknown, which Handle still passes on to Input.
Key KeyFromScancode(int scancode) {
  for (const KeyMap& m : kKeys)
    if (m.scancode == scancode) return m.key;
  return Key::Unknown;
}

// Stops at the first match, so Key::Enter gives the main Return key, not the keypad's, and
// Key::Shift gives the left one. Moving rows of the same key in kKeys changes this answer.
int ScancodeFromKey(Key key) {
  for (const KeyMap& m : kKeys)
    if (m.key == key) return m.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

// [SECTION] Pump

InputPump::~InputPump() {
  // The handles in pads_ belong to SDL, so the pump has to be destroyed before SDL is shut down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (textInputOn_) SDL_StopTextInput();
}

// Finds the pointer id of a finger, or gives it a new one when create is set. Without create an
// unknown finger yields -1 and nothing is stored, which is how moves and lifts of unfollowed
// fingers are dropped.
int InputPump::FingerPointer(std::int64_t fingerId, bool create) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free id, so a second finger is pointer 2 while the first stays down.
  int id = 1;
  // The map is ordered by SDL's finger id, not by pointer id, so each clash restarts the scan with
  // the next id. With held pointers stored in the order 2, 1: id 1 clashes with the second entry,
  // id 2 with the first on the next pass, and 3 is free.
  for (bool taken = true; taken; ) {
    taken = false;
    for (const auto& [f, p] : fingers_)
      if (p == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_.emplace(fingerId, id);
  return id;
}

// Takes a device index, which is valid only at this moment because indices shift as devices come
// and go. The pad is therefore stored under its instance id, which stays the same while it is
// connected and is what the removal event carries.
void InputPump::OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (pads_.count(instance)) return;  // SDL also announces pads that were there at start
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    LogWarning(std::string("input: a game controller could not be opened: ") + SDL_GetError());
    return;
  }
  pads_.emplace(instance, pad);
  const char* name = SDL_GameControllerName(pad);
  LogInfo(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
}

// A pad that was not opened here returns early and leaves Input untouched.
void InputPump::ClosePad(std::int32_t instanceId, Input& input) {
  auto it = pads_.find(instanceId);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  // A pad pulled out mid-press must not leave the hero walking or a button held.
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) input.OnPad(static_cast<PadButton>(b), false);
  rawStick_ = {};
  input.SetLeftStick({});
}

// Mouse and touch positions are first scaled to output pixels and then shifted into the game's
// column, so SetOutputScale must have been given the current sizes before events are handled.
void InputPump::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      input.OnKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;

    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen again as a mouse: use the finger
      // With a scale of 2 and a column starting at x = 300, a mouse at window x = 250 becomes 500
      // output pixels and then 200 in the column. Moves over the bars are still reported, with
      // positions outside the column.
      mouse_ = ToView({e.motion.x * scale_.x, e.motion.y * scale_.y});
      input.OnPointer({PointerEvent::Type::Move, 0, mouse_, 0});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = ToView({e.button.x * scale_.x, e.button.y * scale_.y});
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press is judged by where it lands, and the flag lasts until the matching release. A
        // drag that began inside the column still gets its Up when it ends on a bar, so the
        // pointer does not stay down.
        mouseOutside_ = !InView(mouse_);
        if (mouseOutside_) break;
      } else if (std::exchange(mouseOutside_, false)) {
        break;
      }
      input.OnPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0, mouse_, 0});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // preciseY keeps the fractions that touchpads send, which the integer y would lose. A purely
      // horizontal scroll gives 0 here and sends nothing.
      float lines = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) lines = -lines;
      if (lines != 0) input.OnPointer({PointerEvent::Type::Wheel, 0, mouse_, lines});
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p = ToView({e.tfinger.x * outputSize_.x, e.tfinger.y * outputSize_.y});
      // A finger put down on a bar is never followed.
      const int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN && InView(p));
      if (id < 0) break;  // a finger that went down before we were listening
      if (e.type == SDL_FINGERDOWN) {
        input.OnPointer({PointerEvent::Type::Down, id, p, 0});
      } else if (e.type == SDL_FINGERMOTION) {
        input.OnPointer({PointerEvent::Type::Move, id, p, 0});
      } else {
        input.OnPointer({PointerEvent::Type::Up, id, p, 0});
        // Erased only after the Up is sent, which frees the pointer id for the next finger.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }

    // The field which means a device index when a pad is added but an instance id when one is
    // removed, so the two calls are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which, input); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool known = false;
      const PadButton b = PadFromSdl(e.cbutton.button, &known);
      if (known) input.OnPad(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        rawStick_.x = AxisValue(e.caxis.value);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        rawStick_.y = -AxisValue(e.caxis.value);  // SDL's y points down; the game's up
      } else {
        break;
      }
      // SDL reports one axis per event, but a radial dead zone needs both, so the raw pair is kept
      // in rawStick_ and filtered again on each change. Storing the filtered value instead would
      // lose small movements of the other axis.
      input.SetLeftStick(ApplyRadialDeadZone(rawStick_, deadZone));
      break;

    // Text only counts while an input field asked for it; a stray event is not typing.
    case SDL_TEXTINPUT:
      if (!input.TextInputActive()) break;
      input.OnText(e.text.text);
      input.SetComposition({});  // what was being composed is now committed
      break;
    case SDL_TEXTEDITING:
      if (input.TextInputActive()) input.SetComposition(e.edit.text);
      break;
    case SDL_TEXTEDITING_EXT:
      if (input.TextInputActive()) input.SetComposition(e.editExt.text ? e.editExt.text : "");
      break;

    default: break;
  }
}

// Runs after the events so that it sees what the UI wants now. SDL is called only on a change: the
// rectangle is sent when input starts or the field moves, and start and stop are called once per
// switch.
void InputPump::SyncTextInput(Input& input) {
  const bool want = input.TextInputActive();
  const RectF area = input.TextInputArea();
  if (want && (!textInputOn_ || !(area == textArea_))) {
    // SDL wants window coordinates; the UI speaks in output pixels.
    SDL_Rect r{static_cast<int>((area.x + view_.x) / scale_.x), static_cast<int>((area.y + view_.y) / scale_.y),
               static_cast<int>(std::ceil(area.w / scale_.x)), static_cast<int>(std::ceil(area.h / scale_.y))};
    SDL_SetTextInputRect(&r);
    textArea_ = area;
  }
  if (want && !textInputOn_) {
    SDL_StartTextInput();
  } else if (!want && textInputOn_) {
    SDL_StopTextInput();
  }
  textInputOn_ = want;
}

void InputPump::ReleaseAll(Input& input) {
  input.ReleaseAll();
  // A finger still on the glass loses its pointer id, so its later moves and lift are ignored
  // until it is put down again.
  fingers_.clear();
  rawStick_ = {};
}

}  // namespace engine::sdl
