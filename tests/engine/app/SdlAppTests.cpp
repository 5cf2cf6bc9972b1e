// The SDL app on SDL's offscreen video driver (no display needed): the window, the input pump
// fed through SDL's real event queue, text input, game controller hot-plug, resizing and the
// main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/app/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlPlatformTesting.h"

namespace {

// CI has no display and no sound card; this program says so before SDL starts. An offscreen
// window never has focus, and SDL drops pad events for an unfocused app unless told not to.
// The offscreen driver's GL surface keeps its first size when the window grows; SDL's
// software renderer follows the window as a real one does.
const bool kDrivers = [] {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  return true;
}();

namespace t = engine::sdl::testing;
using engine::Input;
using engine::Key;
using engine::PointerEvent;
using engine::Vec2;

struct ExpectedPointer {
  PointerEvent::Type type;
  int id;
  Vec2 position;
};

void ExpectPointerEvents(const Input& in, const std::vector<ExpectedPointer>& expected) {
  const auto& ev = in.PointerEvents();
  ASSERT_EQ(ev.size(), expected.size());
  for (std::size_t i = 0; i < ev.size(); ++i) {
    EXPECT_EQ(ev[i].type, expected[i].type) << i;
    EXPECT_EQ(ev[i].pointerId, expected[i].id) << i;
    EXPECT_NEAR(ev[i].position.x, expected[i].position.x, 1e-3) << i;
    EXPECT_NEAR(ev[i].position.y, expected[i].position.y, 1e-3) << i;
  }
}

class SdlAppTest : public ::testing::Test {
 protected:
  SdlAppTest() {
    engine::AppConfig config;
    config.audio = false;  // the audio tests open the mixer themselves
    app = engine::sdl::SdlApp::Create(config, &error);
  }
  void SetUp() override { ASSERT_TRUE(app) << error; }
  Input& Frame() {
    app->BeginFrame();
    return app->input();
  }
  std::string error;
  std::unique_ptr<engine::sdl::SdlApp> app;
};

TEST_F(SdlAppTest, OpensAPortraitWindowThatDraws) {
  EXPECT_EQ(app->DrawableWidth(), 540);
  EXPECT_EQ(app->DrawableHeight(), 960);
  ASSERT_NE(app->renderer(), nullptr);
  EXPECT_EQ(app->renderer()->OutputWidth(), 540);
  EXPECT_EQ(engine::App::Instance(), app.get());
  EXPECT_FALSE(t::TextInputOn());  // off until an input field asks
  EXPECT_FALSE(app->IsFullscreen());
}

TEST_F(SdlAppTest, KeysMouseAndWheel) {
  t::PushKey(Key::W, true);
  t::PushKey(Key::F11, true);
  t::PushMouseButton({100, 200}, true);
  t::PushMouseButton({100, 200}, true, /*left=*/false);  // only the left button is the pointer
  t::PushMouseMotion({110, 220});
  t::PushMouseWheel(1);
  t::PushMouseWheel(2, /*flipped=*/true);
  Input& in = Frame();
  EXPECT_TRUE(in.KeyHeld(Key::W));
  EXPECT_TRUE(in.KeyWentDown(Key::F11));
  const auto& ev = in.PointerEvents();
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(ev[0].pointerId, 0);
  EXPECT_EQ(ev[0].position, (Vec2{100, 200}));
  EXPECT_EQ(ev[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(ev[2].type, PointerEvent::Type::Wheel);
  EXPECT_EQ(ev[2].wheel, 1);
  EXPECT_EQ(ev[2].position, (Vec2{110, 220}));  // where the mouse is
  EXPECT_EQ(ev[3].wheel, -2);                   // "natural" scrolling turned back
  EXPECT_TRUE(in.PointerHeld(0));

  t::PushKey(Key::W, true, /*repeat=*/true);
  t::PushKey(Key::W, false);
  t::PushMouseButton({110, 220}, false);
  Frame();
  EXPECT_TRUE(in.KeyPressed(Key::W));
  EXPECT_FALSE(in.KeyWentDown(Key::W));
  EXPECT_TRUE(in.KeyReleased(Key::W));
  EXPECT_FALSE(in.PointerHeld());
}

TEST_F(SdlAppTest, FingersArePointersFromOneAndTheirMouseEchoIsIgnored) {
  t::PushFinger(77, {0.5f, 0.25f}, t::FingerPhase::Down);
  t::PushMouseFromTouch({270, 240}, true);
  t::PushFinger(99, {0.1f, 0.1f}, t::FingerPhase::Down);
  t::PushFinger(77, {0.5f, 0.5f}, t::FingerPhase::Move);
  t::PushFinger(77, {0.5f, 0.5f}, t::FingerPhase::Up);
  t::PushFinger(55, {1, 1}, t::FingerPhase::Down);  // takes the lowest free id again
  t::PushFinger(12345, {0, 0}, t::FingerPhase::Up);  // went down before we listened
  Input& in = Frame();
  const std::vector<ExpectedPointer> expected = {
      {PointerEvent::Type::Down, 1, {270, 240}},
      {PointerEvent::Type::Down, 2, {54, 96}},
      {PointerEvent::Type::Move, 1, {270, 480}},
      {PointerEvent::Type::Up, 1, {270, 480}},
      {PointerEvent::Type::Down, 1, {540, 960}},
  };
  ExpectPointerEvents(in, expected);
  EXPECT_TRUE(in.PointerHeld(1));
  EXPECT_TRUE(in.PointerHeld(2));
}

TEST_F(SdlAppTest, LosingFocusReleasesAndClosingQuits) {
  t::PushKey(Key::D, true);
  t::PushFinger(5, {0.5f, 0.5f}, t::FingerPhase::Down);
  Frame();
  t::PushFocusLost();
  Input& in = Frame();
  EXPECT_FALSE(in.KeyHeld(Key::D));
  EXPECT_TRUE(in.KeyReleased(Key::D));
  ASSERT_EQ(in.PointerEvents().size(), 1u);
  EXPECT_EQ(in.PointerEvents()[0].type, PointerEvent::Type::Up);
  EXPECT_EQ(in.PointerEvents()[0].pointerId, 1);
  // The finger's own Up, arriving after the focus came back, is not a second release.
  t::PushFinger(5, {0.5f, 0.5f}, t::FingerPhase::Up);
  Frame();
  EXPECT_TRUE(in.PointerEvents().empty());
  EXPECT_FALSE(app->QuitRequested());
  t::PushQuit();
  Frame();
  EXPECT_TRUE(app->QuitRequested());
}

TEST_F(SdlAppTest, WindowEventsReachTheGameThroughTheApp) {
  using W = engine::App::WindowEvent;
  std::vector<W> told;
  const int id = app->AddWindowListener([&](W w) { told.push_back(w); });
  Frame();
  told.clear();  // whatever the window reported when it first showed
  for (W w : {W::Minimized, W::Restored, W::FocusLost, W::FocusGained}) t::PushWindowEvent(w);
  Frame();
  EXPECT_EQ(told, (std::vector<W>{W::Minimized, W::Restored, W::FocusLost, W::FocusGained}));
  app->RemoveWindowListener(id);
  t::PushWindowEvent(W::FocusLost);
  Frame();
  EXPECT_EQ(told.size(), 4u);
}

TEST_F(SdlAppTest, TextInputFollowsTheUiRequest) {
  t::PushTextInput("w");  // typed while no field has focus: not text
  Input& in = Frame();
  EXPECT_EQ(in.TextTyped(), "");
  in.StartTextInput({20, 40, 400, 60});
  Frame();
  EXPECT_TRUE(t::TextInputOn());
  t::PushTextEditing("zhong");
  Frame();
  EXPECT_EQ(in.Composition(), "zhong");
  t::PushTextInput("中");
  Frame();
  EXPECT_EQ(in.TextTyped(), "中");
  EXPECT_EQ(in.Composition(), "");  // committed
  Frame();
  EXPECT_EQ(in.TextTyped(), "");  // one frame only
  in.StopTextInput();
  Frame();
  EXPECT_FALSE(t::TextInputOn());
}

TEST_F(SdlAppTest, GameControllerHotPlug) {
  const int pad = t::PlugVirtualPad();
  ASSERT_GE(pad, 0);
  Input& in = Frame();  // announced and opened
  t::SetVirtualPadButton(pad, engine::PadButton::A, true);
  t::SetVirtualPadStick(pad, 3000, 0);  // resting off-centre, inside the dead zone
  Frame();
  EXPECT_TRUE(in.PadPressed(engine::PadButton::A));
  EXPECT_EQ(in.LeftStick(), (Vec2{0, 0}));
  t::SetVirtualPadStick(pad, 32767, 32767);  // right and SDL's down
  Frame();
  EXPECT_FALSE(in.PadPressed(engine::PadButton::A));
  EXPECT_TRUE(in.PadHeld(engine::PadButton::A));
  const float d = std::sqrt(0.5f);
  EXPECT_NEAR(in.LeftStick().x, d, 1e-3);
  EXPECT_NEAR(in.LeftStick().y, -d, 1e-3);  // the game's y points up
  t::UnplugVirtualPad(pad);
  Frame();
  // Pulled out mid-press: nothing stays held, the hero stops.
  EXPECT_FALSE(in.PadHeld(engine::PadButton::A));
  EXPECT_EQ(in.LeftStick(), (Vec2{0, 0}));
}

TEST_F(SdlAppTest, ResizingTellsListenersTheNewDrawableSize) {
  std::vector<std::pair<int, int>> told;
  const int id = app->AddResizeListener([&](int w, int h) { told.emplace_back(w, h); });
  t::ResizeWindow(app->window(), 500, 900);
  Frame();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(500, 900));
  EXPECT_EQ(app->DrawableWidth(), 500);
  EXPECT_EQ(app->DrawableHeight(), 900);
  app->RemoveResizeListener(id);
  t::ResizeWindow(app->window(), 450, 960);
  Frame();
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(app->DrawableWidth(), 450);
}

// A window wider than a phone held upright (landscape, a desktop's fullscreen) shows the game
// in a centred column; the game sees only the column, in size, drawing and pointer positions.
TEST_F(SdlAppTest, AWideWindowShowsTheGameInACentredColumn) {
  struct Case {
    int width, height;
    int columnWidth;  // the height stays whole
  };
  for (const Case c : {Case{540, 960, 540}, Case{400, 960, 400}, Case{600, 800, 450}, Case{1600, 900, 506}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    t::ResizeWindow(app->window(), c.width, c.height);
    Frame();
    EXPECT_EQ(app->DrawableWidth(), c.columnWidth);
    EXPECT_EQ(app->DrawableHeight(), c.height);
    EXPECT_EQ(app->renderer()->OutputWidth(), c.columnWidth);
    const engine::RectI view = engine::sdl::ViewRect(*app->renderer());
    EXPECT_EQ(view.x, (c.width - c.columnWidth) / 2);
    EXPECT_EQ(view.w, c.columnWidth);
  }

  // 1600 x 900: the column is 506 wide from x = 547.
  const float left = 547;
  t::PushMouseButton({100, 450}, true);  // on the left bar: no press, and no release either
  t::PushMouseButton({100, 450}, false);
  t::PushMouseButton({left + 253, 450}, true);
  t::PushMouseMotion({left + 600, 300});  // a drag may leave the column
  t::PushMouseButton({left + 600, 300}, false);
  t::PushFinger(5, {0.02f, 0.5f}, t::FingerPhase::Down);  // a finger on a bar is never followed
  t::PushFinger(5, {0.5f, 0.5f}, t::FingerPhase::Move);
  t::PushFinger(5, {0.5f, 0.5f}, t::FingerPhase::Up);
  t::PushFinger(6, {0.5f, 0.25f}, t::FingerPhase::Down);
  Input& in = Frame();
  const std::vector<ExpectedPointer> expected = {
      {PointerEvent::Type::Down, 0, {253, 450}},
      {PointerEvent::Type::Move, 0, {600, 300}},
      {PointerEvent::Type::Up, 0, {600, 300}},
      {PointerEvent::Type::Down, 1, {800 - left, 225}},
  };
  ExpectPointerEvents(in, expected);

  // Drawing lands in the column, the bars stay black; a picture of the game is the column's.
  engine::Renderer& r = *app->renderer();
  r.Clear({200, 40, 40, 255});
  r.FillRect({0, 0, 10, 10}, {40, 200, 40, 255});
  engine::Image shot;
  ASSERT_TRUE(r.ReadPixels(shot));
  EXPECT_EQ(shot.width, 506);
  EXPECT_EQ(shot.rgba[1], 200);  // the green square at the column's own corner
  engine::sdl::FitView(r, 0);    // the whole window, to look at the bars
  ASSERT_TRUE(r.ReadPixels(shot));
  ASSERT_EQ(shot.width, 1600);
  auto at = [&](int x, int y) { return &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4]; };
  EXPECT_EQ(at(100, 450)[0], 0);     // bar
  EXPECT_EQ(at(1500, 450)[0], 0);    // bar
  EXPECT_EQ(at(800, 450)[0], 200);   // column
  EXPECT_EQ(at(548, 2)[1], 200);     // the square, moved with the column
}

TEST_F(SdlAppTest, TheMainLoopRunsFramesDrawsTheOverlayAndEndsOnQuit) {
  engine::Engine engine;
  app->SetTargetFps(0);  // no pacing in a test
  t::PushKey(Key::F3, true);
  engine::RunOptions three;
  three.maxFrames = 3;
  EXPECT_EQ(engine::RunLoop(engine, *app, three), 3u);
  EXPECT_TRUE(app->FpsOverlayVisible());
  EXPECT_EQ(engine.time().frameCount, 3u);
  int goodbyes = 0;
  t::PushQuit();
  engine::RunOptions untilQuit;
  untilQuit.onQuit = [&] { ++goodbyes; };
  EXPECT_EQ(engine::RunLoop(engine, *app, untilQuit), 0u);
  EXPECT_EQ(goodbyes, 1);
}

}  // namespace
