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
#include <cstdio>
#include <iostream>
#include <string>

#include "BenchGameStartUp.h"
#include "GameSceneRig.h"
#include "RecordingReporter.h"
#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "screens/lobby/MainPanel.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

class LobbyFrame {
 public:
  LobbyFrame() : rig_(kWidth, kHeight) {
    if (!rig_.error().empty()) return;
    // Well into the second chapter, with gold for the talent, stamina below full (the
    // countdown runs) and a trial to start: dots lit.
    auto& role = GameDatas::roleEnCryptData;
    role.passGameLevel(150);
    role.playerGold(40);
    role.playerTiLi(12);
    GameDatas::lastRecoveryTiLiDateTime = GameDatas::GetDateTimeNow();
    lobby_ = rig_.gameManager().mainPanel;
    if (!lobby_) {
      error_ = "no lobby";
      return;
    }
    lobby_->ShowPanel();
    rig_.Frames(10);
  }

  const std::string& error() const { return rig_.error().empty() ? error_ : rig_.error(); }
  bench::SdlSceneRig& rig() { return rig_; }

  // The next frame, the path moved a step first, with its drawing calls written down.
  void RecordedStep() {
    Scroll();
    rig_.RecordedFrame();
  }

  // A chapter change's rebuild of the path, then the frame that lays it out and draws it.
  void Rebuild() {
    lobby_->RefreshGameLevel();
    rig_.Frame();
  }
  // Hidden, with the frame at whose end its old entries are destroyed.
  void Hide() {
    lobby_->HidePanel();
    rig_.Frame();
  }
  // Shown again: its entries built anew, and the frame that lays them out.
  void Show() {
    lobby_->ShowPanel();
    rig_.Frame();
  }
  void Plain() {
    Scroll();
    rig_.Frame();
  }

 private:
  void Scroll() { drag_.Step(*lobby_->gameLevelScroll); }

  bench::SdlSceneRig rig_;
  MainPanel* lobby_ = nullptr;
  bench::DragBackAndForth drag_;
  std::string error_;
};

bench::SharedFixture<LobbyFrame> sharedLobby;

bench::BareTotals totals;

// A lobby frame, then the bare loop replaying that very frame's calls.
void BM_LobbyFrame(benchmark::State& state) {
  LobbyFrame* lobby = bench::FixtureOrSkip(sharedLobby, state);
  if (!lobby) return;
  bench::TimeFramesAgainstBare(state, lobby->rig(), engine::Color::Black(), totals, [&] { lobby->RecordedStep(); });
}
BENCHMARK(BM_LobbyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(6);

// A frame alone, the yardstick of the rebuild.
void BM_LobbyPlainFrame(benchmark::State& state) {
  LobbyFrame* lobby = bench::FixtureOrSkip(sharedLobby, state);
  if (!lobby) return;
  for (auto _ : state) lobby->Plain();
}
BENCHMARK(BM_LobbyPlainFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The path given a chapter's levels in the entries it has, and its first frame, less a frame
// alone (in main): the reuse's own cost.
void BM_LobbyRebuildPath(benchmark::State& state) {
  LobbyFrame* lobby = bench::FixtureOrSkip(sharedLobby, state);
  if (!lobby) return;
  for (auto _ : state) lobby->Rebuild();
}
BENCHMARK(BM_LobbyRebuildPath)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The lobby shown again after it was hidden, and its first frame, less a frame alone (in main):
// the from-scratch build's own cost. Only the showing and its frame are timed.
void BM_LobbyBuildPath(benchmark::State& state) {
  LobbyFrame* lobby = bench::FixtureOrSkip(sharedLobby, state);
  if (!lobby) return;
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
  if (!totals.ran() || plain <= 0 || rebuilt <= 0 || built <= 0) {
    bench::PrintRatioUnavailable();
    return 1;
  }
  const double reuse = std::max(0.0, rebuilt - plain);
  const double build = std::max(0.0, built - plain);
  std::printf(
      "%s, build %.2fx a frame, reuse %.2fx a frame (frame %.2f ms, bare %.2f ms, build %.2f ms, reuse %.2f ms)\n",
      bench::BareRatioText(totals).c_str(), build / plain, reuse / plain, totals.frameMs(), totals.bareMs(), build,
      reuse);
  return 0;
}
