// Trigger components in a running engine: when enters and exits arrive, what happens when
// objects go or triggers turn off (also from inside a notification), layers, normals, queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BoxTrigger;
using engine::CircleTrigger;
using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::PhysicsWorld;
using engine::TriggerContact;
using engine::Vec2;

constexpr int kHero = 6, kMonster = 8, kWall = 9, kDrop = 10, kBlade = 12;

// Writes "<self>+<other>" for an enter and "<self>-<other>" for an exit into a shared log, and
// runs an optional reaction.
struct Probe : engine::Component, engine::TriggerListener {
  Probe(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void OnTriggerEnter(const TriggerContact& c) override {
    log->push_back(name + "+" + NameOf(c.other));
    contacts.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnTriggerExit(const TriggerContact& c) override {
    log->push_back(name + "-" + NameOf(c.other));
    exits.push_back(c);
    if (onExit) onExit(c);
  }
  std::string NameOf(Handle h) const {
    const GameObject* o = scene().GetEvenIfDestroying(h);
    return o ? o->name() : "?";
  }
  std::vector<std::string>* log;
  std::string name;
  std::vector<TriggerContact> contacts, exits;
  std::function<void(const TriggerContact&)> onEnter, onExit;
};

// Runs a function in Update or LateUpdate of its object, once.
struct Once : engine::Component {
  enum When { InUpdate, InLateUpdate };
  Once(When when, std::function<void()> f) : when(when), f(std::move(f)) {}
  void Update() override { Run(InUpdate); }
  void LateUpdate() override { Run(InLateUpdate); }
  void Run(When now) {
    if (now != when || !f) return;
    auto g = std::move(f);
    f = nullptr;
    g();
  }
  When when;
  std::function<void()> f;
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorldTest() {
    e.time().fixedStep = 1.0f / 60;
    world = std::make_unique<PhysicsWorld>(e);
    world->layers().Set(kHero, kMonster);
    world->layers().Set(kHero, kDrop);
    world->layers().Set(kBlade, kMonster);
    world->layers().Set(kBlade, kWall);
  }
  ~PhysicsWorldTest() override {
    e.scene().DestroyAll();
    world.reset();
  }

  GameObject& Circle(const std::string& name, Vec2 at, float radius, int layer) {
    GameObject& o = e.scene().Create(name);
    o.SetPosition(at);
    o.AddComponent<CircleTrigger>(radius, layer);
    probes[name] = &o.AddComponent<Probe>(&log, name);
    return o;
  }
  GameObject& Wall(const std::string& name, Vec2 at, Vec2 scale, float degrees = 0) {
    GameObject& o = e.scene().Create(name);
    o.SetPosition(at);
    o.SetLocalScale(scale);
    o.SetLocalRotation(degrees);
    o.AddComponent<BoxTrigger>(Vec2{1, 1}, kWall);
    probes[name] = &o.AddComponent<Probe>(&log, name);
    return o;
  }
  void Frame() { e.Frame(0); }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  Engine e;
  std::unique_ptr<PhysicsWorld> world;
  std::vector<std::string> log;
  std::map<std::string, Probe*> probes;
};

// [SECTION] Enter and exit across frames

TEST_F(PhysicsWorldTest, EnterOnceWhileOverlappingThenExitWhenApart) {
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {3, 0}, 0.25f, kMonster);
  Frame();
  EXPECT_TRUE(TakeLog().empty());
  monster.SetPosition({0.5f, 0});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+monster", "monster+hero"}));
  monster.SetPosition({0.4f, 0.1f});
  Frame();
  Frame();
  EXPECT_TRUE(TakeLog().empty()) << "staying in contact says nothing more";
  hero.SetPosition({-2, 0});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero-monster", "monster-hero"}));
}

TEST_F(PhysicsWorldTest, ContactBetweenTwoPhysicsStagesIsNeverSeen) {
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {3, 0}, 0.25f, kMonster);
  Frame();
  // Through the hero and out again within one frame, before the physics stage looks.
  monster.AddComponent<Once>(Once::InUpdate, [&] {
    monster.SetPosition({0, 0});
    monster.SetPosition({-3, 0});
  });
  Frame();
  // Or in at the end of one frame and out at the start of the next.
  monster.AddComponent<Once>(Once::InLateUpdate, [&] { monster.SetPosition({0, 0}); });
  Frame();
  monster.SetPosition({3, 0});
  Frame();
  EXPECT_TRUE(TakeLog().empty());
  (void)hero;
}

