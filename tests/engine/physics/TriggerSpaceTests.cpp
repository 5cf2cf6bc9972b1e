// The trigger space without a scene: the grid against brute force on random scenes, pair
// bookkeeping (enter, exit, who heard), retiring and removing proxies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/TriggerSpace.h"

namespace {

using engine::LayerMatrix;
using engine::PairChange;
using engine::PairKey;
using engine::ProxyId;
using engine::TriggerSpace;
using engine::Vec2;
namespace shapes = engine::shapes;

shapes::Box MakeBox(Vec2 center, Vec2 half, float degrees) {
  const float r = degrees * 3.14159265358979f / 180.0f;
  return shapes::Box{center, half, std::cos(r), std::sin(r)};
}

// Every overlapping pair on interacting layers, by testing every pair: the oracle both
// broadphases are held to.
std::vector<std::uint64_t> NaivePairs(const engine::ProxyStore& s, const LayerMatrix& layers) {
  std::vector<std::uint64_t> pairs;
  for (ProxyId a = 0; a < s.size(); ++a)
    for (ProxyId b = a + 1; b < s.size(); ++b)
      if (s.IsLive(a) && s.IsLive(b) && layers.Interacts(s.layer[a], s.layer[b]) && s.Overlap(a, b))
        pairs.push_back(PairKey(a, b));
  return pairs;
}

// A kind of scene the grid must handle; the brute-force space runs the same operations.
struct SceneKind {
  std::string name;
  int count;
  float spread;         // circles are placed in [-spread, spread]^2 around `origin`
  Vec2 origin;
  float minRadius, maxRadius;
  float bigShare;       // this share of circles gets a radius up to `bigRadius` (far beyond the cell)
  float bigRadius;
  int boxes;
  float step;           // how far things move between steps
  float cell;           // the grid's cell size
  // This share of everything goes on layer 1, which pairs with layers 0 and 2 but not with
  // itself, as a crowd of monsters does with the hero and the projectiles; the rest spread
  // over all layers.
  float crowdShare = 0;
};

void PrintTo(const SceneKind& k, std::ostream* os) { *os << k.name; }

class GridMatchesBruteForce : public ::testing::TestWithParam<SceneKind> {};

TEST_P(GridMatchesBruteForce, PairsChangesAndQueries) {
  const SceneKind& kind = GetParam();
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(-1, 1), zeroOne(0, 1);
  TriggerSpace grid(engine::MakeGridBroadphase(kind.cell));
  TriggerSpace brute(engine::MakeBruteForceBroadphase());

  LayerMatrix layers;
  layers.Set(0, 0);
  layers.Set(0, 1);
  layers.Set(1, 2);
  layers.Set(3, 3);
  // Layer 4 interacts with nothing.
  auto randomLayer = [&] { return zeroOne(random) < kind.crowdShare ? 1 : static_cast<int>(random() % 5); };
  auto randomRadius = [&] {
    if (zeroOne(random) < kind.bigShare) return kind.bigRadius * zeroOne(random);
    return kind.minRadius + (kind.maxRadius - kind.minRadius) * zeroOne(random);
  };
  auto randomPoint = [&] { return kind.origin + Vec2{unit(random), unit(random)} * kind.spread; };

  struct Thing {
    ProxyId id;
    bool box;
    Vec2 at;
    float radius;
    shapes::Box shape;
  };
  std::vector<Thing> things;
  auto add = [&](bool box) {
    Thing t{0, box, randomPoint(), randomRadius(), {}};
    const int layer = randomLayer();
    ProxyId a, b;
    if (box) {
      t.shape = MakeBox(t.at, {0.1f + 4 * zeroOne(random), 0.1f + 0.5f * zeroOne(random)}, 360 * zeroOne(random));
      a = grid.AddBox(t.shape, layer);
      b = brute.AddBox(t.shape, layer);
    } else {
      a = grid.AddCircle(t.at, t.radius, layer);
      b = brute.AddCircle(t.at, t.radius, layer);
    }
    ASSERT_EQ(a, b);
    t.id = a;
    things.push_back(t);
  };
  for (int i = 0; i < kind.count; ++i) add(false);
  for (int i = 0; i < kind.boxes; ++i) add(true);

  std::vector<PairChange> gridChanges, bruteChanges, dropped;
  std::vector<ProxyId> gridHits, bruteHits;
  std::size_t pairsSeen = 0, hitsSeen = 0;
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    gridChanges.clear();
    bruteChanges.clear();
    grid.Step(layers, gridChanges);
    brute.Step(layers, bruteChanges);

    const std::vector<std::uint64_t> expected = NaivePairs(brute.store(), layers);
    ASSERT_EQ(grid.pairs(), expected);  // sorted, each once
    ASSERT_EQ(brute.pairs(), expected);
    pairsSeen += expected.size();
    ASSERT_EQ(gridChanges.size(), bruteChanges.size());
    for (std::size_t i = 0; i < gridChanges.size(); ++i) {
      ASSERT_EQ(gridChanges[i].key, bruteChanges[i].key);
      ASSERT_EQ(gridChanges[i].enter, bruteChanges[i].enter);
      if (gridChanges[i].enter) {  // both sides hear every enter, so every exit is reported
        for (int side = 0; side < 2; ++side) {
          grid.MarkHeard(gridChanges[i].key, side);
          brute.MarkHeard(bruteChanges[i].key, side);
        }
      }
    }

    for (int q = 0; q < 200; ++q) {
      const Vec2 c = randomPoint();
      const float r = q % 10 == 0 ? 0.0f : (q % 10 == 1 ? kind.spread * 0.5f : 2 * zeroOne(random));
      const engine::LayerMask mask = q % 3 == 0 ? engine::kAllLayers : static_cast<engine::LayerMask>(random() & 0x1f);
      gridHits.clear();
      bruteHits.clear();
      grid.Query(c, r, mask, gridHits);
      brute.Query(c, r, mask, bruteHits);
      std::sort(gridHits.begin(), gridHits.end());
      std::sort(bruteHits.begin(), bruteHits.end());
      ASSERT_EQ(gridHits, bruteHits) << "query at " << c.x << "," << c.y << " radius " << r << " mask " << mask;
      ASSERT_EQ(std::adjacent_find(gridHits.begin(), gridHits.end()), gridHits.end()) << "a proxy found twice";
      hitsSeen += gridHits.size();
    }

    // Everything moves a little; some go, some come, a few change layer.
    for (Thing& t : things) {
      t.at += Vec2{unit(random), unit(random)} * kind.step;
      if (t.box) {
        t.shape.center = t.at;
        grid.SetBox(t.id, t.shape);
        brute.SetBox(t.id, t.shape);
      } else {
        grid.SetCircle(t.id, t.at, t.radius);
        brute.SetCircle(t.id, t.at, t.radius);
      }
    }
    for (int k = 0; k < kind.count / 20 && !things.empty(); ++k) {
      const std::size_t i = random() % things.size();
      grid.Remove(things[i].id, dropped);
      brute.Remove(things[i].id, dropped);
      things.erase(things.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (int k = 0; k < kind.count / 20; ++k) add(k % 7 == 0);
    for (int k = 0; k < 5 && !things.empty(); ++k) {
      const int layer = randomLayer();
      const ProxyId id = things[random() % things.size()].id;
      grid.SetLayer(id, layer);
      brute.SetLayer(id, layer);
    }
  }
  // The scenes are meant to exercise something: pairs and hits were found.
  EXPECT_GT(pairsSeen, 0u);
  EXPECT_GT(hitsSeen, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GridMatchesBruteForce,
    ::testing::Values(
        // A crowd of monster-sized circles, denser than the game ever gets.
        SceneKind{"crowd", 1500, 12, {0, 0}, 0.2f, 0.25f, 0, 0, 0, 0.05f, 0.5f},
        // Mixed radii, some far bigger than a cell, and rotated boxes (walls).
        SceneKind{"mixed", 800, 15, {0, 0}, 0.05f, 0.6f, 0.05f, 6.0f, 12, 0.3f, 0.5f},
        // Spread far wider than the grid wraps: many far cells share each bucket.
        SceneKind{"wide", 900, 400, {0, 0}, 0.1f, 0.25f, 0.01f, 40.0f, 6, 1.0f, 0.5f},
        // Far from the origin, where floats are coarse.
        SceneKind{"far", 600, 10, {-80000, 250000}, 0.1f, 0.25f, 0.05f, 3.0f, 6, 0.2f, 0.5f},
        // Cells much smaller and much larger than the circles.
        SceneKind{"fine cells", 600, 10, {3, -7}, 0.05f, 0.4f, 0.05f, 2.0f, 4, 0.2f, 0.1f},
        SceneKind{"coarse cells", 600, 10, {0, 0}, 0.05f, 0.4f, 0.05f, 2.0f, 4, 0.2f, 3.0f},
        // A battle: a crowd that makes no pairs within itself, among a few of every size
        // (projectiles a little bigger than a cell, some much bigger) on the other layers.
        SceneKind{"battle", 1500, 8, {0, 0}, 0.1f, 0.45f, 0.04f, 9.0f, 4, 0.1f, 0.5f, 0.85f}),
    [](const ::testing::TestParamInfo<SceneKind>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(GridBroadphase, OutlandishCoordinatesStayApart) {
  // Huge, infinite and NaN positions must neither crash the grid nor pair with ordinary ones.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TriggerSpace grid(engine::MakeGridBroadphase());
  LayerMatrix layers;
  layers.Set(0, 0);
  const ProxyId near = grid.AddCircle({0, 0}, 0.25f, 0);
  const ProxyId touching = grid.AddCircle({0.3f, 0}, 0.25f, 0);
  for (Vec2 p : {Vec2{1e30f, 0}, Vec2{-1e30f, 1e30f}, Vec2{inf, 0}, Vec2{0, -inf}, Vec2{nan, 0}, Vec2{nan, nan}})
    grid.AddCircle(p, 0.25f, 0);
  std::vector<PairChange> changes;
  grid.Step(layers, changes);
  EXPECT_EQ(grid.pairs(), (std::vector<std::uint64_t>{PairKey(near, touching)}));
  std::vector<ProxyId> hits;
  grid.Query({0, 0}, 1, engine::kAllLayers, hits);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<ProxyId>{near, touching}));
}

// [SECTION] Pair bookkeeping

class PairBookkeeping : public ::testing::Test {
 protected:
  PairBookkeeping() { layers.Set(0, 0); }
  void Step() {
    changes.clear();
    space.Step(layers, changes);
  }
  std::vector<std::string> Describe() const {
    std::vector<std::string> out;
    for (const PairChange& c : changes)
      out.push_back(std::string(c.enter ? "+" : "-") + std::to_string(engine::PairLow(c.key)) + ":" +
                    std::to_string(engine::PairHigh(c.key)));
    return out;
  }
  TriggerSpace space{engine::MakeGridBroadphase()};
  LayerMatrix layers;
  std::vector<PairChange> changes;
};

TEST_F(PairBookkeeping, EntersOnceExitsOnlyWhatWasHeard) {
  const ProxyId a = space.AddCircle({0, 0}, 0.3f, 0);
  const ProxyId b = space.AddCircle({0.5f, 0}, 0.3f, 0);
  const ProxyId c = space.AddCircle({-0.5f, 0}, 0.3f, 0);
  Step();
  EXPECT_EQ(Describe(), (std::vector<std::string>{"+0:1", "+0:2"}));
  space.MarkHeard(PairKey(a, b), 0);  // only a heard of b; nobody heard of c
  Step();
  EXPECT_TRUE(changes.empty()) << "nothing moved";
  space.SetCircle(b, {5, 0}, 0.3f);
  space.SetCircle(c, {-5, 0}, 0.3f);
  Step();
  ASSERT_EQ(Describe(), (std::vector<std::string>{"-0:1"}));  // the unheard pair goes quietly
  EXPECT_EQ(changes[0].heard, 1);
}

TEST_F(PairBookkeeping, RemovingAProxyEndsItsPairsAtOnce) {
  const ProxyId going = space.AddCircle({0, 0}, 0.3f, 0);
  const ProxyId heard = space.AddCircle({0.5f, 0}, 0.3f, 0);
  const ProxyId unheard = space.AddCircle({-0.5f, 0}, 0.3f, 0);
  Step();
  space.MarkHeard(PairKey(going, heard), 0);
  space.MarkHeard(PairKey(going, heard), 1);
  std::vector<PairChange> exits;
  space.Remove(going, exits);
  ASSERT_EQ(exits.size(), 1u) << "only the pair someone heard of";
  EXPECT_EQ(exits[0].key, PairKey(going, heard));
  EXPECT_EQ(exits[0].heard, 3);
  EXPECT_EQ(space.pairCount(), 0u);
  EXPECT_FALSE(space.MarkHeard(PairKey(going, unheard), 0)) << "the pair is gone";
  std::vector<ProxyId> hits;
  space.Query({0, 0}, 0.1f, engine::kAllLayers, hits);
  EXPECT_TRUE(hits.empty());
  // The freed id comes back for the next proxy, with nothing of the old one attached.
  EXPECT_EQ(space.AddCircle({20, 20}, 0.3f, 0), going);
  Step();
  EXPECT_TRUE(changes.empty());
  Step();
  EXPECT_TRUE(changes.empty());
}

TEST_F(PairBookkeeping, ManyPairsComeOutSorted) {
  // Enough pairs for the radix sort (small counts use a comparison sort), with ids interleaved
  // so the grid finds them far from key order.
  std::vector<ProxyId> column;
  for (int i = 0; i < 300; ++i) column.push_back(space.AddCircle({static_cast<float>(i % 2) * 40, static_cast<float>(i / 2) * 0.3f}, 0.2f, 0));
  Step();
  EXPECT_EQ(space.pairs(), NaivePairs(space.store(), layers));
  EXPECT_GT(space.pairCount(), 250u);
  EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end(), [](const PairChange& x, const PairChange& y) { return x.key < y.key; }));
}

TEST_F(PairBookkeeping, MatrixChangeIsNoticedWithoutAnyMove) {
  space.AddCircle({0, 0}, 0.3f, 0);
  space.AddCircle({0.5f, 0}, 0.3f, 1);
  Step();
  EXPECT_TRUE(changes.empty());
  layers.Set(0, 1);
  Step();
  EXPECT_EQ(Describe(), (std::vector<std::string>{"+0:1"}));
  space.MarkHeard(PairKey(0, 1), 0);
  layers.Set(0, 1, false);
  Step();
  EXPECT_EQ(Describe(), (std::vector<std::string>{"-0:1"}));
}

// [SECTION] Shapes

struct NormalCase {
  const char* name;
  shapes::Box box;
  Vec2 point;
  Vec2 normal;
};

TEST(BoxFaceNormal, FaceNearestThePoint) {
  const shapes::Box wall = MakeBox({0, 0}, {5, 0.5f}, 0);           // a long horizontal wall
  const shapes::Box turned = MakeBox({0, 0}, {5, 0.5f}, 90);        // the same wall upright
  const shapes::Box slanted = MakeBox({10, 10}, {1, 1}, 45);
  const float h = std::sqrt(0.5f);
  const NormalCase cases[] = {
      {"above", wall, {1, 0.8f}, {0, 1}},
      {"below", wall, {-4, -0.7f}, {0, -1}},
      {"right end", wall, {5.3f, 0.1f}, {1, 0}},
      {"left end", wall, {-5.2f, 0.4f}, {-1, 0}},
      {"inside near the top", wall, {0, 0.4f}, {0, 1}},
      {"inside near the end", wall, {4.9f, 0}, {1, 0}},
      {"upright, from the left", turned, {-0.8f, 1}, {-1, 0}},
      {"upright, from above", turned, {0.2f, 5.3f}, {0, 1}},
      {"slanted, its local right face", slanted, {10.9f, 10.9f}, {h, h}},
      {"slanted, its local top face", slanted, {9.1f, 10.9f}, {-h, h}},
  };
  for (const NormalCase& c : cases) {
    const Vec2 n = shapes::BoxFaceNormal(c.box, c.point);
    EXPECT_NEAR(n.x, c.normal.x, 1e-5f) << c.name;
    EXPECT_NEAR(n.y, c.normal.y, 1e-5f) << c.name;
  }
}

TEST(ShapeTests, TouchingIsNotOverlappingButAPointInsideIs) {
  EXPECT_FALSE(shapes::CircleCircle(0, 0, 0.5f, 1, 0, 0.5f));
  EXPECT_TRUE(shapes::CircleCircle(0, 0, 0.5f, 0.999f, 0, 0.5f));
  EXPECT_TRUE(shapes::CircleCircle(0, 0, 0, 0.1f, 0, 0.5f));  // a point inside a circle
  const shapes::Box box = MakeBox({0, 0}, {1, 1}, 0);
  EXPECT_TRUE(shapes::CircleBox(0.5f, 0.5f, 0, box));  // a point inside a box
  EXPECT_FALSE(shapes::CircleBox(1.5f, 0, 0.5f, box));
  EXPECT_TRUE(shapes::CircleBox(1.4f, 0, 0.5f, box));
  EXPECT_TRUE(shapes::CircleBox(1.3f, 1.3f, 0.5f, box));   // near the corner
  EXPECT_FALSE(shapes::CircleBox(1.4f, 1.4f, 0.5f, box));  // inside the corner's square, beyond its reach
  EXPECT_TRUE(shapes::BoxBox(box, MakeBox({1.7f, 0}, {1, 0.2f}, 45)));
  EXPECT_FALSE(shapes::BoxBox(box, MakeBox({2.7f, 0}, {1, 0.2f}, 60)));
  EXPECT_FALSE(shapes::BoxBox(box, MakeBox({2, 0}, {1, 1}, 0)));  // side by side, touching
}

}  // namespace
