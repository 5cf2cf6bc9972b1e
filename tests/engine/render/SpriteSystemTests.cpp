// The sprite system without pixels: what is submitted, in which order, where on screen, what is
// culled, and who hears about entering and leaving the view.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SpriteSystem.h"

namespace {

using engine::Camera;
using engine::DrawTexture;
using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::SpriteRenderer;
using engine::SpriteSystem;
using engine::Stage;
using engine::TextureId;
using engine::Vec2;

// A 100 x 200 output seen through a camera two units tall: 100 pixels per unit, the view
// spans x -0.5..0.5 and y -1..1.
class SpriteSystemTest : public ::testing::Test {
 protected:
  // Members initialise in the order they are declared below, so the engine and the renderer exist
  // before the sprite system that takes both.
  SpriteSystemTest() : renderer(100, 200), sprites(engine, renderer) {
    engine.time().fixedStep = 0.1f;
    engine.AddSystem(&sprites);
    camera = &engine.scene().Create("camera").AddComponent<Camera>();
    camera->orthographicSize = 1;
  }

  // A sprite of its own 10 x 10 pixel texture (0.1 units), named for the order checks.
  SpriteRenderer& AddSprite(const std::string& name, Vec2 at, Handle parent = {}) {
    GameObject& o = engine.scene().Create(name, parent);
    o.SetPosition(at);
    auto& sr = o.AddComponent<SpriteRenderer>();
    Image image;
    image.width = image.height = 10;
    // A texture per call lets a recorded draw be traced back to its sprite by texture id alone.
    sr.sprite = engine::Sprite::FromTexture(renderer, renderer.CreateTexture(image));
    names[sr.sprite.texture.value] = name;
    return sr;
  }

  // Looks up each recorded draw by texture id. A texture that AddSprite did not make has no entry,
  // and at() throws for it.
  std::vector<std::string> DrawnNames() const {
    std::vector<std::string> out;
    for (const DrawTexture& d : renderer.drawn) out.push_back(names.at(d.texture.value));
    return out;
  }

  // The order matters: members are destroyed in reverse, so the sprite system goes before the
  // renderer and the engine it was given.
  Engine engine;
  engine::RecordingRenderer renderer;
  SpriteSystem sprites;
  Camera* camera = nullptr;
  std::map<std::uint32_t, std::string> names;
};

// [SECTION] Order

TEST_F(SpriteSystemTest, DrawsByLayerThenOrderThenAge) {
  // The layer decides first: b on -1 leads in spite of its order 100, and d on 1 comes last in
  // spite of -100. Between them, c at -3 precedes a and e at 5.
  AddSprite("a", {0, 0}).orderInLayer = 5;
  auto& b = AddSprite("b", {0, 0});
  b.sortingLayer = -1;
  b.orderInLayer = 100;
  auto& c = AddSprite("c", {0, 0});
  c.orderInLayer = -3;
  auto& d = AddSprite("d", {0, 0});
  d.sortingLayer = 1;
  d.orderInLayer = -100;
  AddSprite("e", {0, 0}).orderInLayer = 5;  // ties with a, made later: drawn after it
  engine.Frame(0);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"b", "c", "a", "e", "d"}));
  EXPECT_EQ(renderer.batches, 1);

  // Orders are read every frame.
  c.orderInLayer = 50;
  // The record holds the latest frame alone, so five names are expected again, not ten. At 50, c
  // passes a and e but stays before d, whose layer is higher.
  engine.Frame(0);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"b", "a", "e", "c", "d"}));
}

// A tie goes by when a sprite was made, not by when it last became active, so neither a destroyed
// neighbour nor an inactive spell may reorder the rest.
TEST_F(SpriteSystemTest, TiesKeepTheirAgeWhenOthersComeAndGo) {
  std::vector<SpriteRenderer*> s;
  for (const char* n : {"s0", "s1", "s2", "s3", "s4"}) s.push_back(&AddSprite(n, {0, 0}));
  engine.scene().Destroy(s[1]->owner());
  engine.Frame(0);
  s[2]->gameObject().SetActive(false);
  // Runs a frame while s2 is inactive; without it the two SetActive calls would cancel out before
  // the system next drew.
  engine.Frame(0);
  s[2]->gameObject().SetActive(true);  // back in the list, still older than s3 and s4
  engine.Frame(0);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"s0", "s2", "s3", "s4"}));
}