// [SECTION] Leaving: disabled, deactivated, destroyed

struct LeaveCase {
  const char* name;
  std::function<void(GameObject& monster, GameObject& parent)> leave;
  bool monsterHearsExit;  // its object is still alive
  std::function<void(GameObject& monster, GameObject& parent)> comeBack;
};

TEST_F(PhysicsWorldTest, LeavingEndsThePairWithExitsForTheLiving) {
  const LeaveCase cases[] = {
      {"trigger disabled", [](GameObject& m, GameObject&) { m.GetComponent<CircleTrigger>()->SetEnabled(false); }, true,
       [](GameObject& m, GameObject&) { m.GetComponent<CircleTrigger>()->SetEnabled(true); }},
      {"object deactivated", [](GameObject& m, GameObject&) { m.SetActive(false); }, true,
       [](GameObject& m, GameObject&) { m.SetActive(true); }},
      {"parent deactivated", [](GameObject&, GameObject& p) { p.SetActive(false); }, true,
       [](GameObject&, GameObject& p) { p.SetActive(true); }},
      {"object destroyed", [](GameObject& m, GameObject&) { m.scene().Destroy(m.handle()); }, false, nullptr},
      {"parent destroyed", [](GameObject&, GameObject& p) { p.scene().Destroy(p.handle()); }, false, nullptr},
  };
  for (const LeaveCase& c : cases)
    for (Once::When when : {Once::InUpdate, Once::InLateUpdate}) {
      SCOPED_TRACE(std::string(c.name) + (when == Once::InUpdate ? " in Update" : " in LateUpdate"));
      Circle("hero", {0, 0}, 0.3f, kHero);
      GameObject& parent = e.scene().Create("pack");
      GameObject& monster = Circle("monster", {0.2f, 0}, 0.25f, kMonster);
      monster.SetParent(parent.handle(), true);
      Frame();
      ASSERT_EQ(TakeLog(), (std::vector<std::string>{"hero+monster", "monster+hero"}));

      // Before or after the physics stage, the exits come in the same frame, and only once.
      monster.AddComponent<Once>(when, [&] { c.leave(monster, parent); });
      Frame();
      std::vector<std::string> expected{"hero-monster"};
      if (c.monsterHearsExit) expected.push_back("monster-hero");
      std::vector<std::string> got = TakeLog();
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(got, expected);
      Frame();
      EXPECT_TRUE(TakeLog().empty());

      if (c.comeBack) {
        c.comeBack(monster, parent);
        Frame();
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+monster", "monster+hero"})) << "back in, a new enter";
      }
      e.scene().DestroyAll();
      Frame();
      TakeLog();
      EXPECT_EQ(world->triggerCount(), 0u);
      EXPECT_EQ(world->pairCount(), 0u);
    }
}

TEST_F(PhysicsWorldTest, ADestroyedObjectsPairsExitAtTheEndOfTheFrame) {
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {0.2f, 0}, 0.25f, kMonster);
  const Handle monsterHandle = monster.handle();
  Frame();
  TakeLog();
  // Destroyed late in the frame, after the physics stage: still touching until the frame ends.
  std::vector<std::string> atEndOfFrame;
  monster.AddComponent<Once>(Once::InLateUpdate, [&] {
    e.scene().Destroy(monster.handle());
    atEndOfFrame = log;
  });
  Frame();
  EXPECT_TRUE(atEndOfFrame.empty());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero-monster"}));
  // The exit names the object that went; its handle no longer reaches it.
  EXPECT_EQ(probes["hero"]->exits.at(0).other, monsterHandle);
  EXPECT_EQ(e.scene().Get(probes["hero"]->exits.at(0).other), nullptr);
  (void)hero;
}

