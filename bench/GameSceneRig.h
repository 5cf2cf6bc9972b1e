// The whole game scene (arena, HUD, screens) for a benchmark, and the pieces of the programs
// that weigh one of its frames against SDL's bare loop drawing the same pictures: the scene on
// SDL's software renderer with its drawing calls written down, the timed frame-then-replay
// pair, the totals over all the frames and the ratio that opens their last line.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchGameStartUp.h"
#include "TapRenderer.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlRendererBareLoop.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "platform/app/GameScene.h"
#include "rules/Dialogs.h"

namespace bench {

inline constexpr float kFrameStep = 1.0f / 60;

// The engine with physics, sprites, UI and silent audio, and the game scene built on them,
// drawing into `renderer` (which must outlive the rig). Torn down before the members go, so
// the scene's objects leave while the systems they use are still there. Made after the game's
// start-up; error() is empty when the scene was built.
class GameSceneRig {
 public:
  struct Options {
    std::unique_ptr<engine::Broadphase> broadphase;  // null: the physics world's own
    bool draw = true;  // false: visibility is still checked, nothing drawn
  };

  explicit GameSceneRig(engine::Renderer& renderer) : GameSceneRig(renderer, Options{}) {}
  GameSceneRig(engine::Renderer& renderer, Options options)
      : physics_(engine_, std::move(options.broadphase)),
        sprites_(engine_, renderer),
        ui_(engine_, &renderer, &input_),
        audio_(false) {
    engine_.time().fixedStep = kFrameStep;
    sprites_.drawEnabled = options.draw;
    ui_.drawEnabled = options.draw;
    engine_.AddSystem(&sprites_);
    engine_.AddSystem(&ui_);
    ui_.SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    scene_ = battle::BuildGameScene({&engine_, &physics_, &sprites_, &ui_, &renderer, &audio_, &input_});
    if (!scene_) error_ = "the scene: " + scene_.error;
  }
  ~GameSceneRig() {
    engine_.scene().DestroyAll();
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine_.RemoveSystem(&ui_);
    engine_.RemoveSystem(&sprites_);
  }
  GameSceneRig(const GameSceneRig&) = delete;
  GameSceneRig& operator=(const GameSceneRig&) = delete;

  const std::string& error() const { return error_; }
  engine::Engine& engine() { return engine_; }
  engine::Input& input() { return input_; }
  const engine::PhysicsWorld& physics() const { return physics_; }
  const engine::SpriteSystem& sprites() const { return sprites_; }
  GameManager& gameManager() { return *scene_.gameManager; }

  // One engine frame, with no input read and nothing presented: a headless run's step.
  void Step() { engine_.Frame(kFrameStep); }

 private:
  engine::Engine engine_;
  engine::PhysicsWorld physics_;
  engine::SpriteSystem sprites_;
  engine::Input input_;
  engine::ui::UISystem ui_;
  engine::SilentAudio audio_;
  battle::GameScene scene_;
  std::string error_;
};

// The game scene on SDL's software renderer at width x height, drawing through a TapRenderer
// so a frame's calls can be written down for the bare loop to replay.
class SdlSceneRig {
 public:
  SdlSceneRig(int width, int height)
      : output_(engine::CreateOffscreenRenderer(width, height)), tap_(*output_), scene_(tap_) {}

  const std::string& error() const { return scene_.error(); }
  GameSceneRig& scene() { return scene_; }
  GameManager& gameManager() { return scene_.gameManager(); }
  engine::Renderer& output() { return *output_; }

