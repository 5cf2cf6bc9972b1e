// A crowd step of the trigger physics: circles of a monster's size (radius 0.25) spread at one
// per 4 square units, every one taking a small random step (wrapping around the area), then the
// pairs found and diffed, then one query circle of radius 1.5 per ten circles (area hits and
// target choice). The same scenes run on the grid and on the brute-force broadphase.
//
// Monster-monster pairs are turned on here although the game leaves them off: it makes the
// pair search do its full work, the worst case the game could ask for.
//
// The last line printed is "<speed-up>x brute force, 20k/2k <ratio>": the grid's speed-up over
// brute force at 20,000 circles, and the grid's cost at 20,000 over its cost at 2,000 (10 is
// linear).
#include <benchmark/benchmark.h>

#include "RecordingReporter.h"
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerSpace.h"

namespace {

using engine::ProxyId;
using engine::Vec2;

constexpr int kMonster = 8;
constexpr float kRadius = 0.25f;
constexpr float kQueryRadius = 1.5f;
constexpr float kStep = 0.02f;       // a monster's walk in one frame
constexpr float kQueryStep = 0.1f;   // projectiles fly faster

// The motion is the scene's, not the physics': random steps are drawn once, up front, into a
// table small enough to stay in the first-level cache, so the timed loop spends its time (and
// the caches) on the physics. Walkers read the table one after another: with more walkers than
// entries, the walker at i and the one at i + 4096 share a sequence, still a random walk each.
struct Walk {
  explicit Walk(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-1, 1);
    for (Vec2& v : steps) v = {d(random), d(random)};
  }
  Vec2 Next(float scale) { return steps[next++ & (steps.size() - 1)] * scale; }
  std::vector<Vec2> steps = std::vector<Vec2>(4096);
  std::size_t next = 0;
};

float Wrap(float v, float side) {
  if (v < 0) return v + side;
  if (v >= side) return v - side;
  return v;
}

struct Crowd {
  Crowd(int n, std::unique_ptr<engine::Broadphase> broadphase) : space(std::move(broadphase)), walk(99) {
    side = std::sqrt(4.0f * static_cast<float>(n));
    std::mt19937 random(static_cast<std::uint32_t>(n));
    std::uniform_real_distribution<float> at(0, side);
    for (int i = 0; i < n; ++i) {
      pos.push_back({at(random), at(random)});
      ids.push_back(space.AddCircle(pos.back(), kRadius, kMonster));
    }
    for (int i = 0; i < n / 10; ++i) queries.push_back({at(random), at(random)});
    layers.Set(kMonster, kMonster);
    space.Step(layers, changes);
  }

  // One frame: every circle moves, the pairs are found, every query circle moves and asks.
  std::size_t Step() {
    for (std::size_t i = 0; i < pos.size(); ++i) {
      Vec2& p = pos[i];
      p += walk.Next(kStep);
      p = {Wrap(p.x, side), Wrap(p.y, side)};
      space.SetCircle(ids[i], p, kRadius);
    }
    changes.clear();
    space.Step(layers, changes);
    std::size_t found = changes.size();
    for (Vec2& q : queries) {
      q += walk.Next(kQueryStep);
      q = {Wrap(q.x, side), Wrap(q.y, side)};
      hits.clear();
      space.Query(q, kQueryRadius, engine::LayerBit(kMonster), hits);
      found += hits.size();
    }
    return found;
  }

  engine::TriggerSpace space;
  engine::LayerMatrix layers;
  Walk walk;
  float side = 0;
  std::vector<Vec2> pos, queries;
  std::vector<ProxyId> ids;
  std::vector<engine::PairChange> changes;
  std::vector<ProxyId> hits;
};

void RunCrowd(benchmark::State& state, std::unique_ptr<engine::Broadphase> broadphase) {
  Crowd crowd(static_cast<int>(state.range(0)), std::move(broadphase));
  for (auto _ : state) benchmark::DoNotOptimize(crowd.Step());
  state.counters["pairs"] = static_cast<double>(crowd.space.pairCount());
}

void BM_GridStep(benchmark::State& state) { RunCrowd(state, engine::MakeGridBroadphase()); }
void BM_BruteForceStep(benchmark::State& state) { RunCrowd(state, engine::MakeBruteForceBroadphase()); }

// Each size is measured as several repetitions, run in random order among the others (see
// main), and the fastest repetition counts: on a shared machine other work only ever adds time.
BENCHMARK(BM_GridStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_BruteForceStep)->Arg(2000)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(2);
// Brute force at 20,000 takes most of a second per step: a few steps tell.
BENCHMARK(BM_BruteForceStep)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(2);

// For reference, not in the ratio: the same crowd as scene objects with CircleTrigger
// components, moved through their transforms and stepped by the PhysicsWorld, which adds
// following the objects and the notifications.
void BM_WorldStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine e;
  engine::PhysicsWorld world(e);
  world.layers().Set(kMonster, kMonster);
  const float side = std::sqrt(4.0f * static_cast<float>(n));
  std::mt19937 random(static_cast<std::uint32_t>(n));
  std::uniform_real_distribution<float> at(0, side);
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = e.scene().Create("monster");
    o.SetLocalPosition({at(random), at(random)});
    o.AddComponent<engine::CircleTrigger>(kRadius, kMonster);
    objects.push_back(&o);
  }
  std::vector<Vec2> queries;
  for (int i = 0; i < n / 10; ++i) queries.push_back({at(random), at(random)});
  Walk walk(99);
  std::vector<engine::Handle> hits;
  world.Step();
  for (auto _ : state) {
    for (engine::GameObject* o : objects) {
      const Vec2 p = o->local().position + walk.Next(kStep);
      o->SetLocalPosition({Wrap(p.x, side), Wrap(p.y, side)});
    }
    world.Step();
    std::size_t found = 0;
    for (Vec2& q : queries) {
      q += walk.Next(kQueryStep);
      q = {Wrap(q.x, side), Wrap(q.y, side)};
      world.OverlapCircle(q, kQueryRadius, engine::LayerBit(kMonster), hits);
      found += hits.size();
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_WorldStep)->Arg(20000)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(2);


}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  if (!bench::RunInterleaved(argc, argv, reporter)) return 1;

  const double grid2 = reporter.FastestMicros("BM_GridStep/2000");
  const double grid20 = reporter.FastestMicros("BM_GridStep/20000");
  const double brute20 = reporter.FastestMicros("BM_BruteForceStep/20000");
  std::cout.flush();
  if (grid2 <= 0 || grid20 <= 0 || brute20 <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  std::printf("fastest repetitions: grid %.0f us at 2,000, %.0f us at 20,000; brute force %.0f us at 20,000\n", grid2, grid20, brute20);
  std::printf("%.1fx brute force, 20k/2k %.1f\n", brute20 / grid20, grid20 / grid2);
  return 0;
}
