// For tests of the SDL app: platform events put on SDL's own queue, as the system would, so
// the app's next BeginFrame reads them through the real event path; and a virtual game
// controller (SDL's virtual joystick) to plug in and out. Including this pulls in no SDL
// header. Positions are window coordinates, touch positions fractions of the window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

struct SDL_Window;

namespace engine::sdl::testing {

void PushKey(Key key, bool down, bool repeat = false);
void PushMouseButton(Vec2 position, bool down, bool left = true);
void PushMouseMotion(Vec2 position);
void PushMouseWheel(float lines, bool flipped = false);
// The mouse events SDL makes up from a finger (the finger's own events come separately).
void PushMouseFromTouch(Vec2 position, bool down);
enum class FingerPhase { Down, Move, Up };
void PushFinger(std::int64_t fingerId, Vec2 fraction, FingerPhase phase);
void PushTextInput(const std::string& utf8);
void PushTextEditing(const std::string& utf8);
void PushFocusLost();
// The window event SDL sends for each of the app's window events.
void PushWindowEvent(App::WindowEvent event);
void PushQuit();

// Whether SDL's text input (IME, on-screen keyboard) is on.
bool TextInputOn();

// Resizes the window as a user dragging its border would (SDL then reports the new size).
void ResizeWindow(SDL_Window* window, int width, int height);

// A virtual game controller with the standard buttons and axes; -1 when SDL cannot make one.
int PlugVirtualPad();
void SetVirtualPadButton(int pad, PadButton button, bool down);
// The left stick in SDL's raw range (-32768..32767, y down).
void SetVirtualPadStick(int pad, int x, int y);
void UnplugVirtualPad(int pad);

}  // namespace engine::sdl::testing
