// What a lobby frame costs against SDL alone drawing the same pictures, and what rebuilding
// the level path costs against one such frame. The whole game scene runs on SDL's software
// renderer at 540 x 960 with the lobby showing for a player well into the second chapter (its
// red dots lit, its stamina countdown running), and the 100-level path scrolling: every frame
// moves the path a step, down to its end and back up, as a drag does.
//
// The yardstick, in the same run and over the very same frames: right after each lobby frame,
// the bare SDL loop (engine/sdl/SdlRendererBareLoop) replays the calls that frame made after
// the same clear and presents the same way.
//
// Two path builds, each with the frame that lays it out, timed against the frame alone:
// - from scratch, the one that counts: the lobby shown again after it was hidden, as every
//   return from a battle does, building its 100 entries and five tabs from the layout's
//   templates (the hiding and its frame are not timed);
// - reused, as a chapter change runs RefreshGameLevel: the 100 entries kept and given their new
//   levels (texts, state pictures, path lines).
//
// The last line printed is "<ratio>x bare SDL loop, build <ratio>x a frame, reuse <ratio>x ...".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameStartUp.h"
#include "RecordingReporter.h"
#include "TapRenderer.h"
#include "battle/GameManager.h"
#include "platform/app/GameScene.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlRendererBareLoop.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "screens/lobby/MainPanel.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kStep = 1.0f / 60;
constexpr float kScrollStep = 90;  // canvas units a frame: a brisk drag

using bench::TapRenderer;


class LobbyFrame {
 public:
  LobbyFrame()
      : output_(engine::CreateOffscreenRenderer(kWidth, kHeight)),
        tap_(*output_),
        physics_(engine_),
        sprites_(engine_, tap_),
        ui_(engine_, &tap_, &input_),
        audio_(false) {
    engine_.time().fixedStep = kStep;
    engine_.AddSystem(&sprites_);
    engine_.AddSystem(&ui_);
    ui_.SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    scene_ = battle::BuildGameScene({&engine_, &physics_, &sprites_, &ui_, &tap_, &audio_, &input_});
    if (!scene_) {
      error_ = "the scene: " + scene_.error;
      return;
    }
    // Well into the second chapter, with gold for the talent, stamina below full (the
    // countdown runs) and a trial to start: dots lit.
    auto& role = GameDatas::roleEnCryptData;
    role.passGameLevel(150);
    role.playerGold(40);
    role.playerTiLi(12);
    GameDatas::lastRecoveryTiLiDateTime = GameDatas::GetDateTimeNow();
    lobby_ = scene_.gameManager->mainPanel;
    if (!lobby_) {
      error_ = "no lobby";
      return;
    }
    lobby_->ShowPanel();
    Frames(10);
  }
  ~LobbyFrame() {
    engine_.scene().DestroyAll();
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine_.RemoveSystem(&ui_);
    engine_.RemoveSystem(&sprites_);
  }
  LobbyFrame(const LobbyFrame&) = delete;
  LobbyFrame& operator=(const LobbyFrame&) = delete;

  const std::string& error() const { return error_; }
  engine::Renderer& output() { return *output_; }

  // The next frame, the path moved a step first, with its drawing calls written down.
  void RecordedStep() {
    Scroll();
    recorded_.clear();
    tap_.tap = &recorded_;
    Frame();
    tap_.tap = nullptr;
  }
  const std::vector<engine::sdl::BareCommand>& recorded() const { return recorded_; }

  // A chapter change's rebuild of the path, then the frame that lays it out and draws it.
  void Rebuild() {
    lobby_->RefreshGameLevel();
    Frame();
  }
  // Hidden, with the frame at whose end its old entries are destroyed.
  void Hide() {
    lobby_->HidePanel();
    Frame();
  }
  // Shown again: its entries built anew, and the frame that lays them out.
  void Show() {
    lobby_->ShowPanel();
    Frame();
  }
  void Plain() {
    Scroll();
    Frame();
  }

