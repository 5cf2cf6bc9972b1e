// The headless app: a fixed step, scripted input driving a small scene the same way every run,
// the main loop's keys and quitting, screenshots, and the services it only pretends to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/app/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Renderer.h"

namespace {

const bool kDrivers = [] {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

using engine::Engine;
using engine::HeadlessApp;
using engine::HeadlessConfig;
using engine::InputScript;
using engine::Key;
using engine::Vec2;

std::uint64_t RunFrames(Engine& e, HeadlessApp& app, std::uint64_t frames) {
  engine::RunOptions options;
  options.maxFrames = frames;
  return engine::RunLoop(e, app, options);
}

// Walks like the hero: WASD or the stick, at `speed` units a second of scaled time.
struct Walker : engine::Component {
  explicit Walker(engine::Input& in) : input(in) {}
  void Update() override {
    Vec2 d;
    if (input.KeyHeld(Key::A)) d.x -= 1;
    if (input.KeyHeld(Key::D)) d.x += 1;
    if (input.KeyHeld(Key::W)) d.y += 1;
    if (input.KeyHeld(Key::S)) d.y -= 1;
    d = d.Normalized();
    if (input.LeftStick().LengthSquared() > 0) d = input.LeftStick();
    gameObject().SetLocalPosition(gameObject().local().position + d * (speed * engine().time().deltaTime));
  }
  engine::Input& input;
  float speed = 3;
};

TEST(HeadlessApp, EveryFrameLastsTheFixedStep) {
  for (const float step : {1.0f / 60, 1.0f / 30, 0.02f, 0.5f}) {
    SCOPED_TRACE(step);
    Engine e;
    HeadlessConfig config;
    config.fixedStep = step;
    HeadlessApp app(config);
    std::vector<float> deltas;
    e.stageObserver = [&](engine::Stage s) {
      if (s == engine::Stage::Update) deltas.push_back(e.time().unscaledDeltaTime);
    };
    constexpr int kFrames = 90;
    EXPECT_EQ(RunFrames(e, app, kFrames), static_cast<std::uint64_t>(kFrames));
    EXPECT_EQ(e.time().frameCount, static_cast<std::uint64_t>(kFrames));
    // Even a step above the engine's stall guard (0.25 s) is the step a script expects.
    const double expected = kFrames * std::min(step, 0.25f);
    EXPECT_NEAR(e.time().realtimeSinceStartup, expected, 1e-4);
    EXPECT_NEAR(e.time().time, expected, 1e-4);
    for (float d : deltas) ASSERT_EQ(d, std::min(step, 0.25f));
  }
}

TEST(HeadlessApp, AScriptDrivesTheSceneTheSameWayEveryRun) {
  InputScript script;
  ASSERT_TRUE(InputScript::Parse(R"(
    # walk up, then right, then push the stick halfway left
    frame 10 key down W
    frame 40 key up W
    frame 50 key down D
    time 1.5 key up D          # frame 90 at 60 frames a second
    frame 100 stick -0.5 0
    frame 120 stick 0 0
    frame 125 key down S
    frame 126 focus-lost       # the window lost focus: S is let go
  )", script, nullptr));

  auto runOnce = [&] {
    Engine e;
    HeadlessApp app;
    app.SetScript(script);
    engine::GameObject& hero = e.scene().Create("hero");
    hero.AddComponent<Walker>(app.input());
    RunFrames(e, app, 150);
    return hero.position();
  };
  const Vec2 first = runOnce();
  const Vec2 second = runOnce();
  EXPECT_EQ(first, second);  // bit for bit
  const float step = 1.0f / 60, speed = 3;
  // Up for frames 10..39, right for 50..89, left at half speed for 100..119, down for 125.
  EXPECT_NEAR(first.y, (30 - 1) * speed * step, 1e-4);
  EXPECT_NEAR(first.x, (40 - 20 * 0.5f) * speed * step, 1e-4);
}

TEST(HeadlessApp, ActionsFallOnTheirFramesInTheOrderWritten) {
  Engine e;
  HeadlessApp app;
  InputScript script;
  script.AtTime(0).KeyDown(Key::Enter);
  script.AtTime(0.5).KeyUp(Key::Enter).KeyDown(Key::Enter).KeyUp(Key::Enter);  // a tap within one frame
  script.AtFrame(31).PointerDown(2, {10, 20}).PointerMove(2, {30, 40});
  script.AtTime(0.54).PointerUp(2, {30, 40});  // between frame 32 (0.533 s) and 33 (0.55 s)
  script.AtFrame(40).Wheel({5, 5}, -3);
  app.SetScript(script);
  struct Seen {
    std::uint64_t frame;
    bool pressed, released, held;
    std::size_t pointerEvents;
  };
  std::vector<Seen> seen;
  e.stageObserver = [&](engine::Stage s) {
    if (s != engine::Stage::Update) return;
    const engine::Input& in = app.input();
    if (in.KeyPressed(Key::Enter) || in.KeyReleased(Key::Enter) || !in.PointerEvents().empty())
      seen.push_back({app.frameIndex() - 1, in.KeyPressed(Key::Enter), in.KeyReleased(Key::Enter),
                      in.KeyHeld(Key::Enter), in.PointerEvents().size()});
  };
  RunFrames(e, app, 60);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].frame, 0u);
  EXPECT_TRUE(seen[0].pressed);
  EXPECT_EQ(seen[1].frame, 30u);  // 0.5 s at 60 a second
  EXPECT_TRUE(seen[1].pressed);
  EXPECT_TRUE(seen[1].released);
  EXPECT_FALSE(seen[1].held);  // up, down, up: released at the end
  EXPECT_EQ(seen[2].frame, 31u);
  EXPECT_EQ(seen[2].pointerEvents, 2u);
  EXPECT_EQ(seen[3].frame, 33u);  // the first frame that starts at or after it
  EXPECT_EQ(seen[4].frame, 40u);
  EXPECT_EQ(seen[4].pointerEvents, 1u);
  EXPECT_FALSE(app.input().PointerHeld());
}

TEST(HeadlessApp, TheLoopsKeysAndQuitting) {
  Engine e;
  HeadlessConfig config;
  config.render = true;
  engine::RecordingRenderer* recorder = nullptr;
  config.rendererFactory = [&](int w, int h) {
    auto r = std::make_unique<engine::RecordingRenderer>(w, h);
    recorder = r.get();
    return r;
  };
  HeadlessApp app(config);
  ASSERT_NE(recorder, nullptr);
  InputScript script;
  script.AtFrame(2).KeyDown(Key::F3).KeyDown(Key::F11);
  script.AtFrame(5).KeyUp(Key::F3);
  script.AtFrame(6).KeyDown(Key::F3);  // a second press hides it again
  script.AtFrame(9).Quit();
  app.SetScript(script);
  std::vector<bool> overlayDrawn;
  int goodbyes = 0;
  engine::RunOptions options;
  options.onQuit = [&] { ++goodbyes; };
  e.stageObserver = [&](engine::Stage s) {
    if (s == engine::Stage::Update) overlayDrawn.push_back(app.FpsOverlayVisible());
  };
  EXPECT_EQ(engine::RunLoop(e, app, options), 9u);  // the frame with the quit never runs
  EXPECT_EQ(goodbyes, 1);
  EXPECT_EQ(overlayDrawn, (std::vector<bool>{false, false, true, true, true, true, false, false, false}));
  EXPECT_TRUE(app.IsFullscreen());  // F11 held down for the rest of the run flips it once
  EXPECT_EQ(recorder->presents, 9);
  EXPECT_EQ(recorder->clears, 9);

  // After maxFrames, the loop ends without a goodbye: the game is not quitting.
  Engine other;
  HeadlessApp quiet;
  options.maxFrames = 3;
  EXPECT_EQ(engine::RunLoop(other, quiet, options), 3u);
  EXPECT_EQ(goodbyes, 1);
}

TEST(HeadlessApp, ScreenshotsArePngsOfWhatWasDrawn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ringfall-headless-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Engine e;
  HeadlessConfig config;
  config.width = 90;
  config.height = 160;
  config.render = true;  // the real offscreen renderer
  HeadlessApp app(config);
  ASSERT_NE(app.renderer(), nullptr);
  InputScript script;
  script.AtFrame(1).Screenshot((dir / "shots/frame1.png").string());  // folders are made
  app.SetScript(script);
  engine::RunOptions options;
  options.maxFrames = 3;
  options.clearColor = engine::Color{200, 30, 40, 255};
  engine::RunLoop(e, app, options);
  engine::Image shot;
  std::string error;
  ASSERT_TRUE(engine::Image::LoadPng((dir / "shots/frame1.png").string(), shot, &error)) << error;
  EXPECT_EQ(shot.width, 90);
  EXPECT_EQ(shot.height, 160);
  const std::size_t middle = (80 * 90 + 45) * 4;
  EXPECT_EQ(shot.rgba[middle + 0], 200);
  EXPECT_EQ(shot.rgba[middle + 1], 30);
  EXPECT_EQ(shot.rgba[middle + 2], 40);
  EXPECT_TRUE(app.SaveScreenshot((dir / "direct.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "direct.png"));
  std::filesystem::remove_all(dir);

  // Without rendering there is nothing to take: a clear error, not a crash or an empty file.
  std::vector<std::string> errors;
  auto previous = engine::SetLogSink([&](engine::LogLevel l, std::string_view m) {
    if (l == engine::LogLevel::Error) errors.emplace_back(m);
  });
  HeadlessApp blind;
  EXPECT_FALSE(blind.SaveScreenshot((dir / "none.png").string()));
  engine::SetLogSink(previous);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("render"), std::string::npos) << errors[0];
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST(HeadlessApp, TextOnlyReachesAFocusedFieldAndUrlsAreOnlyRecorded) {
  Engine e;
  HeadlessApp app;
  InputScript script;
  script.AtFrame(0).Text("lost");
  script.AtFrame(2).Composition("ni").Text("你好");
  app.SetScript(script);
  auto previous = engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  RunFrames(e, app, 1);
  EXPECT_EQ(app.input().TextTyped(), "");
  app.input().StartTextInput();  // an input field took focus
  RunFrames(e, app, 1);
  RunFrames(e, app, 1);
  EXPECT_EQ(app.input().TextTyped(), "你好");
  EXPECT_EQ(app.input().Composition(), "ni");

  EXPECT_TRUE(app.OpenUrl("https://example.com/store"));
  EXPECT_FALSE(app.OpenUrl("file:///etc/passwd"));
  engine::SetLogSink(previous);
  EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.com/store"}));
  EXPECT_EQ(app.RandomSeed(), 1u);
  EXPECT_EQ(engine::App::Instance(), &app);
}

TEST(HeadlessApp, ScriptedWindowEventsReachTheListenersAndLetGoOfTheKeys) {
  using W = engine::App::WindowEvent;
  Engine e;
  HeadlessApp app;
  InputScript script;
  ASSERT_TRUE(InputScript::Parse("frame 1 key down D\n"
                                 "frame 2 minimize\n"
                                 "frame 3 restore\n"
                                 "frame 4 focus-lost\n"
                                 "frame 5 focus-gained\n",
                                 script, nullptr));
  app.SetScript(script);
  std::vector<W> told;
  const int id = app.AddWindowListener([&](W w) { told.push_back(w); });
  RunFrames(e, app, 3);
  EXPECT_FALSE(app.input().KeyHeld(Key::D)) << "a key held when the window went is let go";
  RunFrames(e, app, 3);
  EXPECT_EQ(told, (std::vector<W>{W::Minimized, W::Restored, W::FocusLost, W::FocusGained}));
  // A listener that removed itself is not told again; one removed by another is not told either.
  int second = 0;
  int secondId = 0;
  app.RemoveWindowListener(id);
  app.AddWindowListener([&](W) { app.RemoveWindowListener(secondId); });
  secondId = app.AddWindowListener([&](W) { ++second; });
  app.SimulateWindowEvent(W::FocusLost);
  EXPECT_EQ(told.size(), 4u);
  EXPECT_EQ(second, 0);
}

}  // namespace
