// The input script's text form: every action it can say, and errors that name the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/InputScript.h"

namespace {

using engine::InputScript;
using engine::ScriptAction;
using K = ScriptAction::Kind;

// Parses one script in a single call and checks the resulting actions by position. A blank line
// and a line holding just a comment yield no action, so the 17 lines of text give 15 actions, and
// a line added in the middle shifts each index below it.
TEST(InputScript, ReadsEveryAction) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(
                  "frame 3 key down w\n"
                  "frame 4 key up Escape   # a comment\n"
                  "\n"
                  "  # a whole-line comment\n"
                  "time 0.25 pointer down 1 540 960.5\r\n"
                  "time 0.5 pointer move 1 -10 20\n"
                  "time 0.75 pointer up 1 0 0\n"
                  "frame 5 wheel 10 20 -1.5\n"
                  "frame 6 stick -1 0.25\n"
                  "frame 7 pad down DPadLeft\n"
                  "frame 8 pad up start\n"
                  "frame 9 text \"a \\\"quoted\\\" 名字 \\\\ #1\"\n"
                  "frame 10 compose \"\"\n"
                  "frame 11 focus-lost\n"
                  "frame 12 screenshot out/my shot.png\n"
                  "frame 13 screenshot \"with # hash.png\"\n"
                  "frame 14 quit\n",
                  s, &error))
      << error;
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a[0].kind, K::KeyDown);
  // The script says "w" in lower case, as it later says "start" for the pad button, so names must
  // match whatever their case.
  EXPECT_EQ(a[0].key, engine::Key::W);
  EXPECT_EQ(a[0].frame, 3u);
  EXPECT_EQ(a[1].key, engine::Key::Escape);
  EXPECT_EQ(a[2].kind, K::PointerDown);
  EXPECT_EQ(a[2].when, ScriptAction::When::Time);
  EXPECT_EQ(a[2].time, 0.25);
  EXPECT_EQ(a[2].pointerId, 1);
  // This line of the script ends in \r\n, so the carriage return must not end up in the last
  // number or count as an extra word.
  EXPECT_EQ(a[2].position, (engine::Vec2{540, 960.5f}));
  EXPECT_EQ(a[3].kind, K::PointerMove);
  EXPECT_EQ(a[3].position.x, -10);
  EXPECT_EQ(a[4].kind, K::PointerUp);
  EXPECT_EQ(a[5].kind, K::Wheel);
  EXPECT_EQ(a[5].wheel, -1.5f);
  EXPECT_EQ(a[6].stick, (engine::Vec2{-1, 0.25f}));
  EXPECT_EQ(a[7].pad, engine::PadButton::DPadLeft);
  EXPECT_EQ(a[8].kind, K::PadUp);
  EXPECT_EQ(a[8].pad, engine::PadButton::Start);
  EXPECT_EQ(a[9].text, "a \"quoted\" 名字 \\ #1");
  EXPECT_EQ(a[10].kind, K::Composition);
  EXPECT_EQ(a[10].text, "");
  EXPECT_EQ(a[11].kind, K::FocusLost);
  // An unquoted file name runs to the end of its line, spaces included; a name containing # needs
  // the quotes used on the next script line.
  EXPECT_EQ(a[12].text, "out/my shot.png");
  EXPECT_EQ(a[13].text, "with # hash.png");
  EXPECT_EQ(a[14].kind, K::Quit);
}

TEST(InputScript, ErrorsNameTheLineAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string expected;  // a part of the error
  };
  const std::vector<Case> cases = {
      {"key down W", "line 1: expected \"frame N\" or \"time T\", found \"key\""},
      {"frame x key down W", "line 1: expected a frame number"},
      {"frame -1 key down W", "line 1: expected a frame number"},
      {"time -0.5 quit", "line 1: expected a time in seconds"},
      {"\n\nframe 1 key press W", "line 3: expected \"down\" or \"up\" after \"key\""},
      {"frame 1 key down Q", "expected a key name"},
      {"frame 1 key down", "found the end of the line"},
      {"frame 1 pointer tap 0 1 2", "\"down\", \"move\" or \"up\""},
      {"frame 1 pointer down -1 1 2", "a pointer id"},
      {"frame 1 pointer down 0 1", "a y position"},
      {"frame 1 pointer down 0 1 nan", "a y position"},
      {"frame 1 stick 2 0", "a stick x from -1 to 1"},
      {"frame 1 pad down Z", "a pad button"},
      {"frame 1 text hello", "a quoted text"},
      {"frame 1 text \"open", "a closing quote"},
      {"frame 1 screenshot", "a file name"},
      {"frame 1 jump", "expected an action"},
      {"frame 1 quit now", "expected the end of the line, found \"now\""},
  };
  for (const Case& c : cases) {
    InputScript s;
    // One action is put in beforehand so that the size check below catches both a parse that
    // clears the script and one that appends to it before failing.
    s.AtFrame(0).Quit();
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, s, &error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(s.actions().size(), 1u) << "a failed parse leaves the script as it was";
  }
  std::string error;
  InputScript s;
  EXPECT_FALSE(InputScript::Load("/nonexistent/ringfall.script", s, &error));
  EXPECT_NE(error.find("/nonexistent/ringfall.script"), std::string::npos) << error;
}

TEST(InputScript, TimesBecomeTheFirstFrameStartingAtOrAfterThem) {
  struct Case {
    double time;
    float step;
    std::uint64_t frame;
  };
  // A time inside a frame rounds up: 0.54 s at 60 frames a second is 32.4 steps, so frame 33. The
  // 2.0 case guards against float error: 0.02f is slightly below 0.02, so the quotient lands just
  // above 100, and a bare ceiling would give 101 where 100 is expected.
  const std::vector<Case> cases = {
      {0, 1.0f / 60, 0},      {0.001, 1.0f / 60, 1}, {1.5, 1.0f / 60, 90}, {1.0 / 60, 1.0f / 60, 1},
      {0.54, 1.0f / 60, 33},  {2.0, 0.02f, 100},     {2.01, 0.02f, 101},   {10, 1.0f / 30, 300},
  };
  for (const Case& c : cases) {
    ScriptAction a;
    a.when = ScriptAction::When::Time;
    a.time = c.time;
    EXPECT_EQ(a.DueFrame(c.step), c.frame) << c.time << " at " << c.step;
  }
}

}  // namespace
