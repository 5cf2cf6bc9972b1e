// What a whole battle frame costs against SDL alone drawing the same pictures. The whole game
// scene (arena, HUD, screens) runs on SDL's software renderer at 540 x 960: a story level past
// its skill choice, six skills owned and firing, 5,000 monsters spread over the view around
// the hero, the HUD up. One measured frame is one Engine::Frame of 1/60 s (the monsters'
// chase, triggers, projectiles, tasks, the UI's layout and drawing, the sprites' culling,
// sorting and blits) and the Present after it.
//
// The yardstick, in the same run and over the very same frames: right after each battle frame,
// the bare SDL loop (engine/sdl/SdlRendererBareLoop) replays the calls that frame made (every
// quad of the sprite system and the UI with its source, tint and angle, every filled
// rectangle and clip) after the same clear, and presents the same way. The difference is
// everything the game and the engine do on top of the renderer's own work. A third benchmark,
// shuffled among the repetitions, runs the battle with no pixels at all: that work alone.
//
// Monsters and hero cannot die, so every frame has the same crowd; the crowd is put back at
// its places every half second of game time, or the chase would pull it into a ball around
// the hero.
//
// The last line printed is "<ratio>x bare SDL loop, <fps> fps, ...": the frames' cost over the
// bare loop's, then the frames per second of the battle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "BenchGameStartUp.h"
#include "GameSceneRig.h"
#include "RecordingReporter.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "engine/render/Camera.h"
#include "rules/GameCore.h"
#include "screens/battle/SelectSkillPanel.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kMonsters = 5000;
constexpr int kStepsPerReset = 30;
constexpr std::int64_t kEndless = 1'000'000'000'000'000;
// Six skills of every kind of flight: a pulse around the hero, homing blades, crossbow bolts,
// needles that rebound off the walls, thunder falling on targets and axes orbiting the hero.
constexpr int kSkills[] = {0, 1, 2, 5, 12, 18};
constexpr int kSkillLevel = 3;

class CrowdFrame {
 public:
  CrowdFrame() : rig_(kWidth, kHeight) {
    if (!rig_.error().empty()) {
      error_ = rig_.error();
      return;
    }
    GameManager& gm = rig_.gameManager();

    // A story level as the start screen opens it; the skills bought on its choice screen and
    // the round started from there, as a player does.
    gm.DoStartGameLevel(0);
    Frames(30);
    for (int id : kSkills)
      for (int level = 0; level < kSkillLevel; ++level)
        if (!GameCore::PlayerAddSkill(id)) {
          error_ = "skill " + std::to_string(id) + " could not be bought";
          return;
        }
    if (!gm.selectSkillPanel || !gm.zhanDouBaseDatas) {
      error_ = "no skill choice screen";
      return;
    }
    gm.selectSkillPanel->OnStartButtonClick();
    ZhanDouBaseDatas& battle = *gm.zhanDouBaseDatas;
    battle.maxPlayerHp = kEndless;
    battle.currentPlayerHp(kEndless);

    // Spread over the view around the hero, a little past its edges as a ring closing in is.
    const engine::Camera* camera = gm.gameSceneCamera;
    const float halfH = camera ? camera->orthographicSize : 5;
    const float halfW = halfH * kWidth / kHeight;
    std::mt19937 random(5000);
    std::uniform_real_distribution<float> x(-halfW, halfW), y(-halfH, halfH);
    for (int i = 0; i < kMonsters; ++i) {
      const auto type = i % 5 == 4 ? enMonsterType::BigMonster : enMonsterType::SmallMonster;
      PreMonsterItem* m = gm.mapController->DoCreateMonster(type, i, kMonsters, 0);
      if (!m) {
        error_ = "a monster could not be made";
        return;
      }
      monsters_.push_back(m->owner());
      places_.push_back({x(random), y(random)});
    }
    Reset();
    // The choice screen has shrunk away, every skill has launched and the first volleys,
    // which all come at once, are over: from here on the frames are alike.
    Frames(180);
    if (gm.gameStatus != enGameStatus::Game) error_ = "the round did not start";
  }
  const std::string& error() const { return error_; }
  bench::SdlSceneRig& rig() { return rig_; }
  engine::Color background() {
    const engine::Camera* c = rig_.gameManager().gameSceneCamera;
    return c ? c->background : engine::Color::Black();
  }