// [SECTION] Placement

struct PlacementCase {
  const char* name;
  std::function<void(SpriteRenderer&, Camera&)> setup;
  // In output pixels with y pointing down, and before rotation: the angle turns the picture about
  // the pivot and leaves dest alone.
  engine::RectF dest;
  // A fraction of dest from its top-left corner, while the sprite's own pivot counts from the
  // bottom-left: {0, 0} there becomes {0, 1} here.
  Vec2 pivot;
  float angle;
  bool flipX, flipY;
};

// With the camera at the origin, a world point lands on pixel ((x + 0.5) * 100, (1 - y) * 100).
// The origin is (50, 100), so a 10-pixel sprite centred there starts at (45, 95).
TEST_F(SpriteSystemTest, PlacesSpritesOnScreen) {
  const std::vector<PlacementCase> cases = {
      {"centred at the view's centre", [](SpriteRenderer&, Camera&) {}, {45, 95, 10, 10}, {0.5f, 0.5f}, 0, false,
       false},
      {"bottom-left pivot", [](SpriteRenderer& s, Camera&) {
         // The position is pixel (70, 70). From its bottom-left corner there the sprite extends
         // right and up, so its top is at 70 - 10 = 60.
         s.pivot = {0, 0};
         s.gameObject().SetPosition({0.2f, 0.3f});
       }, {70, 60, 10, 10}, {0, 1}, 0, false, false},
      {"flipped about its pivot", [](SpriteRenderer& s, Camera&) {
         // Mirrored about the pivot, not the middle: the sprite now extends left of pixel 70, so
         // dest starts at 60 with the pivot on its right edge.
         s.pivot = {0, 0};
         s.flipX = true;
         s.gameObject().SetPosition({0.2f, 0.3f});
       }, {60, 60, 10, 10}, {1, 1}, 0, true, false},
      {"vertical flip", [](SpriteRenderer& s, Camera&) {
         s.pivot = {0, 0};
         s.flipY = true;
         s.gameObject().SetPosition({0.2f, 0.3f});
       }, {70, 70, 10, 10}, {0, 0}, 0, false, true},
      {"negative scale mirrors", [](SpriteRenderer& s, Camera&) { s.gameObject().SetLocalScale({-2, 1}); },
       {40, 95, 20, 10}, {0.5f, 0.5f}, 0, true, false},
      {"world size set", [](SpriteRenderer& s, Camera&) { s.size = {0.5f, 0.25f}; },
       {25, 87.5f, 50, 25}, {0.5f, 0.5f}, 0, false, false},
      {"counter-clockwise in the world", [](SpriteRenderer& s, Camera&) { s.gameObject().SetLocalRotation(30); },
       {45, 95, 10, 10}, {0.5f, 0.5f}, -30, false, false},
      {"camera moved", [](SpriteRenderer& s, Camera& c) {
         c.gameObject().SetPosition({1, 2});
         s.gameObject().SetPosition({1.1f, 2});
       }, {55, 95, 10, 10}, {0.5f, 0.5f}, 0, false, false},
      {"child of a moved parent", [](SpriteRenderer& s, Camera&) {
         GameObject& parent = s.scene().Create("parent");
         parent.SetPosition({-0.3f, 0});
         // The parent is set first, so the local position counts from it: (-0.3, 0) plus (0, 0.5)
         // is pixel (20, 50), the middle of the expected box.
         s.gameObject().SetParent(parent.handle());
         s.gameObject().SetLocalPosition({0, 0.5f});
       }, {15, 45, 10, 10}, {0.5f, 0.5f}, 0, false, false},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one camera and one of them moves it.
    camera->gameObject().SetPosition({0, 0});
    SpriteRenderer& s = AddSprite("s", {0, 0});
    c.setup(s, *camera);
    engine.Frame(0);
    ASSERT_EQ(renderer.drawn.size(), 1u);
    const DrawTexture& d = renderer.drawn[0];
    EXPECT_NEAR(d.dest.x, c.dest.x, 1e-3f);
    EXPECT_NEAR(d.dest.y, c.dest.y, 1e-3f);
    EXPECT_NEAR(d.dest.w, c.dest.w, 1e-3f);
    EXPECT_NEAR(d.dest.h, c.dest.h, 1e-3f);
    EXPECT_NEAR(d.pivot.x, c.pivot.x, 1e-6f);
    EXPECT_NEAR(d.pivot.y, c.pivot.y, 1e-6f);
    EXPECT_NEAR(d.angle, c.angle, 1e-4f);
    EXPECT_EQ(d.flipX, c.flipX);
    EXPECT_EQ(d.flipY, c.flipY);
    // The extra frame carries the destroy through, so the next case starts empty and drawn[0] can
    // only be its own sprite.
    engine.scene().Destroy(s.owner());
    engine.Frame(0);
  }
}

