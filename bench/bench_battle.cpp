// The battle at scale, in the whole game scene (arena, HUD, screens) on a headless engine:
//
// 1. One battle step (one engine frame of 1/60 s as a headless run plays it: the monsters'
//    chase, the trigger pairs and their contacts, the projectiles' flight with their target
//    choice and area hits, the HUD's tasks and the visibility checks; no drawing) with monsters spread at one per 2 square units around the
//    hero and one projectile in flight per ten monsters, spread the same way: a homing blade
//    that picks the nearest monster after every hit, and an area skill that hits every monster
//    around the one it touches. The same scenes run on the grid and on the brute-force
//    broadphase, at 2,000 and 20,000 monsters.
//
//    The crowd is put back every half second of game time, outside the measured time: the
//    chase would otherwise pull it into a ball around the hero, and the projectiles would run
//    out of hits. Monsters and hero cannot die here, so every step does the same work.
//
// 2. A whole story level (level 1) played by the bot, headless: simulated battle seconds per
//    wall second.
//
// The last line printed is "<speed-up>x brute force, 20k/2k <ratio>, <ms> ms": the grid's
// speed-up over brute force at 20,000 monsters, the grid's cost at 20,000 over its cost at
// 2,000 (10 is linear) and the grid's milliseconds per step at 20,000.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameStartUp.h"
#include "GameSceneRig.h"
#include "RecordingReporter.h"
#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/PlayerController.h"
#include "battle/PreMonsterItem.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/ZhanDouDatas.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/headless/NullRenderer.h"
#include "engine/store/PrefsStore.h"
#include "platform/app/GameRuntime.h"
#include "screens/battle/SelectSkillPanel.h"

namespace {

using engine::Vec2;

constexpr float kAreaPerMonster = 2;  // square world units
constexpr int kMonstersPerProjectile = 10;
constexpr int kStepsPerReset = 30;
constexpr std::int64_t kEndless = 1'000'000'000'000'000;
// A homing blade (picks the nearest monster after every hit) and an area skill (hits every
// monster around the one it touches).
constexpr int kHomingSkill = 1;
constexpr int kAreaSkill = 6;

// A fixed spread over a disc: the golden-angle spiral puts point i at its own place, the same
// every run, at an even density out to the rim.
Vec2 SpiralPoint(int i, int count, float radius) {
  const float golden = 2.39996323f;
  const float r = radius * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
  const float a = golden * static_cast<float>(i);
  return {r * std::cos(a), r * std::sin(a)};
}

using bench::StartUpGame;

class CrowdBattle {
 public:
  // As a headless run that takes no pictures: visibility is still checked, nothing drawn.
  CrowdBattle(int monsters, std::unique_ptr<engine::Broadphase> broadphase)
      : renderer_(1080, 1920), rig_(renderer_, {std::move(broadphase), /*draw=*/false}) {
    if (!rig_.error().empty()) {
      error_ = rig_.error();
      return;
    }
    GameManager& gm = rig_.gameManager();

    // A story level as the start screen opens it, past its skill choice, with the two skills
    // owned but never launched: the projectiles below are the only ones.
    gm.DoStartGameLevel(0);
    if (gm.selectSkillPanel) gm.selectSkillPanel->HidePanel();
    ZhanDouBaseDatas& battle = *gm.zhanDouBaseDatas;
    battle.maxPlayerHp = kEndless;
    battle.currentPlayerHp(kEndless);
    homing_ = &battle.playerSkills.emplace(kHomingSkill, SkillBase(kHomingSkill)).first->second;
    area_ = &battle.playerSkills.emplace(kAreaSkill, SkillBase(kAreaSkill)).first->second;
    gm.ChangeGameStatus(enGameStatus::Game);
    rig_.engine().Frame(0);

    radius_ = std::sqrt(kAreaPerMonster * static_cast<float>(monsters) / 3.14159265f);
    // Mostly small monsters with some big ones, as a round is; bosses come one at a time.
    for (int i = 0; i < monsters; ++i) {
      const auto type = i % 5 == 4 ? enMonsterType::BigMonster : enMonsterType::SmallMonster;
      PreMonsterItem* m = gm.mapController->DoCreateMonster(type, 0, 1, 0);
      if (!m) {
        error_ = "a monster could not be made";
        return;
      }
      monsters_.push_back(m->owner());
      places_.push_back(SpiralPoint(i, monsters, radius_));
    }
    projectiles_.resize(static_cast<std::size_t>(monsters / kMonstersPerProjectile));
    Reset();
  }
  const std::string& error() const { return error_; }

  // One frame of the battle; every kStepsPerReset frames the crowd is put back first.
  void Step(benchmark::State& state) {
    if (++steps_ % kStepsPerReset == 0) {
      state.PauseTiming();
      Reset();
      state.ResumeTiming();
    }
    rig_.Step();
  }

  std::size_t pairs() const { return rig_.physics().pairCount(); }