// [SECTION] Changes from inside a notification

TEST_F(PhysicsWorldTest, ProjectileDestroyedByItsFirstHitHearsNothingMore) {
  // The blade is made first, so its side of each pair is told first.
  GameObject& blade = Circle("blade", {10, 0}, 0.2f, kBlade);
  const Handle bladeHandle = blade.handle();
  Circle("near", {0.3f, 0}, 0.25f, kMonster);
  Circle("far", {-0.3f, 0}, 0.25f, kMonster);
  probes["blade"]->onEnter = [&](const TriggerContact&) { e.scene().Destroy(bladeHandle); };
  Frame();
  blade.SetPosition({0, 0});  // into both monsters at once
  Frame();
  Frame();
  // One hit reached the blade; the monsters never heard of it, so no exit follows either.
  const std::vector<std::string> got = TakeLog();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == "blade+near" || got[0] == "blade+far") << got[0];
  EXPECT_EQ(e.scene().Get(bladeHandle), nullptr);
  EXPECT_EQ(world->pairCount(), 0u);
}

TEST_F(PhysicsWorldTest, MonsterDestroyedByAnEnterStillSendsTheExitToWhoHeardIt) {
  GameObject& blade = Circle("blade", {10, 0}, 0.2f, kBlade);
  GameObject& monster = Circle("monster", {0, 0}, 0.25f, kMonster);
  probes["monster"]->onEnter = [&](const TriggerContact&) { e.scene().Destroy(monster.handle()); };
  Frame();
  blade.SetPosition({0.1f, 0});
  Frame();
  // The blade heard the enter first; the monster heard it and died; at the frame's end the
  // blade hears the exit, and nothing reaches the monster any more.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"blade+monster", "monster+blade", "blade-monster"}));
  Frame();
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PhysicsWorldTest, TriggerDisabledInsideANotificationLeavesAtOnce) {
  GameObject& blade = Circle("blade", {10, 0}, 0.2f, kBlade);
  Circle("first", {0.3f, 0}, 0.25f, kMonster);
  Circle("second", {-0.3f, 0}, 0.25f, kMonster);
  // A blade that stops at the first monster it touches (returned to a pool, say).
  probes["blade"]->onEnter = [&](const TriggerContact&) { blade.GetComponent<CircleTrigger>()->SetEnabled(false); };
  Frame();
  blade.SetPosition({0, 0});
  Frame();
  const std::vector<std::string> got = TakeLog();
  // The blade hears its one enter and, in the same round, the exit of that pair; the monster on
  // the other side never heard the enter, so hears nothing; the other pair is dropped.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].substr(0, 6), "blade+");
  EXPECT_EQ(got[1], "blade-" + got[0].substr(6));
  EXPECT_EQ(world->pairCount(), 0u);
}

TEST_F(PhysicsWorldTest, ListenersAfterTheOneThatDestroyedTheObjectHearNothing) {
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& drop = Circle("drop", {5, 0}, 0.2f, kDrop);
  probes["drop"]->onEnter = [&](const TriggerContact&) { e.scene().Destroy(drop.handle()); };  // picked up
  drop.AddComponent<Probe>(&log, "drop-sound");
  Frame();
  drop.SetPosition({0.1f, 0});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+drop", "drop+hero", "hero-drop"}));
  (void)hero;
}

// [SECTION] Objects made and destroyed in the middle of a frame

TEST_F(PhysicsWorldTest, TriggersMadeMidFrameTakePartFromTheNextPhysicsStage) {
  Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& spawner = e.scene().Create("spawner");
  spawner.AddComponent<Once>(Once::InUpdate, [&] { Circle("early", {0.1f, 0}, 0.25f, kMonster); });
  spawner.AddComponent<Once>(Once::InLateUpdate, [&] { Circle("late", {-0.1f, 0}, 0.25f, kMonster); });
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+early", "early+hero"})) << "made in Update: this frame";
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+late", "late+hero"})) << "made after the physics stage: the next";
}