TEST_F(SpriteSystemTest, SourceRectAndTintReachTheRenderer) {
  SpriteRenderer& s = AddSprite("s", {0, 0});
  // The same 10 x 10 texture cut down to a 4 x 5 region: the size on screen must follow the
  // region.
  s.sprite = engine::Sprite::FromTexture(renderer, s.sprite.texture, {2, 3, 4, 5});
  s.tint = {10, 20, 30, 40};
  engine.Frame(0);
  ASSERT_EQ(renderer.drawn.size(), 1u);
  EXPECT_EQ(renderer.drawn[0].source, (engine::RectF{2, 3, 4, 5}));
  EXPECT_EQ(renderer.drawn[0].tint, (engine::Color{10, 20, 30, 40}));
  EXPECT_NEAR(renderer.drawn[0].dest.w, 4, 1e-4f);  // a 4-pixel frame is 0.04 units: 4 pixels here
  EXPECT_NEAR(renderer.drawn[0].dest.h, 5, 1e-4f);
}

// [SECTION] Culling

struct CullCase {
  const char* name;
  std::function<void(SpriteRenderer&)> setup;
  bool drawn;
};

TEST_F(SpriteSystemTest, CullsWhatIsOutOfViewOnly) {
  // The plain sprite reaches 0.05 to each side of its position. At x 0.54 its left edge is 0.49,
  // inside the limit of 0.5; at 0.56 it is 0.51 and out. At the bottom the same margin gives -0.99
  // and -1.01 against -1.
  auto at = [](float x, float y) { return [x, y](SpriteRenderer& s) { s.gameObject().SetPosition({x, y}); }; };
  const std::vector<CullCase> cases = {
      {"inside", at(0, 0), true},
      {"overlapping the right edge", at(0.54f, 0), true},
      {"just past the right edge", at(0.56f, 0), false},
      {"overlapping the bottom edge", at(0, -1.04f), true},
      {"just past the bottom edge", at(0, -1.06f), false},
      {"far away", at(30, 30), false},
      {"pivot on its right side reaches in", [](SpriteRenderer& s) {
         // Covers x 0.46 to 0.56. Treated as centred it would start at 0.51 and be culled by
         // mistake.
         s.pivot = {1, 0.5f};
         s.gameObject().SetPosition({0.56f, 0});
       }, true},
      {"pivot on its left side stays out", [](SpriteRenderer& s) {
         // Covers x 0.52 to 0.62. Treated as centred it would start at 0.47 and be drawn.
         s.pivot = {0, 0.5f};
         s.gameObject().SetPosition({0.52f, 0});
       }, false},
      {"a stick outside, turned to reach in", [](SpriteRenderer& s) {
         // Turned a quarter, its length of 1 lies along x from 0.3 to 1.3; the unturned stick of
         // the next case covers only 0.79 to 0.81.
         s.size = {0.02f, 1.0f};
         s.gameObject().SetPosition({0.8f, 0});
         s.gameObject().SetLocalRotation(90);
       }, true},
      {"a stick outside, not turned", [](SpriteRenderer& s) {
         s.size = {0.02f, 1.0f};
         s.gameObject().SetPosition({0.8f, 0});
       }, false},
      {"scaled up to reach in", [](SpriteRenderer& s) {
         s.gameObject().SetPosition({0.7f, 0});
         s.gameObject().SetLocalScale({5, 5});
       }, true},
      {"switched off", [](SpriteRenderer& s) { s.enabled = false; }, false},
      {"no picture", [](SpriteRenderer& s) { s.sprite = {}; }, false},
      {"zero size", [](SpriteRenderer& s) { s.gameObject().SetLocalScale({0, 1}); }, false},
      {"object inactive", [](SpriteRenderer& s) { s.gameObject().SetActive(false); }, false},
  };
  for (const CullCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRenderer& s = AddSprite("s", {0, 0});
    c.setup(s);
    engine.Frame(0);
    EXPECT_EQ(renderer.drawn.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(sprites.lastStats().drawn, c.drawn ? 1u : 0u);
    EXPECT_EQ(s.isVisible(), c.drawn);  // visibility uses the same box as culling
    engine.scene().Destroy(s.owner());
    engine.Frame(0);
  }
}

TEST_F(SpriteSystemTest, DestroyedThisFrameIsNotDrawn) {
  // Destroys its victim from Update, in the middle of a frame that has yet to draw.
  struct Killer : engine::Component {
    Handle victim;
    void Update() override { scene().Destroy(victim); }
  };
  SpriteRenderer& s = AddSprite("s", {0, 0});
  engine.scene().Create("killer").AddComponent<Killer>().victim = s.owner();
  engine.Frame(0);
  EXPECT_TRUE(renderer.drawn.empty());
}

TEST_F(SpriteSystemTest, NothingIsDrawnWithoutACamera) {
  AddSprite("s", {0, 0});
  engine.scene().Destroy(camera->owner());
  engine.Frame(0);
  engine.Frame(0);
  EXPECT_TRUE(renderer.drawn.empty());
  EXPECT_EQ(renderer.clears, 2);  // still cleared, so the last arena picture does not linger
}

// [SECTION] Visibility

// Writes "<object> visible/invisible" and the stage it heard it in.
struct Watcher : engine::Component, engine::VisibilityListener {
  std::vector<std::string>* log;
  // A pointer, since the stage changes as the frame runs and Note needs its value at the moment of
  // the call.
  const Stage* stage;
  std::function<void(Watcher&)> onInvisible;
  Watcher(std::vector<std::string>* l, const Stage* s) : log(l), stage(s) {}
  void OnBecameVisible() override { Note("visible"); }
  void OnBecameInvisible() override {
    // Logged before the handler runs, because the handler may destroy this very object.
    Note("invisible");
    if (onInvisible) onInvisible(*this);
  }
  void Note(const char* what) {
    log->push_back(gameObject().name() + " " + what);
    // The extra entry makes the exact comparisons in the tests fail when a call comes at the wrong
    // time.
    if (*stage != Stage::Late) log->push_back("outside the Late stage");
  }
};

class VisibilityTest : public SpriteSystemTest {
 protected:
  VisibilityTest() {
    engine.stageObserver = [this](Stage s) { stage = s; };
  }
  Watcher& Watch(SpriteRenderer& s) { return s.gameObject().AddComponent<Watcher>(&log, &stage); }
  // Hands over the log and leaves it empty, so each check sees only what came since the last one;
  // a call that ignores the result just discards earlier entries.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  Stage stage = Stage::Input;
  std::vector<std::string> log;
};

TEST_F(VisibilityTest, HeardWhenTheObjectOrTheCameraMoves) {
  SpriteRenderer& m = AddSprite("m", {5, 0});
  Watch(m);
  engine.Frame(0);
  EXPECT_TRUE(Take().empty());  // starts out of view: nothing to say

  m.gameObject().SetPosition({0, 0});
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"m visible"}));
  engine.Frame(0);
  EXPECT_TRUE(Take().empty());  // said once, not every frame

  // The view now spans x 4.5 to 5.5 while the sprite stays at 0: a camera move alone must be
  // noticed too.
  camera->gameObject().SetPosition({5, 0});
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"m invisible"}));
  EXPECT_FALSE(m.isVisible());

  camera->gameObject().SetPosition({0, 0.9f});  // partly in view again
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"m visible"}));
}

