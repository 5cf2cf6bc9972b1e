// A small arena drawn offscreen through the whole path (scene objects, camera, sprite system,
// SDL software renderer, text) and compared with the picture stored in tests/fixtures/render.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites the stored picture; look at it before keeping it.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlText.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Sprite;
using engine::SpriteRenderer;
using engine::Vec2;

// A round picture with a soft edge, lighter towards the top-left.
Image Orb(int size) {
  Image image;
  image.width = image.height = size;
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float edge = std::fmax(0.0f, std::fmin(1.0f, r - d));
      const auto light = static_cast<std::uint8_t>(std::fmax(0.0f, 255 - (dx + dy + size) * 2.5f));
      image.rgba.insert(image.rgba.end(), {light, light, 255, static_cast<std::uint8_t>(edge * 255)});
    }
  return image;
}

// An arrow pointing right, so flips and turns show.
Image Arrow() {
  Image image = rendertest::Solid(24, 12, {0, 0, 0, 0});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool shaft = x < 14 && y >= 4 && y < 8;
      const bool head = x >= 14 && std::abs(y - 5.5f) <= (23 - x) * 0.6f;
      if (shaft || head) {
        std::uint8_t* p = &image.rgba[(y * 24 + x) * 4];
        p[0] = 250, p[1] = 160, p[2] = static_cast<std::uint8_t>(x * 10), p[3] = 255;
      }
    }
  return image;
}

Image Tile() {
  Image image = rendertest::Solid(40, 40, {34, 70, 40, 255});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x / 10 + y / 10) % 2) image.rgba[(y * 40 + x) * 4 + 1] = 86;
  return image;
}

Image RenderArena() {
  rendertest::LogCapture logs;  // the missing picture below says so once
  engine::Engine engine;
  engine.time().fixedStep = 1.0f / 60;
  auto renderer = engine::CreateOffscreenRenderer(180, 320);
  if (!renderer) return {};
  engine::SpriteSystem sprites(engine, *renderer);
  engine.AddSystem(&sprites);
  auto& camera = engine.scene().Create("camera").AddComponent<engine::Camera>();
  camera.orthographicSize = 1.6f;  // 100 pixels per unit: pictures land pixel for pixel
  camera.background = Color{18, 22, 38, 255};

  const Sprite tile = Sprite::FromTexture(*renderer, renderer->CreateTexture(Tile()));
  const Sprite orb = Sprite::FromTexture(*renderer, renderer->CreateTexture(Orb(32)));
  const Sprite arrow = Sprite::FromTexture(*renderer, renderer->CreateTexture(Arrow()));
  auto add = [&](const Sprite& s, Vec2 at) -> SpriteRenderer& {
    engine::GameObject& o = engine.scene().Create("s");
    o.SetPosition(at);
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = s;
    return sr;
  };

  for (int i = 0; i < 4; ++i) add(tile, {-0.2f + 0.4f * (i % 2), -0.2f + 0.4f * (i / 2)}).sortingLayer = -1;
  // Overlapping orbs: the later order draws on top whatever the making order.
  add(orb, {-0.45f, 0.55f}).orderInLayer = 2;
  add(orb, {-0.3f, 0.45f}).tint = Color{255, 90, 90, 255};
  add(orb, {-0.15f, 0.55f}).tint = Color{90, 255, 120, 160};
  // The arrow: plain, mirrored, turned a quarter counter-clockwise, and scaled.
  add(arrow, {0.4f, 0.6f});
  add(arrow, {0.4f, 0.4f}).flipX = true;
  add(arrow, {0.4f, 0.1f}).gameObject().SetLocalRotation(90);
  SpriteRenderer& big = add(arrow, {0.35f, -0.35f});
  big.gameObject().SetLocalScale({-2, 2});
  big.pivot = {0, 0.5f};
  // Half in view at the right edge (the view is 0.9 units each side).
  add(orb, {0.9f, -1.0f});
  // A picture that does not exist shows its checks.
  add(Sprite::Load(*renderer, "Missing/picture"), {-0.5f, -0.95f}).size = {0.32f, 0.32f};

  engine.Frame(0);

  // Text over the arena, tinted by the caller.
  Vec2 size;
  engine::DrawTexture text;
  text.texture = renderer->RenderText("Ring 环形 環形 7", 20, &size);
  text.dest = {8, 6, size.x, size.y};
  text.tint = Color{255, 220, 120, 255};
  renderer->Draw(text);

  Image shot;
  renderer->ReadPixels(shot);
  return shot;
}

TEST(Screenshot, TheArenaLooksAsStored) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  const Image shot = RenderArena();
  ASSERT_EQ(shot.width, 180);
  // A font or FreeType update may move a few antialiased text pixels; sprites must not move.
  engine::CompareOptions options;
  options.channelTolerance = 2;
  options.maxDifferingShare = 0.002;
  const engine::CompareResult r = engine::CompareWithStored(
      shot, RINGFALL_RENDER_FIXTURES_DIR "/arena.png", RINGFALL_TEST_OUTPUT_DIR, options);
  EXPECT_TRUE(r.match) << r.message;
}

TEST(Screenshot, SameSceneSameBytes) {
  const Image a = RenderArena(), b = RenderArena();
  ASSERT_FALSE(a.rgba.empty());
  EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
