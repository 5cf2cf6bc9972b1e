// A scripted input for headless runs: timed actions (key down/up, pointer down/move/up,
// wheel, stick, pad buttons, text, focus loss, quit, screenshots) applied before the frame they
// are due in. With a fixed step and a seed, the same script gives the same run.
//
// Built in code:
//   InputScript s;
//   s.AtFrame(10).KeyDown(Key::W).AtFrame(40).KeyUp(Key::W);
//   s.AtTime(1.5).PointerDown(0, {540, 960}).AtTime(1.6).PointerUp(0, {540, 960});
//
// or read from a text file, one action per line ('#' starts a comment):
//   frame 10 key down W
//   frame 40 key up W
//   time 1.5 pointer down 0 540 960      # pointer id, x, y in output pixels
//   time 1.6 pointer move 0 600 960
//   time 1.7 pointer up 0 600 960
//   frame 45 wheel 540 960 -1            # x, y, lines (positive up)
//   frame 50 stick 0.5 -1                # x, y (y up), after the dead zone
//   frame 60 pad down A                  # A B X Y Start Back DPadUp DPadDown DPadLeft DPadRight
//   frame 61 pad up A
//   frame 70 text "名字 \"1\""             # committed text; \" and \\ inside quotes
//   frame 71 compose "zhong"             # IME composition in progress ("" ends it)
//   frame 80 focus-lost                  # the window lost focus: everything is let go
//   frame 81 focus-gained                # and got it back
//   frame 82 minimize                    # the window went out of sight (or the app to the background)
//   frame 83 restore                     # and came back
//   frame 90 screenshot out/lobby.png    # after frame 90 is drawn
//   frame 100 quit
//
// Frames count from 0 (the first frame the app runs). Frame k starts at time k x step; an
// action at time T is due in the first frame that starts at or after T. Actions due in the
// same frame apply in the order written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct ScriptAction {
  enum class Kind : std::uint8_t {
    KeyDown, KeyUp,
    PointerDown, PointerMove, PointerUp, Wheel,
    Stick, PadDown, PadUp,
    Text, Composition,
    FocusLost, FocusGained, Minimized, Restored, Quit, Screenshot,
  };
  enum class When : std::uint8_t { Frame, Time };

  When when = When::Frame;
  std::uint64_t frame = 0;
  double time = 0;
  Kind kind = Kind::KeyDown;
  Key key = Key::Unknown;
  PadButton pad = PadButton::A;
  int pointerId = 0;
  Vec2 position;     // pointer actions, wheel
  float wheel = 0;   // lines
  Vec2 stick;
  std::string text;  // Text, Composition; the file for Screenshot

  // The frame the action is due in, for a fixed step of `step` seconds.
  std::uint64_t DueFrame(double step) const;
};

class InputScript {
 public:
  // [SECTION] Building
  // Following actions are due at this frame (or time).
  InputScript& AtFrame(std::uint64_t frame);
  InputScript& AtTime(double seconds);
  InputScript& KeyDown(Key k);
  InputScript& KeyUp(Key k);
  InputScript& PointerDown(int pointerId, Vec2 position);
  InputScript& PointerMove(int pointerId, Vec2 position);
  InputScript& PointerUp(int pointerId, Vec2 position);
  InputScript& Wheel(Vec2 position, float lines);
  InputScript& Stick(Vec2 value);
  InputScript& PadDown(PadButton b);
  InputScript& PadUp(PadButton b);
  InputScript& Text(std::string utf8);
  InputScript& Composition(std::string utf8);
  InputScript& FocusLost();
  InputScript& FocusGained();
  InputScript& Minimized();
  InputScript& Restored();
  InputScript& Quit();
  InputScript& Screenshot(std::string path);
  void Add(ScriptAction action) { actions_.push_back(std::move(action)); }

  const std::vector<ScriptAction>& actions() const { return actions_; }
  bool empty() const { return actions_.empty(); }

  // [SECTION] The text form
  // False with an error naming the line (and what was expected) for a bad script.
  static bool Parse(std::string_view text, InputScript& out, std::string* error);
  static bool Load(const std::filesystem::path& file, InputScript& out, std::string* error);

 private:
  InputScript& Push(ScriptAction::Kind kind);
  ScriptAction cursor_;  // the "when" of the actions that follow
  std::vector<ScriptAction> actions_;
};

// Names as the script writes them ("W", "Escape", "F11"; "A", "DPadUp"), case-insensitive.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key k);
std::optional<PadButton> PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton b);

}  // namespace engine