TEST_F(VisibilityTest, SwitchedOffOrDeactivatedSpritesBecomeInvisible) {
  SpriteRenderer& m = AddSprite("m", {0, 0});
  Watch(m);
  engine.Frame(0);
  Take();

  m.enabled = false;
  // Each switch gets a frame of its own, since visibility is compared once per frame and an off
  // and on in between would go unheard.
  engine.Frame(0);
  m.enabled = true;
  engine.Frame(0);
  m.gameObject().SetActive(false);
  engine.Frame(0);
  m.gameObject().SetActive(true);
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"m invisible", "m visible", "m invisible", "m visible"}));
}

TEST_F(VisibilityTest, DestroyedObjectsHearNothingMore) {
  SpriteRenderer& a = AddSprite("a", {0, 0});
  SpriteRenderer& b = AddSprite("b", {0, 0});
  SpriteRenderer& c = AddSprite("c", {0, 0});
  for (SpriteRenderer* s : {&a, &b, &c}) Watch(*s);
  engine.Frame(0);
  Take();

  engine.scene().Destroy(b.owner());
  // Nothing is taken from the log after this frame, so the check below would also show an
  // "invisible" sent to b on its destruction.
  engine.Frame(0);
  camera->gameObject().SetPosition({5, 0});
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a invisible", "c invisible"}));

  // Deactivated, then destroyed before the next check: nothing either.
  camera->gameObject().SetPosition({0, 0});
  engine.Frame(0);
  Take();
  // Alone this would be reported as "a invisible" in the next frame; the destroy that follows must
  // silence it.
  a.gameObject().SetActive(false);
  engine.scene().Destroy(a.owner());
  engine.Frame(0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(VisibilityTest, HandlersMayDestroyObjects) {
  // Projectiles destroy themselves when they leave the screen; one also takes a neighbour with it.
  SpriteRenderer& p1 = AddSprite("p1", {0, 0});
  SpriteRenderer& p2 = AddSprite("p2", {0, 0});
  SpriteRenderer& p3 = AddSprite("p3", {0, 0});
  // Handles are copied now because the references cannot be used once the objects are gone;
  // IsAlive can still be asked about a handle.
  const Handle h1 = p1.owner(), h2 = p2.owner(), h3 = p3.owner();
  // Runs while the system is still telling the sprites: p3 is destroyed before its turn, so its
  // watcher must log nothing.
  Watch(p1).onInvisible = [h3](Watcher& w) {
    w.scene().Destroy(w.owner());
    w.scene().Destroy(h3);
  };
  Watch(p2).onInvisible = [](Watcher& w) { w.scene().Destroy(w.owner()); };
  Watch(p3);
  engine.Frame(0);
  Take();

  camera->gameObject().SetPosition({5, 0});
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p1 invisible", "p2 invisible"}));
  EXPECT_FALSE(engine.scene().IsAlive(h1));
  EXPECT_FALSE(engine.scene().IsAlive(h2));
  EXPECT_FALSE(engine.scene().IsAlive(h3));
  engine.Frame(0);  // the list stays sound after the destroys
  EXPECT_EQ(sprites.lastStats().registered, 0u);
}

TEST_F(VisibilityTest, ASpriteMadeThisFrameIsHeardThisFrame) {
  struct Spawner : engine::Component {
    std::function<void()> spawn;
    void Update() override {
      // The function is emptied before it is called, so it runs in one frame only.
      if (spawn) std::exchange(spawn, nullptr)();
    }
  };
  auto& spawner = engine.scene().Create("spawner").AddComponent<Spawner>();
  spawner.spawn = [this] { Watch(AddSprite("new", {0, 0})); };
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"new visible"}));
  EXPECT_EQ(renderer.drawn.size(), 1u);
}