  // One frame of the battle as the window shows it; every kStepsPerReset frames the crowd is
  // put back first.
  void Step(benchmark::State& state) {
    if (++steps_ % kStepsPerReset == 0) {
      state.PauseTiming();
      Reset();
      state.ResumeTiming();
    }
    rig_.Frame();
  }

  // The next frame as Step plays it (the crowd put back first when it is due, as part of the
  // frame's time: a move of 5,000 objects, small beside a frame), with its drawing calls
  // written down in recorded().
  void RecordedStep() {
    if (++steps_ % kStepsPerReset == 0) Reset();
    rig_.RecordedFrame();
  }

  // Frames whose pixel calls go nowhere (see TapRenderer).
  void DiscardPixels(bool on) { rig_.DiscardPixels(on); }

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (++steps_ % kStepsPerReset == 0) Reset();
      rig_.Frame();
    }
  }

  // Monsters back at their places with endless hit points, the hero at the origin.
  void Reset() {
    engine::Scene& scene = rig_.scene().engine().scene();
    GameManager& gm = rig_.gameManager();
    if (engine::GameObject* hero = scene.Get(gm.playerController->owner())) hero->SetPosition({});
    if (gm.zhanDouBaseDatas) gm.zhanDouBaseDatas->currentPlayerHp(kEndless);
    for (std::size_t i = 0; i < monsters_.size(); ++i) {
      engine::GameObject* o = scene.Get(monsters_[i]);
      if (!o) continue;
      o->SetPosition(places_[i]);
      if (auto* m = o->GetComponent<PreMonsterItem>()) m->monsterHp = kEndless;
    }
  }

  bench::SdlSceneRig rig_;
  std::vector<engine::Handle> monsters_;
  std::vector<Vec2> places_;
  std::uint64_t steps_ = 0;
  std::string error_;
};

// One battle shared by both sides, made on first use and ended before main returns (the
// game's static tables must still be there when it goes).
bench::SharedFixture<CrowdFrame> sharedBattle;

bench::BareTotals totals;

// A frame of the battle, then the bare loop replaying that very frame's calls. Skills fire in
// volleys, so one frame can cost twice another: the two sides are timed over the same frames,
// or the ratio would say more about which frames each side happened to get than about the
// engine. The time reported is the battle frame's; the replay's is in the counters and the
// last line. The calls are written down during the frame (a copy of each, counted against
// the frame) and replayed while nothing else runs, so every texture they name is still there.
void BM_BattleFrame(benchmark::State& state) {
  CrowdFrame* battle = bench::FixtureOrSkip(sharedBattle, state);
  if (!battle) return;
  const bench::BareRun run =
      bench::TimeFramesAgainstBare(state, battle->rig(), battle->background(), totals, [&] { battle->RecordedStep(); });
  if (run.frames <= 0) return;
  state.counters["textures"] = run.textures / run.frames;
  state.counters["sprites"] = static_cast<double>(battle->rig().scene().sprites().lastStats().drawn);
}
BENCHMARK(BM_BattleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(8);

// The same battle with no pixels made: the game's and the engine's own share of a frame, for
// reading and profiling (not part of the ratio).
void BM_BattleFrameNoPixels(benchmark::State& state) {
  CrowdFrame* battle = bench::FixtureOrSkip(sharedBattle, state);
  if (!battle) return;
  battle->DiscardPixels(true);
  for (auto _ : state) battle->Step(state);
  battle->DiscardPixels(false);
}
BENCHMARK(BM_BattleFrameNoPixels)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  const bool ran = bench::RunInterleaved(argc, argv, reporter);
  sharedBattle.Reset();
  if (!ran) return 1;

  const double alone = reporter.MeanMicros("BM_BattleFrameNoPixels") / 1000;
  std::cout.flush();
  if (!totals.ran()) {
    bench::PrintRatioUnavailable();
    return 1;
  }
  std::printf("%.0f frames of %.0f textures on average; with no pixels made ", totals.frames,
              totals.textures / totals.frames);
  if (alone > 0)
    std::printf("%.2f ms a frame\n", alone);
  else
    std::printf("not run\n");
  std::printf("%s, %.1f fps, frame %.2f ms, bare %.2f ms\n", bench::BareRatioText(totals).c_str(), 1000 / totals.frameMs(),
              totals.frameMs(), totals.bareMs());
  return 0;
}
