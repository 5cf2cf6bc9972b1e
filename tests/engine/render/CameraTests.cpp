// The arena camera: conversions between world and screen, and following a target.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SpriteSystem.h"

namespace {

using engine::Camera;
using engine::Engine;
using engine::GameObject;
using engine::Vec2;

// Each axis is checked on its own, so eps bounds the error in x and in y separately, not the
// distance between the points.
void ExpectNear(Vec2 a, Vec2 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
}

// orthographicSize is half the view's height in world units; the width follows from the aspect
// ratio. 1080x1920 at size 5 shows 10 units of height and 5.625 of width.
struct ViewCase {
  int width, height;
  float orthographicSize;
  Vec2 position;
};

TEST(CameraConversions, RoundTripAndAnchorPoints) {
  const std::vector<ViewCase> cases = {
      {1080, 1920, 5, {0, 0}},
      {540, 960, 5, {12.5f, -3.25f}},
      {1920, 1080, 2.5f, {-100, 40}},  // landscape: wider than tall
      {100, 200, 1, {0.3f, 0.7f}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.orthographicSize);
    Engine engine;
    Camera& cam = engine.scene().Create("camera").AddComponent<Camera>();
    // No frame runs in this test, so the conversions have to work from the size, viewport and
    // position as they stand after these calls.
    cam.orthographicSize = c.orthographicSize;
    cam.SetViewportSize(c.width, c.height);
    cam.gameObject().SetPosition(c.position);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const float halfWidth = c.orthographicSize * w / h;

    ExpectNear(cam.WorldToScreen(c.position), {w / 2, h / 2}, 1e-2f, "the camera's position is the screen centre");
    // World y grows upwards and screen y downwards, so moving up by orthographicSize from the
    // centre lands on row 0, not row h.
    ExpectNear(cam.WorldToScreen(c.position + Vec2{0, c.orthographicSize}), {w / 2, 0}, 1e-2f,
               "the view's top is row 0");
    ExpectNear(cam.ScreenToWorld({0, h}), c.position + Vec2{-halfWidth, -c.orthographicSize}, 1e-3f,
               "the bottom-left corner");
    // The full height h covers 2 * orthographicSize units: 1920 pixels over 10 units gives 192 per
    // unit.
    EXPECT_NEAR(cam.PixelsPerUnit(), h / (2 * c.orthographicSize), 1e-3f);
    const engine::Bounds2D view = cam.ViewBounds();
    // The flipped y axis puts the box's minimum at screen row h and its maximum at row 0.
    ExpectNear(view.min, cam.ScreenToWorld({0, h}), 1e-3f, "the view box's corner");
    ExpectNear(view.max, cam.ScreenToWorld({w, 0}), 1e-3f, "the view box's other corner");

    // Some of these points lie far outside the view, so the conversions must not clamp. With the
    // camera at (-100, 40) and 216 pixels per unit, the world origin maps to x = 960 + 21600.
    for (Vec2 p : {Vec2{0, 0}, Vec2{1.5f, -2.25f}, c.position + Vec2{3, 4}, Vec2{-7.75f, 0.125f}}) {
      ExpectNear(cam.ScreenToWorld(cam.WorldToScreen(p)), p, 1e-3f, "world -> screen -> world");
    }
    for (Vec2 s : {Vec2{0, 0}, Vec2{w, h}, Vec2{w * 0.25f, h * 0.8f}}) {
      ExpectNear(cam.WorldToScreen(cam.ScreenToWorld(s)), s, 1e-2f, "screen -> world -> screen");
    }
  }
}

// [SECTION] Following

class CameraFollowTest : public ::testing::Test {
 protected:
  // The 100x200 output with orthographicSize 1 makes a view 1 unit wide and 2 tall, small enough
  // for short moves to leave it.
  CameraFollowTest() : renderer(100, 200), sprites(engine, renderer) {
    engine.time().fixedStep = 0.1f;
    engine.AddSystem(&sprites);
    camera = &engine.scene().Create("camera").AddComponent<Camera>();
    camera->orthographicSize = 1;
    hero = &engine.scene().Create("hero");
  }
  // Members are constructed in declaration order, and sprites takes both engine and renderer, so
  // it has to come after them.
  Engine engine;
  engine::RecordingRenderer renderer;
  engine::SpriteSystem sprites;
  Camera* camera;
  GameObject* hero;
};

TEST_F(CameraFollowTest, FollowsAMoveMadeInLateUpdateTheSameFrame) {
  struct MovesLate : engine::Component {
    void LateUpdate() override { gameObject().SetPosition(gameObject().position() + Vec2{1, 0}); }
  };
  hero->AddComponent<MovesLate>();
  // With a smoothTime of 0 the camera lands exactly on target plus offset. Had it read the target
  // before LateUpdate, it would trail by one unit and show x = 0 after the first frame.
  camera->Follow(hero->handle(), 0, {0, 0.5f});
  engine.Frame(0);
  ExpectNear(camera->gameObject().position(), {1, 0.5f}, 1e-5f, "after one frame");
  engine.Frame(0);
  ExpectNear(camera->gameObject().position(), {2, 0.5f}, 1e-5f, "after two frames");
}

TEST_F(CameraFollowTest, SpritesOnTheFollowedTargetStayVisible) {
  // The view moves before visibility is checked, so a hero that jumps far never blinks out.
  struct Listener : engine::Component, engine::VisibilityListener {
    int invisible = 0;
    void OnBecameInvisible() override { ++invisible; }
  };
  auto& sr = hero->AddComponent<engine::SpriteRenderer>();
  engine::Image image;
  image.width = image.height = 10;
  sr.sprite = engine::Sprite::FromTexture(renderer, renderer.CreateTexture(image));
  auto& listener = hero->AddComponent<Listener>();
  camera->Follow(hero->handle());
  // This frame shows the sprite at the origin first. Testing the jump against that old view would
  // then count as a change to invisible.
  engine.Frame(0);
  hero->SetPosition({50, -20});
  engine.Frame(0);
  EXPECT_TRUE(sr.isVisible());
  EXPECT_EQ(listener.invisible, 0);
  EXPECT_EQ(renderer.drawn.size(), 1u);
}

// Each step leaves e^(-step / smoothTime) of the gap. Here both are 0.1, so a gap of 10 shrinks to
// about 3.68, then 1.35.
TEST_F(CameraFollowTest, SmoothingClosesTheGapGradually) {
  hero->SetPosition({10, 0});
  camera->Follow(hero->handle(), /*smoothTime=*/0.1f);
  engine.Frame(0);  // one step of 0.1 s: 1 - e^-1 of the way
  EXPECT_NEAR(camera->gameObject().position().x, 10 * (1 - std::exp(-1.0f)), 1e-3f);
  float last = camera->gameObject().position().x;
  for (int i = 0; i < 50; ++i) {
    engine.Frame(0);
    const float x = camera->gameObject().position().x;
    // Equality is allowed because the remaining gap soon becomes too small for a float to
    // register.
    EXPECT_GE(x, last);  // closes in, never overshoots
    EXPECT_LE(x, 10.0f);
    last = x;
  }
  EXPECT_NEAR(last, 10, 1e-3f);

  hero->SetPosition({-5, 3});
  // The position is checked with no frame in between, so the snap has to take effect within the
  // call.
  camera->SnapToTarget();  // a new battle: no gliding in
  ExpectNear(camera->gameObject().position(), {-5, 3}, 1e-6f, "snapped");
}

TEST_F(CameraFollowTest, ADestroyedTargetEndsFollowing) {
  hero->SetPosition({3, 0});
  camera->Follow(hero->handle());
  engine.Frame(0);
  // From here on hero is not used again; the checks go through the camera alone.
  engine.scene().Destroy(hero->handle());
  engine.Frame(0);
  engine.Frame(0);
  EXPECT_TRUE(camera->followTarget().IsNull());
  ExpectNear(camera->gameObject().position(), {3, 0}, 1e-6f, "stays where it was");
}

// The fixture never sets a viewport size, so these values can only arrive through the frame. The
// width is 2 * 1 * 300 / 200 = 3 units.
TEST_F(CameraFollowTest, TheViewportFollowsTheRenderer) {
  renderer.SetOutputSize(300, 200);
  engine.Frame(0);
  EXPECT_EQ(camera->viewportWidth(), 300);
  EXPECT_EQ(camera->viewportHeight(), 200);
  EXPECT_NEAR(camera->ViewWidth(), 3.0f, 1e-5f);
}

}  // namespace