 private:
  void Scroll() {
    engine::ui::UIScrollView& s = *lobby_->gameLevelScroll;
    const float most = s.MaxOffset().y;
    float y = s.scrollOffset().y + direction_ * kScrollStep;
    if (y >= most || y <= 0) direction_ = -direction_;
    s.SetScrollOffset({0, std::clamp(y, 0.0f, most)});
  }
  void Frame() {
    input_.BeginFrame();
    engine_.Frame(kStep);
    output_->Present();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::unique_ptr<engine::Renderer> output_;
  TapRenderer tap_;
  engine::Engine engine_;
  engine::PhysicsWorld physics_;
  engine::SpriteSystem sprites_;
  engine::Input input_;
  engine::ui::UISystem ui_;
  engine::SilentAudio audio_;
  battle::GameScene scene_;
  MainPanel* lobby_ = nullptr;
  float direction_ = 1;
  std::vector<engine::sdl::BareCommand> recorded_;
  std::string error_;
};

bench::SharedFixture<LobbyFrame> sharedLobby;

LobbyFrame* SharedLobby(std::string* error) { return sharedLobby.Get(error); }

struct Totals {
  double frameSeconds = 0, bareSeconds = 0, frames = 0;
} totals;

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A lobby frame, then the bare loop replaying that very frame's calls.
void BM_LobbyFrame(benchmark::State& state) {
  std::string error;
  LobbyFrame* lobby = SharedLobby(&error);
  if (!lobby) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frameSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    lobby->RecordedStep();
    const double frame = Since(t0);
    state.SetIterationTime(frame);
    engine::sdl::BareSpriteLoop bare(lobby->output(), lobby->recorded().data(), lobby->recorded().size());
    if (!bare.ok()) {
      state.SkipWithError("not an SDL renderer");
      break;
    }
    t0 = std::chrono::steady_clock::now();
    lobby->output().Clear(engine::Color::Black());
    bare.Draw();
    lobby->output().Present();
    bareSeconds += Since(t0);
    frameSeconds += frame;
  }
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return;
  totals.frameSeconds += frameSeconds;
  totals.bareSeconds += bareSeconds;
  totals.frames += n;
  state.counters["bare_ms"] = bareSeconds / n * 1000;
}
BENCHMARK(BM_LobbyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(6);

// A frame alone, the yardstick of the rebuild.
void BM_LobbyPlainFrame(benchmark::State& state) {
  std::string error;
  LobbyFrame* lobby = SharedLobby(&error);
  if (!lobby) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) lobby->Plain();
}
BENCHMARK(BM_LobbyPlainFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The path given a chapter's levels in the entries it has, and its first frame, less a frame
// alone (in main): the reuse's own cost.
void BM_LobbyRebuildPath(benchmark::State& state) {
  std::string error;
  LobbyFrame* lobby = SharedLobby(&error);
  if (!lobby) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) lobby->Rebuild();
}
BENCHMARK(BM_LobbyRebuildPath)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The lobby shown again after it was hidden, and its first frame, less a frame alone (in main):
// the from-scratch build's own cost. Only the showing and its frame are timed.
void BM_LobbyBuildPath(benchmark::State& state) {
  std::string error;
  LobbyFrame* lobby = SharedLobby(&error);
  if (!lobby) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    lobby->Hide();
    state.ResumeTiming();
    lobby->Show();
  }
}
BENCHMARK(BM_LobbyBuildPath)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  const bool ran = bench::RunInterleaved(argc, argv, reporter);
  sharedLobby.Reset();
  if (!ran) return 1;
  std::cout.flush();
  const double plain = reporter.MeanMicros("BM_LobbyPlainFrame") / 1000;
  const double rebuilt = reporter.MeanMicros("BM_LobbyRebuildPath") / 1000;
  const double built = reporter.MeanMicros("BM_LobbyBuildPath") / 1000;
  if (totals.frames <= 0 || totals.bareSeconds <= 0 || plain <= 0 || rebuilt <= 0 || built <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  const double ours = totals.frameSeconds / totals.frames * 1000, bare = totals.bareSeconds / totals.frames * 1000;
  const double reuse = std::max(0.0, rebuilt - plain);
  const double build = std::max(0.0, built - plain);
  std::printf(
      "%.2fx bare SDL loop, build %.2fx a frame, reuse %.2fx a frame (frame %.2f ms, bare %.2f ms, build %.2f ms, "
      "reuse %.2f ms)\n",
      ours / bare, build / plain, reuse / plain, ours, bare, build, reuse);
  return 0;
}