TEST_F(PhysicsWorldTest, TriggerMadeInsideANotificationWaitsForTheNextStep) {
  GameObject& hero = Circle("hero", {5, 0}, 0.3f, kHero);
  Circle("monster", {0, 0}, 0.25f, kMonster);
  probes["hero"]->onEnter = [&](const TriggerContact& c) {
    if (probes["hero"]->NameOf(c.other) == "monster") Circle("coin", {5, 5}, 0.2f, kDrop).SetPosition(hero.position());
  };
  Frame();
  hero.SetPosition({0.1f, 0});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+monster", "monster+hero"}));
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+coin", "coin+hero"}));
}

TEST_F(PhysicsWorldTest, ObjectDestroyedBeforeThePhysicsStageMakesNoNewPairs) {
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& old = Circle("old", {0.2f, 0}, 0.25f, kMonster);
  GameObject& fresh = Circle("fresh", {9, 0}, 0.25f, kMonster);
  Frame();
  TakeLog();
  // In one Update: the fresh monster moves onto the hero and both monsters are destroyed.
  hero.AddComponent<Once>(Once::InUpdate, [&] {
    fresh.SetPosition({-0.2f, 0});
    e.scene().Destroy(fresh.handle());
    e.scene().Destroy(old.handle());
  });
  Frame();
  // No enter for the dying one; the pair that existed exits at the end of the frame.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero-old"}));
}

// [SECTION] Layers

TEST_F(PhysicsWorldTest, OnlyLayersThatInteractMakePairs) {
  struct Case {
    int a, b;
    bool pair;
  };
  const Case cases[] = {
      {kHero, kMonster, true}, {kMonster, kHero, true}, {kHero, kDrop, true},    {kBlade, kWall, true},
      {kMonster, kMonster, false}, {kHero, kWall, false}, {kMonster, kWall, false}, {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " with " + std::to_string(c.b));
    Circle("a", {0, 0}, 0.3f, c.a);
    Circle("b", {0.2f, 0}, 0.3f, c.b);
    Frame();
    EXPECT_EQ(TakeLog().size(), c.pair ? 2u : 0u);
    e.scene().DestroyAll();
    Frame();
    TakeLog();
  }
}

TEST_F(PhysicsWorldTest, ChangingLayersOrTheMatrixMovesPairsInAndOut) {
  Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& thing = Circle("thing", {0.2f, 0}, 0.3f, kWall);
  Frame();
  EXPECT_TRUE(TakeLog().empty());
  thing.GetComponent<CircleTrigger>()->SetLayer(kMonster);
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+thing", "thing+hero"}));
  world->layers().Set(kHero, kMonster, false);
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero-thing", "thing-hero"}));
}

TEST_F(PhysicsWorldTest, ResizingOrMovingATriggerOnItsObjectTakesEffectAtTheNextStep) {
  // A registered trigger's size and offset change while its object stands still: a skill that
  // grows its reach, a monster kind with its body off centre.
  Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {1, 0}, 0.25f, kMonster);
  GameObject& blade = Circle("blade", {5, 0}, 0.1f, kBlade);
  GameObject& wall = Wall("wall", {5, 2}, {1, 1});
  Frame();
  EXPECT_TRUE(TakeLog().empty());
  monster.GetComponent<CircleTrigger>()->SetRadius(0.8f);
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero+monster", "monster+hero"})) << "grown";
  monster.GetComponent<CircleTrigger>()->SetOffset({3, 0});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"hero-monster", "monster-hero"})) << "its body moved away";
  wall.GetComponent<BoxTrigger>()->SetSize({1, 4.5f});
  Frame();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"blade+wall", "wall+blade"})) << "the wall grew down to the blade";
  (void)blade;
}