TEST_F(VisibilityTest, TwoSpritesOnOneObjectAreHeardEach) {
  SpriteRenderer& body = AddSprite("boss", {0, 0});
  auto& shadow = body.gameObject().AddComponent<SpriteRenderer>();
  shadow.sprite = body.sprite;
  // Spans x -1.5 to 1.5, and from -0.5 once the object moves to 1. The body then covers 0.95 to
  // 1.05, beyond the view's edge at 0.5.
  shadow.size = {3, 0.1f};  // wide: still in view after the body has left
  // One watcher hears for both sprites on its object, hence the two equal entries after the first
  // frame.
  Watch(body);
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"boss visible", "boss visible"}));
  body.gameObject().SetPosition({1.0f, 0});
  engine.Frame(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"boss invisible"}));
  EXPECT_FALSE(body.isVisible());
  EXPECT_TRUE(shadow.isVisible());
}

TEST(SpriteSystemSetup, FindsSpritesAndCamerasMadeBeforeIt) {
  Engine engine;
  engine::RecordingRenderer renderer(100, 200);
  Image image;
  image.width = image.height = 10;
  GameObject& o = engine.scene().Create("early");
  auto& sr = o.AddComponent<SpriteRenderer>();
  sr.sprite = engine::Sprite::FromTexture(renderer, renderer.CreateTexture(image));
  engine.scene().Create("camera").AddComponent<Camera>();
  // An inactive object's sprite is not registered, which is why the count below is 1 and not 2.
  engine.scene().Create("inactive").AddComponent<SpriteRenderer>().gameObject().SetActive(false);

  SpriteSystem sprites(engine, renderer);
  engine.AddSystem(&sprites);
  engine.Frame(0);
  EXPECT_EQ(sprites.lastStats().registered, 1u);
  EXPECT_EQ(renderer.drawn.size(), 1u);
  EXPECT_TRUE(sr.isVisible());
  EXPECT_EQ(SpriteSystem::Find(engine.scene()), &sprites);
}

