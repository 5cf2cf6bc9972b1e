// What an equipment screen frame costs against SDL alone drawing the same pictures, and what
// opening the screen costs against one such frame. The whole game scene runs on SDL's software
// renderer at 540 x 960 with the equipment screen showing a bag of 500 pieces (all five
// qualities, stages 1 to 50, some with gems and extra bonuses) under a worn set of four, and
// the bag scrolling: every frame moves it a step, down to its end and back up, as a drag does.
//
// The yardstick, in the same run and over the very same frames: right after each frame, the
// bare SDL loop (engine/sdl/SdlRendererBareLoop) replays the calls that frame made after the
// same clear and presents the same way. The opening is ShowPanel on that bag (the 500 pieces
// sorted, the list sized for all of them, the first cards built from the template and the next
// batch in the frame after, the worn cards, the flip-in started) with the frame that lays it
// out, less a frame alone, timed against the frame alone.
//
// The last line printed is "<ratio>x bare SDL loop, opening <ratio>x a frame, ...".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameStartUp.h"
#include "GameSceneRig.h"
#include "RecordingReporter.h"
#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/MainPanel.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kBagSize = 500;

// A bag of `count` pieces drawn from the whole table, spread over stages, with a worn set.
void FillBag(int count) {
  std::vector<int> ids;
  for (const auto& [id, data] : GameDatas::equipmentDatas) ids.push_back(id);
  auto& list = GameDatas::playerEquipmentList;
  list.clear();
  for (int i = 0; i < count + 4; ++i) {
    auto e = std::make_shared<Equipment>(ids[static_cast<std::size_t>(i * 7) % ids.size()]);
    e->equipmentStage = 1 + (i * 13) % 50;
    e->enhanceLevel(i % 11);
    e->isLock = i % 9 == 0;
    const int q = static_cast<int>(e->equipmentQuality);
    for (int b = 0; b < q; ++b)
      e->extraBonusList.push_back({(i + b * 5) % 20, b % 2 ? enExtraBonusType::FinalDamage : enExtraBonusType::Attack, 0});
    for (int h = 0; h < q && h < (i % 3); ++h) e->inlayGems[h] = 1 + (i + h) % 6;
    list.push_back(e);
  }
  bool worn[4] = {};
  for (const EquipmentPtr& e : list) {
    const int t = static_cast<int>(e->equipmentType);
    if (!worn[t]) e->isEquip = worn[t] = true;
  }
  GameDatas::roleEnCryptData.equipmentSoul(50'000);
  GameDatas::playerGems = {{1, 9}, {2, 4}, {4, 1}};
}

class EquipmentFrame {
 public:
  EquipmentFrame() : rig_(kWidth, kHeight) {
    if (!rig_.error().empty()) return;
    FillBag(kBagSize);
    GameManager& gm = rig_.gameManager();
    panel_ = gm.equipmentPanel;
    if (!panel_) {
      error_ = "no equipment screen";
      return;
    }
    if (gm.mainPanel) gm.mainPanel->HidePanel();
    panel_->ShowPanel();
    scroll_ = engine::ui::Find<engine::ui::UIScrollView>(panel_->gameObject(), "Boxes/EquipmentListBox/Viewport");
    if (!scroll_) {
      error_ = "no bag list";
      return;
    }
    rig_.Frames(60);  // the worn cards have turned in
  }

  const std::string& error() const { return rig_.error().empty() ? error_ : rig_.error(); }
  bench::SdlSceneRig& rig() { return rig_; }

  // The next frame, the bag moved a step first, with its drawing calls written down.
  void RecordedStep() {
    Scroll();
    rig_.RecordedFrame();
  }

  // The screen hidden (its cards go at the frame's end, not timed), then opened on the bag:
  // sorted, built, and the frame that lays it out.
  void HideUntimed() {
    panel_->HidePanel();
    rig_.Frame();
  }
  void Open() {
    panel_->ShowPanel();
    rig_.Frame();
  }
  void Plain() {
    Scroll();
    rig_.Frame();
  }

 private:
  void Scroll() { drag_.Step(*scroll_); }

  bench::SdlSceneRig rig_;
  EquipmentPanel* panel_ = nullptr;
  engine::ui::UIScrollView* scroll_ = nullptr;
  bench::DragBackAndForth drag_;
  std::string error_;
};

bench::SharedFixture<EquipmentFrame> shared;

bench::BareTotals totals;

// A frame of the scrolling bag, then the bare loop replaying that very frame's calls.
void BM_EquipmentFrame(benchmark::State& state) {
  EquipmentFrame* screen = bench::FixtureOrSkip(shared, state);
  if (!screen) return;
  bench::TimeFramesAgainstBare(state, screen->rig(), engine::Color::Black(), totals, [&] { screen->RecordedStep(); });
}
BENCHMARK(BM_EquipmentFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(6);

// A frame alone, the yardstick of the opening.
void BM_EquipmentPlainFrame(benchmark::State& state) {
  EquipmentFrame* screen = bench::FixtureOrSkip(shared, state);
  if (!screen) return;
  for (auto _ : state) screen->Plain();
}
BENCHMARK(BM_EquipmentPlainFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The screen opened on the bag and its first frame (the hide before it is not timed), less a
// frame alone (in main): the opening's own cost.
void BM_EquipmentOpen(benchmark::State& state) {
  EquipmentFrame* screen = bench::FixtureOrSkip(shared, state);
  if (!screen) return;
  for (auto _ : state) {
    state.PauseTiming();
    screen->HideUntimed();
    state.ResumeTiming();
    screen->Open();
  }
}
BENCHMARK(BM_EquipmentOpen)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  const bool ran = bench::RunInterleaved(argc, argv, reporter);
  shared.Reset();
  if (!ran) return 1;
  std::cout.flush();
  const double plain = reporter.MeanMicros("BM_EquipmentPlainFrame") / 1000;
  const double opened = reporter.MeanMicros("BM_EquipmentOpen") / 1000;
  if (!totals.ran() || plain <= 0 || opened <= 0) {
    bench::PrintRatioUnavailable();
    return 1;
  }
  const double opening = std::max(0.0, opened - plain);
  std::printf("%s, opening %.2fx a frame (frame %.2f ms, bare %.2f ms, opening %.2f ms, %d pieces)\n",
              bench::BareRatioText(totals).c_str(), opening / plain, totals.frameMs(), totals.bareMs(), opening,
              kBagSize);
  return 0;
}