  // One frame as the window plays it: input read, the engine's frame, the present.
  void Frame() {
    scene_.input().BeginFrame();
    scene_.Step();
    output_->Present();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // The next frame with its drawing calls written down in recorded().
  void RecordedFrame() {
    recorded_.clear();  // keeps its room: writing a frame down allocates nothing
    tap_.tap = &recorded_;
    Frame();
    tap_.tap = nullptr;
  }
  const std::vector<engine::sdl::BareCommand>& recorded() const { return recorded_; }

  // Frames whose pixel calls go nowhere (see TapRenderer).
  void DiscardPixels(bool on) { tap_.discard = on; }

 private:
  std::unique_ptr<engine::Renderer> output_;
  TapRenderer tap_;
  GameSceneRig scene_;
  std::vector<engine::sdl::BareCommand> recorded_;
};

// A program's shared fixture for one benchmark's run, or null with the run skipped and the
// reason given.
template <typename T>
T* FixtureOrSkip(SharedFixture<T>& shared, benchmark::State& state) {
  std::string error;
  T* fixture = shared.Get(&error);
  if (!fixture) state.SkipWithError(error.c_str());
  return fixture;
}

// A list moved a step a frame, down to its end and back up, as a brisk drag does.
class DragBackAndForth {
 public:
  static constexpr float kStep = 90;  // canvas units a frame

  void Step(engine::ui::UIScrollView& s) {
    const float most = s.MaxOffset().y;
    const float y = s.scrollOffset().y + direction_ * kStep;
    if (y >= most || y <= 0) direction_ = -direction_;
    s.SetScrollOffset({0, std::clamp(y, 0.0f, most)});
  }

 private:
  float direction_ = 1;
};

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both sides' time over all the frames of a program, for its last line.
struct BareTotals {
  double frameSeconds = 0, bareSeconds = 0, frames = 0, textures = 0;

  bool ran() const { return frames > 0 && bareSeconds > 0; }
  double frameMs() const { return frameSeconds / frames * 1000; }
  double bareMs() const { return bareSeconds / frames * 1000; }
  double ratio() const { return frameSeconds / bareSeconds; }
};

// What one run of a benchmark did: its frames, the replay's time over them and the textures
// the replay bound, all frames together.
struct BareRun {
  double frames = 0, bareSeconds = 0, textures = 0;
};

// The frames of one run of a benchmark, then the bare loop replaying each frame's calls right
// after it, after the same clear to `background` and presenting the same way. The two sides
// are timed over the very same frames: one frame can cost twice another, and the ratio must
// not depend on which frames each side happened to get. `recordedStep` plays the next frame
// through rig.RecordedFrame(); its time (with whatever it does before) is the iteration's, the
// replay's goes into the totals and the "bare_ms" counter. The calls are replayed while nothing
// else runs, so every texture they name is still there.
template <typename RecordedStep>
BareRun TimeFramesAgainstBare(benchmark::State& state, SdlSceneRig& rig, engine::Color background,
                              BareTotals& totals, RecordedStep&& recordedStep) {
  double frameSeconds = 0;
  BareRun run;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    recordedStep();
    const double frame = SecondsSince(t0);
    state.SetIterationTime(frame);

    engine::sdl::BareSpriteLoop bare(rig.output(), rig.recorded().data(), rig.recorded().size());
    if (!bare.ok()) {
      state.SkipWithError("not an SDL renderer");
      break;
    }
    t0 = std::chrono::steady_clock::now();
    rig.output().Clear(background);
    bare.Draw();
    rig.output().Present();
    run.bareSeconds += SecondsSince(t0);
    frameSeconds += frame;
    run.textures += static_cast<double>(bare.textureCount());
  }
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return {};
  run.frames = n;
  totals.frameSeconds += frameSeconds;
  totals.bareSeconds += run.bareSeconds;
  totals.frames += n;
  totals.textures += run.textures;
  state.counters["bare_ms"] = run.bareSeconds / n * 1000;
  return run;
}

// The opening of the last line, "<ratio>x bare SDL loop".
inline std::string BareRatioText(const BareTotals& totals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2fx bare SDL loop", totals.ratio());
  return buf;
}

// The last line when a benchmark did not run, so nothing can be weighed.
inline void PrintRatioUnavailable() { std::printf("ratio unavailable: a benchmark did not run\n"); }

}  // namespace bench