TEST_F(PhysicsWorldTest, ListenersAddedToAnObjectHearItsNextChange) {
  // However many listeners an object has, and whenever they were added, each hears every
  // change after it joined, in the order they were added.
  GameObject& hero = Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {3, 0}, 0.25f, kMonster);
  auto touchAndPart = [&] {
    monster.SetPosition({0.4f, 0});
    Frame();
    monster.SetPosition({3, 0});
    Frame();
    return TakeLog();
  };
  EXPECT_EQ(touchAndPart(), (std::vector<std::string>{"hero+monster", "monster+hero", "hero-monster", "monster-hero"}));
  monster.AddComponent<Probe>(&log, "second");
  EXPECT_EQ(touchAndPart(), (std::vector<std::string>{"hero+monster", "monster+hero", "second+hero", "hero-monster",
                                                      "monster-hero", "second-hero"}));
  monster.AddComponent<Probe>(&log, "third");
  hero.AddComponent<Probe>(&log, "hero2");
  EXPECT_EQ(touchAndPart(),
            (std::vector<std::string>{"hero+monster", "hero2+monster", "monster+hero", "second+hero", "third+hero",
                                      "hero-monster", "hero2-monster", "monster-hero", "second-hero", "third-hero"}));
}

// [SECTION] Contact normals