 private:
  // Monsters back at their places with endless hit points, the hero at the origin, every
  // projectile back at its place and every one that is gone made again.
  void Reset() {
    engine::Scene& scene = rig_.engine().scene();
    GameManager& gm = rig_.gameManager();
    if (engine::GameObject* hero = scene.Get(gm.playerController->owner())) hero->SetPosition({});
    for (std::size_t i = 0; i < monsters_.size(); ++i) {
      engine::GameObject* o = scene.Get(monsters_[i]);
      if (!o) continue;
      o->SetPosition(places_[i]);
      if (auto* m = o->GetComponent<PreMonsterItem>()) m->monsterHp = kEndless;
    }
    // All made first, then all launched: a new trigger makes the next query re-sort the
    // trigger world, so launching each as it is made would sort it once per projectile.
    std::vector<std::pair<std::size_t, PreSkillBaseItem*>> made;
    const int n = static_cast<int>(projectiles_.size());
    for (std::size_t i = 0; i < projectiles_.size(); ++i) {
      // Beside a monster of its part of the spiral; one still flying goes back there too, so
      // none leaves the crowd for the empty ground around it.
      const Vec2 place = SpiralPoint(static_cast<int>(i), n, radius_) + Vec2{0.7f, 0};
      if (engine::GameObject* o = scene.Get(projectiles_[i])) {
        o->SetPosition(place);
        continue;
      }
      PreSkillBaseItem* item = CreateSkillItem(i % 2 == 0 ? *homing_ : *area_, 0, 1);
      if (!item) continue;
      item->gameObject().SetPosition(place);
      projectiles_[i] = item->owner();
      made.emplace_back(i, item);
    }
    for (auto [i, item] : made) item->SetData(i % 2 == 0 ? *homing_ : *area_, static_cast<int>(i % 8), 8);
  }

  engine::NullRenderer renderer_;
  bench::GameSceneRig rig_;
  SkillBase* homing_ = nullptr;
  SkillBase* area_ = nullptr;
  float radius_ = 0;
  std::vector<engine::Handle> monsters_, projectiles_;
  std::vector<Vec2> places_;
  std::uint64_t steps_ = 0;
  std::string error_;
};

void RunCrowd(benchmark::State& state, std::unique_ptr<engine::Broadphase> broadphase) {
  std::string error;
  if (!StartUpGame(&error)) {
    state.SkipWithError(("start-up: " + error).c_str());
    return;
  }
  CrowdBattle battle(static_cast<int>(state.range(0)), std::move(broadphase));
  if (!battle.error().empty()) {
    state.SkipWithError(battle.error().c_str());
    return;
  }
  for (auto _ : state) battle.Step(state);
  state.counters["pairs"] = static_cast<double>(battle.pairs());
}

void BM_BattleStepGrid(benchmark::State& state) { RunCrowd(state, engine::MakeGridBroadphase()); }
void BM_BattleStepBruteForce(benchmark::State& state) { RunCrowd(state, engine::MakeBruteForceBroadphase()); }

// Several repetitions per size, in random order among the others (see main); the fastest
// repetition counts: on a shared machine other work only ever adds time.
BENCHMARK(BM_BattleStepGrid)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_BattleStepBruteForce)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(2);
// Brute force at 20,000 takes a good part of a second per step: a few steps tell.
BENCHMARK(BM_BattleStepBruteForce)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);

// The whole level, once: battle seconds per wall second, or a negative number on a fault.
double WholeLevelSpeed(std::string* line) {
  // A save of its own, so a developer's profile is never touched.
  char dir[] = "/tmp/ringfall-bench-XXXXXX";
  if (!::mkdtemp(dir)) {
    *line = "whole level: no folder for the save";
    return -1;
  }
  ::setenv("RINGFALL_DATA_DIR", dir, 1);
  ringfall::AutoplayOptions options;
  options.mode = "level";
  options.level = 1;
  options.seed = 1;
  options.progress = false;
  const ringfall::AutoplayResult r = ringfall::RunAutoplay(options);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (r.exitCode != ringfall::kExitDone || !r.finished || r.wallSeconds <= 0) {
    *line = "whole level: the run did not finish (" + r.message + ")";
    return -1;
  }
  const double speed = r.battleSeconds / r.wallSeconds;
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "whole story level 1 headless (%s, %d rounds): %.1f battle s in %.2f wall s, %.0f simulated s per wall s",
                r.result.c_str(), r.rounds, r.battleSeconds, r.wallSeconds, speed);
  *line = buf;
  return speed;
}

}  // namespace

int main(int argc, char** argv) {
  // --no-level leaves the whole-level run out (profiling the step alone).
  bool wholeLevel = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-level")
      wholeLevel = false;
    else
      args.push_back(argv[i]);
  }
  bench::RecordingReporter reporter;
  if (!bench::RunInterleaved(static_cast<int>(args.size()), args.data(), reporter)) return 1;

  std::string levelLine = "whole level: not run (--no-level)";
  const double levelSpeed = wholeLevel ? WholeLevelSpeed(&levelLine) : 0;

  const double grid2 = reporter.FastestMicros("BM_BattleStepGrid/2000");
  const double grid20 = reporter.FastestMicros("BM_BattleStepGrid/20000");
  const double brute20 = reporter.FastestMicros("BM_BattleStepBruteForce/20000");
  std::cout.flush();
  std::printf("%s\n", levelLine.c_str());
  if (grid2 <= 0 || grid20 <= 0 || brute20 <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  std::printf("fastest repetitions: grid %.2f ms at 2,000, %.2f ms at 20,000; brute force %.1f ms at 20,000\n",
              grid2 / 1000, grid20 / 1000, brute20 / 1000);
  std::printf("%.1fx brute force, 20k/2k %.1f, %.2f ms\n", brute20 / grid20, grid20 / grid2, grid20 / 1000);
  return levelSpeed < 0 ? 1 : 0;
}
