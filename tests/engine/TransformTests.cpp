// World transforms are worked out lazily and marked stale down the tree only where some
// descendant was read since the last change: whatever mix of moves, reparenting and reads,
// every object reads the transform its chain of local transforms gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform2D;
using engine::Vec2;

// The world transform from the locals up the chain, never from a cached world.
Transform2D FromLocals(const engine::Scene& scene, const GameObject& o) {
  const GameObject* p = scene.Get(o.parent());
  return p ? FromLocals(scene, *p).Then(o.local()) : o.local();
}

void ExpectWorld(const engine::Scene& scene, const GameObject& o, const std::string& when) {
  const Transform2D want = FromLocals(scene, o);
  const Transform2D& got = o.world();
  EXPECT_NEAR(got.position.x, want.position.x, 1e-3f) << o.name() << " " << when;
  EXPECT_NEAR(got.position.y, want.position.y, 1e-3f) << o.name() << " " << when;
  EXPECT_NEAR(got.rotation, want.rotation, 1e-3f) << o.name() << " " << when;
  EXPECT_NEAR(got.scale.x, want.scale.x, 1e-4f) << o.name() << " " << when;
  EXPECT_NEAR(got.scale.y, want.scale.y, 1e-4f) << o.name() << " " << when;
}

TEST(Transforms, EveryReadMatchesTheChainOfLocals) {
  engine::Engine e;
  engine::Scene& scene = e.scene();
  // Two trees three levels deep, so moves, reads and reparenting reach grandchildren that
  // were and were not read since their grandparent last moved.
  std::vector<GameObject*> objects;
  auto make = [&](const std::string& name, int parent) {
    GameObject& o = scene.Create(name, parent >= 0 ? objects[static_cast<std::size_t>(parent)]->handle() : Handle{});
    objects.push_back(&o);
  };
  make("rootA", -1);
  make("a1", 0);
  make("a2", 0);
  make("a1x", 1);
  make("a1y", 1);
  make("rootB", -1);
  make("b1", 5);
  make("b1x", 6);

  std::mt19937 random(20240314);
  auto pick = [&] { return objects[random() % objects.size()]; };
  std::uniform_real_distribution<float> coord(-5, 5);
  for (int step = 0; step < 3000; ++step) {
    GameObject& o = *pick();
    const std::string when = "step " + std::to_string(step);
    switch (random() % 8) {
      case 0:
      case 1: o.SetLocalPosition({coord(random), coord(random)}); break;
      case 2: o.SetPosition({coord(random), coord(random)}); break;
      // Most turns are none at all, as in a battle; some are.
      case 3: o.SetLocalRotation(random() % 3 == 0 ? 0.0f : coord(random) * 30); break;
      case 4: o.SetLocalScale(random() % 3 == 0 ? Vec2{1, 1} : Vec2{0.5f + (coord(random) + 5) / 5, 1.5f}); break;
      case 5: {
        // A new parent that is not in its own subtree, or none, keeping the world place or not.
        GameObject& p = *pick();
        bool inSubtree = false;
        for (const GameObject* a = &p; a; a = scene.Get(a->parent())) inSubtree |= a == &o;
        const Vec2 before = FromLocals(scene, o).position;
        const bool keep = random() % 2 == 0;
        o.SetParent(inSubtree || random() % 4 == 0 ? Handle{} : p.handle(), keep);
        if (keep) {
          EXPECT_NEAR(o.position().x, before.x, 1e-2f) << when;
          EXPECT_NEAR(o.position().y, before.y, 1e-2f) << when;
        }
        break;
      }
      default:
        // Reading cleans the object and its ancestors: the next move of one of them must find it.
        ExpectWorld(scene, o, when);
        break;
    }
    // A few objects read after each step, the rest left stale.
    ExpectWorld(scene, *pick(), when);
    if (step % 50 == 0)
      for (const GameObject* x : objects) ExpectWorld(scene, *x, when);
  }
}

TEST(Transforms, AGrandchildReadLongAfterItsChainMovedFollowsIt) {
  engine::Engine e;
  engine::Scene& scene = e.scene();
  GameObject& root = scene.Create("root");
  GameObject& child = scene.Create("child", root.handle());
  GameObject& grandchild = scene.Create("grandchild", child.handle());
  grandchild.SetLocalPosition({1, 0});
  EXPECT_NEAR(grandchild.position().x, 1, 1e-6f);
  // The child is read (clean) while the grandchild is not; then the root moves twice.
  root.SetLocalPosition({10, 0});
  EXPECT_NEAR(child.position().x, 10, 1e-6f);
  root.SetLocalPosition({20, 0});
  root.SetLocalPosition({30, 0});
  EXPECT_NEAR(grandchild.position().x, 31, 1e-6f);
  // A clean object moved under a parent whose whole subtree is stale.
  GameObject& other = scene.Create("other");
  other.SetLocalPosition({0, 5});
  EXPECT_NEAR(other.position().y, 5, 1e-6f);
  root.SetLocalPosition({40, 0});  // everything under the root stale again
  other.SetParent(child.handle());
  EXPECT_NEAR(other.position().x, 40, 1e-6f);
  root.SetLocalPosition({50, 0});
  EXPECT_NEAR(other.position().x, 50, 1e-6f);
  EXPECT_NEAR(grandchild.position().x, 51, 1e-6f);
}

}  // namespace
