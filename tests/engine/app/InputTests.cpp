// This frame's input as the backends feed it: presses and repeats, pointers held by id, what
// losing focus lets go of, the stick's dead zone and the text input request.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::PointerEvent;
using engine::Vec2;

TEST(Input, ARepeatCountsAsAPressButNotAsGoingDown) {
  Input in;
  in.BeginFrame();
  in.OnKey(Key::F3, true);
  EXPECT_TRUE(in.KeyWentDown(Key::F3));
  EXPECT_TRUE(in.KeyPressed(Key::F3));
  in.BeginFrame();
  in.OnKey(Key::F3, true, /*repeat=*/true);
  EXPECT_FALSE(in.KeyWentDown(Key::F3));  // a held F3 must not flip the overlay every repeat
  EXPECT_TRUE(in.KeyPressed(Key::F3));    // but a held Backspace keeps deleting
  EXPECT_TRUE(in.KeyHeld(Key::F3));
  in.BeginFrame();
  in.OnKey(Key::F3, false);
  EXPECT_TRUE(in.KeyReleased(Key::F3));
  EXPECT_FALSE(in.KeyHeld(Key::F3));
  // Down and up within one frame: seen as pressed and released, not held.
  in.BeginFrame();
  in.OnKey(Key::Enter, true);
  in.OnKey(Key::Enter, false);
  EXPECT_TRUE(in.KeyWentDown(Key::Enter));
  EXPECT_TRUE(in.KeyReleased(Key::Enter));
  EXPECT_FALSE(in.KeyHeld(Key::Enter));
}

TEST(Input, PointersAreHeldByTheirOwnId) {
  Input in;
  in.BeginFrame();
  in.OnPointer({PointerEvent::Type::Down, 1, {10, 10}, 0});
  in.OnPointer({PointerEvent::Type::Down, 2, {20, 20}, 0});
  in.OnPointer({PointerEvent::Type::Up, 1, {11, 11}, 0});
  EXPECT_TRUE(in.PointerHeld());  // finger 2 is still down
  EXPECT_FALSE(in.PointerHeld(1));
  EXPECT_TRUE(in.PointerHeld(2));
  in.OnPointer({PointerEvent::Type::Up, 7, {0, 0}, 0});  // an Up for a pointer never down
  EXPECT_TRUE(in.PointerHeld(2));
  in.OnPointer({PointerEvent::Type::Up, 2, {21, 21}, 0});
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), (Vec2{21, 21}));
  EXPECT_EQ(in.PointerEvents().size(), 5u);
  in.BeginFrame();
  EXPECT_TRUE(in.PointerEvents().empty());
}

TEST(Input, LosingFocusLetsGoOfEverything) {
  Input in;
  in.BeginFrame();
  in.OnKey(Key::W, true);
  in.OnPad(engine::PadButton::A, true);
  in.SetLeftStick({0.5f, 0.5f});
  in.OnPointer({PointerEvent::Type::Down, 0, {5, 6}, 0});
  in.OnPointer({PointerEvent::Type::Down, 3, {7, 8}, 0});
  in.OnPointer({PointerEvent::Type::Move, 3, {9, 10}, 0});
  in.StartTextInput();
  in.SetComposition("zhong");
  in.BeginFrame();
  in.ReleaseAll();
  EXPECT_FALSE(in.KeyHeld(Key::W));
  EXPECT_TRUE(in.KeyReleased(Key::W));
  EXPECT_FALSE(in.PadHeld(engine::PadButton::A));
  EXPECT_EQ(in.LeftStick(), (Vec2{0, 0}));
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_EQ(in.Composition(), "");
  // Each held pointer ends where it last was, under its own id, so a pressed button under a
  // finger is released rather than left pressed.
  ASSERT_EQ(in.PointerEvents().size(), 2u);
  EXPECT_EQ(in.PointerEvents()[0].type, PointerEvent::Type::Up);
  EXPECT_EQ(in.PointerEvents()[0].pointerId, 0);
  EXPECT_EQ(in.PointerEvents()[0].position, (Vec2{5, 6}));
  EXPECT_EQ(in.PointerEvents()[1].pointerId, 3);
  EXPECT_EQ(in.PointerEvents()[1].position, (Vec2{9, 10}));
  // Nothing is held, so a second loss of focus adds nothing.
  in.ReleaseAll();
  EXPECT_EQ(in.PointerEvents().size(), 2u);
}

TEST(Input, StickDeadZoneIsRadialAndRescaled) {
  struct Case {
    Vec2 raw;
    float deadZone;
    Vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {{0, 0}, 0.2f, {0, 0}},
      {{0.1f, 0.1f}, 0.2f, {0, 0}},       // inside the zone, on a diagonal
      {{0.2f, 0}, 0.2f, {0, 0}},          // on its edge
      {{0.6f, 0}, 0.2f, {0.5f, 0}},       // halfway out: half speed
      {{0, -0.6f}, 0.2f, {0, -0.5f}},
      {{1, 0}, 0.2f, {1, 0}},
      {{1, 1}, 0.2f, {d, d}},             // a square pad's corner: capped at length 1
      {{0.3f, 0}, 0, {0.3f, 0}},          // no dead zone: unchanged
      {{0.5f, 0}, 1, {0, 0}},             // all dead zone
  };
  for (const Case& c : cases) {
    const Vec2 v = engine::ApplyRadialDeadZone(c.raw, c.deadZone);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.raw.x << "," << c.raw.y << " dz " << c.deadZone;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.raw.x << "," << c.raw.y << " dz " << c.deadZone;
  }
}

TEST(Input, TextInputIsAskedForAndEndedByTheUi) {
  Input in;
  EXPECT_FALSE(in.TextInputActive());
  in.StartTextInput({10, 20, 300, 40});
  EXPECT_TRUE(in.TextInputActive());
  EXPECT_EQ(in.TextInputArea(), (engine::RectF{10, 20, 300, 40}));
  in.SetComposition("ni");
  in.OnText("你");
  in.OnText("好");
  EXPECT_EQ(in.TextTyped(), "你好");
  in.StopTextInput();
  EXPECT_FALSE(in.TextInputActive());
  EXPECT_EQ(in.Composition(), "");  // an abandoned composition is not left on screen
  in.BeginFrame();
  EXPECT_EQ(in.TextTyped(), "");
}

}  // namespace