TEST(SpriteSystemSetup, SpritesOutliveTheSystemSafely) {
  Engine engine;
  engine::RecordingRenderer renderer(100, 200);
  Handle h;
  {
    SpriteSystem sprites(engine, renderer);
    engine.AddSystem(&sprites);
    // Made while the system exists, so the sprite has dealt with a system that is gone by the end
    // of this block.
    h = engine.scene().Create("s").AddComponent<SpriteRenderer>().owner();
  }
  EXPECT_EQ(SpriteSystem::Find(engine.scene()), nullptr);
  engine.Frame(0);  // the engine no longer runs the gone system
  engine.scene().Get(h)->SetActive(false);  // and the sprite no longer reaches it
  engine.scene().Destroy(h);
  engine.Frame(0);
}

TEST_F(SpriteSystemTest, TheMainCameraIsTheOneSetOrTheFirst) {
  AddSprite("s", {0, 0});
  Camera& second = engine.scene().Create("second").AddComponent<Camera>();
  // From here the view spans x 9.5 to 10.5, so the sprite at the origin is drawn only through the
  // first camera.
  second.gameObject().SetPosition({10, 0});
  engine.Frame(0);
  EXPECT_EQ(sprites.mainCamera(), camera);
  EXPECT_EQ(renderer.drawn.size(), 1u);

  sprites.SetMainCamera(&second);
  engine.Frame(0);
  EXPECT_TRUE(renderer.drawn.empty());

  engine.scene().Destroy(second.owner());  // a destroyed main camera falls back to the first
  engine.Frame(0);
  EXPECT_EQ(sprites.mainCamera(), camera);
  // The fallback is checked after one frame, its picture only after this second one.
  engine.Frame(0);
  EXPECT_EQ(renderer.drawn.size(), 1u);
}

}  // namespace