TEST_F(PhysicsWorldTest, WallContactNormalPointsOutOfTheWallTowardsTheProjectile) {
  // Arena walls as the game builds them: unit boxes scaled to the view's size.
  const float w = 6;
  Wall("left", {-(w / 2 + 0.5f), 0}, {1, 20});
  Wall("right", {w / 2 + 0.5f, 0}, {1, 20});
  Wall("up", {0, 10.5f}, {w, 1});
  Wall("slope", {20, 0}, {4, 1}, 30);
  struct Case {
    const char* wall;
    Vec2 at;
    Vec2 normal;
  };
  const float c30 = std::cos(30 * 3.14159265358979f / 180), s30 = std::sin(30 * 3.14159265358979f / 180);
  const Case cases[] = {
      {"left", {-w / 2 + 0.1f, 3}, {1, 0}},
      {"right", {w / 2 - 0.05f, -7}, {-1, 0}},
      {"up", {1, 9.9f}, {0, -1}},
      {"slope", Vec2{20, 0} + Vec2{-s30, c30} * 0.6f, {-s30, c30}},  // above the slanted face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    GameObject& blade = Circle("blade", {100, 100}, 0.2f, kBlade);
    Frame();
    blade.SetPosition(c.at);
    Frame();
    Probe* p = probes["blade"];
    ASSERT_EQ(p->contacts.size(), 1u);
    EXPECT_EQ(p->NameOf(p->contacts[0].other), c.wall);
    EXPECT_EQ(p->contacts[0].otherShape, engine::TriggerShape::Box);
    EXPECT_NEAR(p->contacts[0].normal.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(p->contacts[0].normal.y, c.normal.y, 1e-5f);
    // The wall hears the same contact from its side: pointing from the blade into the wall.
    Probe* wallProbe = probes[c.wall];
    ASSERT_FALSE(wallProbe->contacts.empty());
    EXPECT_NEAR(wallProbe->contacts.back().normal.x, -c.normal.x, 1e-5f);
    EXPECT_NEAR(wallProbe->contacts.back().normal.y, -c.normal.y, 1e-5f);
    e.scene().Destroy(blade.handle());
    Frame();
  }
  // A blade flying left into the left wall bounces back to the right.
  const Vec2 d{-0.8f, 0.6f};
  GameObject& blade = Circle("blade", {100, 100}, 0.2f, kBlade);
  Frame();
  blade.SetPosition({-w / 2 + 0.1f, 0});
  Frame();
  const Vec2 n = probes["blade"]->contacts.at(0).normal;
  const Vec2 bounced = d - n * (2 * Vec2::Dot(d, n));
  EXPECT_NEAR(bounced.x, 0.8f, 1e-5f);
  EXPECT_NEAR(bounced.y, 0.6f, 1e-5f);
}

TEST_F(PhysicsWorldTest, CircleContactNormalPointsFromTheOtherCentre) {
  Circle("hero", {0, 0}, 0.3f, kHero);
  GameObject& monster = Circle("monster", {5, 5}, 0.25f, kMonster);
  Frame();
  monster.SetPosition({0.3f, 0.4f});
  Frame();
  const Vec2 n = probes["monster"]->contacts.at(0).normal;
  EXPECT_NEAR(n.x, 0.6f, 1e-5f);
  EXPECT_NEAR(n.y, 0.8f, 1e-5f);
  const Vec2 m = probes["hero"]->contacts.at(0).normal;
  EXPECT_NEAR(m.x, -0.6f, 1e-5f);
  EXPECT_NEAR(m.y, -0.8f, 1e-5f);
  EXPECT_EQ(probes["hero"]->contacts[0].otherLayer, kMonster);
  EXPECT_EQ(probes["hero"]->contacts[0].layer, kHero);
}

// [SECTION] Triggers follow their objects

TEST_F(PhysicsWorldTest, TriggerFollowsOffsetRotationAndScaleOfItsObject) {
  GameObject& parent = e.scene().Create("parent");
  parent.SetPosition({10, 0});
  parent.SetLocalRotation(90);
  parent.SetLocalScale({2, 2});
  GameObject& child = e.scene().Create("child", parent.handle());
  child.SetLocalPosition({1, 0});                                 // world (10, 2)
  child.AddComponent<CircleTrigger>(0.25f, kMonster, Vec2{0, 1});  // offset turned and scaled: world (8, 2), radius 0.5
  std::vector<Handle> hits;
  world->OverlapCircle({8, 2}, 0.01f, engine::LayerBit(kMonster), hits);
  EXPECT_EQ(hits, std::vector<Handle>{child.handle()}) << "found where it was registered";
  world->OverlapCircle({8.45f, 2}, 0.01f, engine::LayerBit(kMonster), hits);
  EXPECT_EQ(hits.size(), 1u) << "the object's scale grows the radius";
  parent.SetPosition({0, 0});
  Frame();
  world->OverlapCircle({-2, 2}, 0.01f, engine::LayerBit(kMonster), hits);
  EXPECT_EQ(hits, std::vector<Handle>{child.handle()}) << "and it moved with its parent at the physics stage";
}

// [SECTION] Queries

TEST_F(PhysicsWorldTest, OverlapCircleFindsOnlyLiveTriggersOnTheAskedLayers) {
  GameObject& a = Circle("a", {0, 0}, 0.25f, kMonster);
  GameObject& b = Circle("b", {1, 0}, 0.25f, kMonster);
  Circle("drop", {0.5f, 0}, 0.2f, kDrop);
  GameObject& hidden = Circle("hidden", {0, 1}, 0.25f, kMonster);
  GameObject& off = Circle("off", {-1, 0}, 0.25f, kMonster);
  GameObject& dying = Circle("dying", {0, -1}, 0.25f, kMonster);
  GameObject& wall = Wall("wall", {0, 0}, {0.2f, 5});
  Frame();
  hidden.SetActive(false);
  off.GetComponent<CircleTrigger>()->SetEnabled(false);
  e.scene().Destroy(dying.handle());
  std::vector<Handle> hits;
  world->OverlapCircle({0, 0}, 1.5f, engine::LayerBit(kMonster), hits);
  std::sort(hits.begin(), hits.end(), [](Handle x, Handle y) { return x.index < y.index; });
  EXPECT_EQ(hits, (std::vector<Handle>{a.handle(), b.handle()}));
  world->OverlapCircle({0, 2.2f}, 0.1f, engine::MakeLayerMask({kMonster, kWall}), hits);
  EXPECT_EQ(hits, std::vector<Handle>{wall.handle()}) << "boxes are found too";
  world->OverlapCircle({0, 0}, 1.5f, 0, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsWorldTest, FindClosestTakesTheNearestAcceptedObject) {
  GameObject& near = Circle("near", {1, 0}, 0.25f, kMonster);
  GameObject& next = Circle("next", {0, -2}, 0.25f, kMonster);
  Circle("drop", {0.2f, 0}, 0.2f, kDrop);
  Circle("beyond", {12, 0}, 0.25f, kMonster);
  Frame();
  EXPECT_EQ(world->FindClosest({0, 0}, 10, engine::LayerBit(kMonster)), near.handle());
  EXPECT_EQ(world->FindClosest({0, 0}, 10, engine::LayerBit(kMonster), [&](Handle h) { return h != near.handle(); }),
            next.handle());
  EXPECT_EQ(world->FindClosest({0, 0}, 10, engine::LayerBit(kMonster), [](Handle) { return false; }), Handle{});
  EXPECT_EQ(world->FindClosest({30, 30}, 10, engine::LayerBit(kMonster)), Handle{});
}

TEST(PhysicsWorldBroadphases, GridAndBruteForceWorldsAnswerAlike) {
  // The same objects in two engines, one world on each broadphase.
  Engine gridEngine, bruteEngine;
  PhysicsWorld grid(gridEngine, engine::MakeGridBroadphase());
  PhysicsWorld brute(bruteEngine, engine::MakeBruteForceBroadphase());
  std::mt19937 random(5);
  std::uniform_real_distribution<float> at(-20, 20), size(0.05f, 2.0f);
  for (Engine* en : {&gridEngine, &bruteEngine}) {
    random.seed(5);
    for (int i = 0; i < 400; ++i) {
      GameObject& o = en->scene().Create("o");
      o.SetPosition({at(random), at(random)});
      if (i % 25 == 0) o.AddComponent<BoxTrigger>(Vec2{size(random) * 4, size(random)}, kWall);
      else o.AddComponent<CircleTrigger>(i % 40 == 1 ? size(random) * 5 : size(random) * 0.3f, i % 3 ? kMonster : kDrop);
    }
  }
  std::vector<Handle> a, b;
  for (int q = 0; q < 300; ++q) {
    const Vec2 c{at(random), at(random)};
    const float r = size(random) * 3;
    const engine::LayerMask mask = q % 2 ? engine::LayerBit(kMonster) : engine::kAllLayers;
    grid.OverlapCircle(c, r, mask, a);
    brute.OverlapCircle(c, r, mask, b);
    auto byIndex = [](Handle x, Handle y) { return x.index < y.index; };
    std::sort(a.begin(), a.end(), byIndex);
    std::sort(b.begin(), b.end(), byIndex);
    ASSERT_EQ(a, b);
    ASSERT_EQ(grid.FindClosest(c, r, mask), brute.FindClosest(c, r, mask));
  }
}

// [SECTION] The world and the engine

TEST(PhysicsWorldLifetime, TriggersMadeBeforeTheWorldJoinItAndOutliveIt) {
  Engine e;
  GameObject& a = e.scene().Create("a");
  auto& ta = a.AddComponent<CircleTrigger>(0.5f, kHero);
  GameObject& b = e.scene().Create("b");
  b.AddComponent<CircleTrigger>(0.5f, kMonster);
  GameObject& off = e.scene().Create("off");
  off.AddComponent<CircleTrigger>(0.5f, kMonster).SetEnabled(false);
  {
    PhysicsWorld world(e);
    EXPECT_EQ(PhysicsWorld::Of(e), &world);
    EXPECT_EQ(world.triggerCount(), 2u);
    EXPECT_TRUE(ta.registered());
    world.layers().Set(kHero, kMonster);
    e.Frame(0.016f);
    EXPECT_EQ(world.pairCount(), 1u);
    EXPECT_THROW(PhysicsWorld second(e), std::logic_error);
  }
  // The world is gone: its triggers know it, and the scene goes on without it.
  EXPECT_EQ(PhysicsWorld::Of(e), nullptr);
  EXPECT_FALSE(ta.registered());
  ta.SetEnabled(false);
  ta.SetEnabled(true);
  a.SetActive(false);
  a.SetActive(true);
  e.scene().Destroy(b.handle());
  e.Frame(0.016f);
}

}  // namespace
