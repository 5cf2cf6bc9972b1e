/*
 * Turns each test request into a zeroed SDL event with just the needed fields set, and queues it
 * through one helper that logs failures. Key events get their scancode from the same table the
 * input pump reads, so both directions stay in step. Virtual pads work differently: they are real
 * SDL joysticks kept in a shared map, and changing their state lets SDL produce the controller
 * events itself. A pad must be plugged before its number means anything, and calls with an unknown
 * number do nothing.
 */
#include "engine/sdl/SdlPlatformTesting.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "engine/Log.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::sdl::testing {
namespace {

// Gives 0 when no window has keyboard focus, and the event is then queued without naming a window.
Uint32 FocusedWindowId() {
  SDL_Window* w = SDL_GetKeyboardFocus();
  return w ? SDL_GetWindowID(w) : 0;
}

void Push(SDL_Event& e) {
  e.common.timestamp = SDL_GetTicks();
  // SDL copies the event, so callers can pass a local. Only a negative result is an error; 0 means
  // an event filter dropped the event, and that is not logged.
  if (SDL_PushEvent(&e) < 0) LogError(std::string("test event not queued: ") + SDL_GetError());
}

// The reverse of PadFromSdl in the input pump, so a new PadButton needs a case in both. Count is
// not a button and gives the invalid value.
SDL_GameControllerButton SdlButton(PadButton b) {
  switch (b) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Count: break;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// Virtual pads by our number: the device index they were attached at, and the joystick we
// open to drive them (SDL only updates a virtual joystick that is open).
struct VirtualPad {
  int deviceIndex;
  SDL_Joystick* joystick;
};
// Built on first use and shared by the pad functions below.
std::map<int, VirtualPad>& Pads() {
  static std::map<int, VirtualPad> pads;
  return pads;
}

}  // namespace

void PushKey(Key key, bool down, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = FocusedWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(ScancodeFromKey(key));
  // The symbol follows the current keyboard layout, while the pump looks only at the scancode.
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  Push(e);
}

// Positions lose their fraction, so 10.9 becomes 10. The field which stays 0, marking a real mouse
// rather than one made up from touch, and a right button lets a test check that the pump ignores
// it.
void PushMouseButton(Vec2 position, bool down, bool left) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(position.x);
  e.button.y = static_cast<Sint32>(position.y);
  Push(e);
}

void PushMouseMotion(Vec2 position) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(position.x);
  e.motion.y = static_cast<Sint32>(position.y);
  Push(e);
}

void PushMouseWheel(float lines, bool flipped) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The pump reads preciseY, so 0.5 lines arrive whole even though y truncates to 0. The sign is
  // not changed for flipped, so 1 line flipped reaches the game as -1.
  e.wheel.preciseY = lines;
  e.wheel.y = static_cast<Sint32>(lines);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  Push(e);
}

void PushMouseFromTouch(Vec2 position, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  // This id alone sets the event apart from a real click, and it is what makes the pump skip it.
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<Sint32>(position.x);
  e.button.y = static_cast<Sint32>(position.y);
  Push(e);
}

// The pump multiplies the fraction by the output size: (0.5, 0.5) on a 1080 by 1920 output is
// pixel (540, 960), before any column offset. Moves and lifts must reuse the fingerId of the Down,
// or the pump ignores them.
void PushFinger(std::int64_t fingerId, Vec2 fraction, FingerPhase phase) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = fraction.x;
  e.tfinger.y = fraction.y;
  e.tfinger.pressure = 1;
  Push(e);
}

void PushTextInput(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = FocusedWindowId();
  // Copies at most one byte less than the buffer, and since the event starts zeroed the last byte
  // stays a terminator. Longer text is cut, so long input has to be pushed in pieces.
  std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
  Push(e);
}

void PushTextEditing(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = FocusedWindowId();
  std::strncpy(e.edit.text, utf8.c_str(), sizeof e.edit.text - 1);
  e.edit.length = static_cast<Sint32>(utf8.size());
  Push(e);
}

void PushFocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = FocusedWindowId();
  Push(e);
}

// Queues only the notification; the window itself is not minimized, restored or refocused.
void PushWindowEvent(App::WindowEvent event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  switch (event) {
    case App::WindowEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case App::WindowEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case App::WindowEvent::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case App::WindowEvent::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
  }
  e.window.windowID = FocusedWindowId();
  Push(e);
}

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

bool TextInputOn() { return SDL_IsTextInputActive() == SDL_TRUE; }

void ResizeWindow(SDL_Window* window, int width, int height) { SDL_SetWindowSize(window, width, height); }

// Attaches, opens and then registers the pad, so a number is handed out only when every step
// worked. Numbers start at 1 and are not reused, so one kept after unplugging cannot reach a newer
// pad.
int PlugVirtualPad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Ringfall test pad";
  // SDL maps a virtual pad's buttons and axes from these masks; none set means none mapped.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  // One bit per axis: with 6 axes, (1 << 6) - 1 is 63, which sets bits 0 to 5.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    LogError(std::string("no virtual pad: ") + SDL_GetError());
    return -1;
  }
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) {
    LogError(std::string("virtual pad not opened: ") + SDL_GetError());
    // Without this a failed open would leave a pad attached that no number refers to.
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  static int next = 1;
  const int id = next++;
  Pads()[id] = {index, joystick};
  return id;
}

// Only sets the state; SDL turns it into an event at its next joystick update, so the game sees
// nothing before events are pumped.
void SetVirtualPadButton(int pad, PadButton button, bool down) {
  auto it = Pads().find(pad);
  if (it == Pads().end()) return;
  SDL_JoystickSetVirtualButton(it->second.joystick, SdlButton(button), down ? SDL_PRESSED : SDL_RELEASED);
}

void SetVirtualPadStick(int pad, int x, int y) {
  auto it = Pads().find(pad);
  if (it == Pads().end()) return;
  // Values must fit 16 bits, or the cast wraps: 40000 would become -25536. Pushing y to 32767
  // means fully down, which the pump flips to -1.
  SDL_JoystickSetVirtualAxis(it->second.joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
  SDL_JoystickSetVirtualAxis(it->second.joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
}

void UnplugVirtualPad(int pad) {
  auto it = Pads().find(pad);
  if (it == Pads().end()) return;
  // Our handle is closed before the device is detached. The pump holds a handle of its own and
  // lets go of it when the removal event reaches ClosePad.
  SDL_JoystickClose(it->second.joystick);
  SDL_JoystickDetachVirtual(it->second.deviceIndex);
  Pads().erase(it);
}

}  // namespace engine::sdl::testing
