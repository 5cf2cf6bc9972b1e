// The SDL renderer offscreen: pictures by path and their placeholder, texture ids, PNG files,
// and what drawing commands put into the pixels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlRenderer.h"

namespace {

using engine::Color;
using engine::DrawTexture;
using engine::Image;
using engine::LogLevel;
using engine::TextureId;
using engine::Vec2;
using rendertest::PixelAt;
using rendertest::Rgba;

constexpr Rgba kMagenta{255, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

DrawTexture At(TextureId t, float x, float y, float w, float h) {
  DrawTexture d;
  d.texture = t;
  d.dest = {x, y, w, h};
  return d;
}

// The member order matters: the assets folder and the log capture are built before the renderer,
// so it starts with the variable and the sink in place, and it is destroyed first, while both
// still exist.
class OffscreenTest : public ::testing::Test {
 protected:
  OffscreenTest() : renderer(engine::CreateOffscreenRenderer(64, 64)) {}
  // Checks with EXPECT_TRUE because the ASSERT macros need a function that returns void.
  Image Shot() {
    Image out;
    EXPECT_TRUE(renderer->ReadPixels(out));
    return out;
  }
  rendertest::TempAssets assets;
  rendertest::LogCapture logs;
  std::unique_ptr<engine::Renderer> renderer;
};

// [SECTION] Pictures by path

struct PictureCase {
  const char* name;
  enum { Missing, Garbage, Good } file;
  bool exists;
  bool placeholder;
};

TEST_F(OffscreenTest, PicturesLoadByPathOrShowAPlaceholderAndSayItOnce) {
  const PictureCase cases[] = {
      {"missing", PictureCase::Missing, false, true},
      {"not a picture", PictureCase::Garbage, true, true},
      {"a real picture", PictureCase::Good, true, false},
  };
  int n = 0;
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One renderer serves the whole loop and caches by path, so each case needs a path of its own;
    // a repeated one would be answered with the previous case's texture.
    const std::string path = "MonsterImages/" + std::to_string(n++) + "/0";
    if (c.file == PictureCase::Garbage) assets.AddFile(path + ".png", "this is not a PNG file");
    if (c.file == PictureCase::Good) assets.AddPicture(path, rendertest::Gradient(3, 2));
    // Cleared for each case so that the count below belongs to this path alone: two loads, one
    // error.
    logs.entries.clear();

    // The garbage file counts as existing, since this asks whether a file is there and not whether
    // it can be decoded.
    EXPECT_EQ(renderer->TextureExists(path), c.exists);
    EXPECT_TRUE(logs.entries.empty()) << "probing must stay quiet";

    const TextureId id = renderer->LoadTexture(path);
    ASSERT_TRUE(id);
    EXPECT_EQ(renderer->LoadTexture(path), id) << "cached";
    // Asked again after loading, because a placeholder cached under a missing path must not make
    // that path look present.
    EXPECT_EQ(renderer->TextureExists(path), c.exists);
    if (c.placeholder) {
      ASSERT_EQ(logs.entries.size(), 1u) << "one error, however often it is loaded";
      EXPECT_EQ(logs.entries[0].level, LogLevel::Error);
      EXPECT_NE(logs.entries[0].text.find(path), std::string::npos) << logs.entries[0].text;
      EXPECT_EQ(renderer->TextureSize(id), (Vec2{64, 64}));
    } else {
      EXPECT_TRUE(logs.entries.empty());
      EXPECT_EQ(renderer->TextureSize(id), (Vec2{3, 2}));
    }

    renderer->Clear(Color{0, 0, 255, 255});
    // Drawn at its own size, so each picture pixel lands on one screen pixel and can be compared
    // exactly.
    renderer->Draw(At(id, 0, 0, renderer->TextureSize(id).x, renderer->TextureSize(id).y));
    const Image shot = Shot();
    if (c.placeholder) {
      // The samples fit squares of 8 pixels that are magenta where column plus row is even: (8, 8)
      // is square 1 + 1 = 2, magenta, while (63, 48) is square 7 + 6 = 13, black.
      EXPECT_EQ(PixelAt(shot, 0, 0), kMagenta);
      EXPECT_EQ(PixelAt(shot, 8, 0), kBlack);
      EXPECT_EQ(PixelAt(shot, 8, 8), kMagenta);
      EXPECT_EQ(PixelAt(shot, 63, 48), kBlack);
    } else {
      const Image expected = rendertest::Gradient(3, 2);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(shot, x, y), PixelAt(expected, x, y)) << x << "," << y;
      // The first pixel right of the 3-wide picture still shows the blue background.
      EXPECT_EQ(PixelAt(shot, 3, 0), (Rgba{0, 0, 255, 255}));
    }
  }
}

TEST_F(OffscreenTest, ThePlaceholderSurvivesBeingDestroyed) {
  const TextureId a = renderer->LoadTexture("missing/a");
  renderer->DestroyTexture(a);
  const TextureId b = renderer->LoadTexture("missing/b");
  // Both are checked after the destroy call: the old id must stay usable, and a later missing path
  // must still get a full placeholder.
  EXPECT_EQ(renderer->TextureSize(a), (Vec2{64, 64}));
  EXPECT_EQ(renderer->TextureSize(b), (Vec2{64, 64}));
}

TEST_F(OffscreenTest, OldIdsNeverReachANewTexture) {
  const TextureId first = renderer->CreateTexture(rendertest::Solid(4, 4, {255, 0, 0, 255}));
  renderer->DestroyTexture(first);
  const TextureId second = renderer->CreateTexture(rendertest::Solid(5, 5, {0, 255, 0, 255}));
  EXPECT_NE(first, second);
  EXPECT_EQ(renderer->TextureSize(first), (Vec2{0, 0}));
  EXPECT_EQ(renderer->TextureSize(second), (Vec2{5, 5}));
  renderer->Clear(Color::Black());
  renderer->Draw(At(first, 0, 0, 10, 10));  // draws nothing
  // (2, 2) lies inside the 10 x 10 target, so red would mean the old texture was still alive and
  // green that the old id had reached the new one.
  EXPECT_EQ(PixelAt(Shot(), 2, 2), kBlack);

  // An update to another size keeps the id.
  renderer->UpdateTexture(second, rendertest::Solid(7, 3, {0, 0, 255, 255}));
  EXPECT_EQ(renderer->TextureSize(second), (Vec2{7, 3}));
  renderer->Draw(At(second, 0, 0, 7, 3));
  // (6, 2) is the last pixel of the 7 x 3 picture and lies outside the former 5 x 5 size, so it
  // proves the new pixels arrived too.
  EXPECT_EQ(PixelAt(Shot(), 6, 2), (Rgba{0, 0, 255, 255}));
}

TEST_F(OffscreenTest, ARenderedPictureLoadsBackThroughItsPath) {
  // A screenshot saved into the assets comes back as a picture with the same pixels.
  renderer->Clear(Color{10, 20, 30, 255});
  renderer->FillRect({4, 4, 8, 8}, Color{200, 100, 50, 255});
  const Image shot = Shot();
  assets.AddPicture("Shots/one", shot);
  const TextureId id = renderer->LoadTexture("Shots/one");
  renderer->Clear(Color::Black());
  renderer->Draw(At(id, 0, 0, 64, 64));
  // Byte equality holds because the screenshot is opaque and drawn at its own size: neither
  // blending with the black below nor scaling alters a value.
  EXPECT_EQ(Shot().rgba, shot.rgba);
}

TEST(ImagePng, RoundTripsEveryChannelIncludingAlpha) {
  rendertest::TempAssets dir;
  Image image;
  image.width = 16;
  image.height = 4;
  // The 64 pixels carry different values in all four channels, with alpha running from 3 to 255.
  // Colours under a low alpha matter most: the second pixel has red 4 at alpha 7, which would
  // round to 0 if colour were multiplied by alpha on the way.
  for (int i = 0; i < 64; ++i)
    image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 4 + 3)});
  const std::string file = (dir.path() / "alpha.png").string();
  std::string error;
  ASSERT_TRUE(image.SavePng(file, &error)) << error;
  Image back;
  ASSERT_TRUE(Image::LoadPng(file, back, &error)) << error;
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 4);
  EXPECT_EQ(back.rgba, image.rgba);

  EXPECT_FALSE(Image::LoadPng((dir.path() / "none.png").string(), back, &error));
  EXPECT_FALSE(error.empty());
  // An image without pixels must be refused even though the target path can be written.
  EXPECT_FALSE(Image{}.SavePng(file, &error));
}

// [SECTION] Drawing

TEST_F(OffscreenTest, TintFlipRotationAndClipReachThePixels) {
  // A 4 x 2 picture: red left half, green right half.
  Image two = rendertest::Solid(4, 2, {255, 0, 0, 255});
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) {
      std::uint8_t* p = &two.rgba[(y * 4 + x) * 4];
      p[0] = 0, p[1] = 255;
    }
  const TextureId t = renderer->CreateTexture(two);
  const TextureId white = renderer->CreateTexture(rendertest::Solid(2, 2, {255, 255, 255, 255}));

  renderer->Clear(Color::Black());
  // Drawn at twice its size, which puts the colour edge at x = 4; the samples at x = 1 and x = 6
  // keep clear of it.
  DrawTexture d = At(t, 0, 0, 8, 4);
  renderer->Draw(d);
  d.dest.y = 10;
  d.flipX = true;
  renderer->Draw(d);
  // Built afresh so that the mirroring set above does not carry over into the turned copy.
  d = At(t, 20, 20, 8, 4);
  d.angle = 90;  // clockwise on screen about the centre (24, 22): the left half ends up on top
  renderer->Draw(d);
  DrawTexture tinted = At(white, 40, 0, 4, 4);
  tinted.tint = {255, 255, 0, 128};  // yellow at half strength over black
  renderer->Draw(tinted);
  const Image shot = Shot();

  EXPECT_EQ(PixelAt(shot, 1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(shot, 6, 1), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(shot, 1, 11), (Rgba{0, 255, 0, 255})) << "mirrored";
  EXPECT_EQ(PixelAt(shot, 6, 11), (Rgba{255, 0, 0, 255})) << "mirrored";
  // The 8 x 4 box turned about (24, 22) covers x 22 to 26 and y 18 to 26. Hence (23, 19) and (23,
  // 24) fall in its upper and lower halves, while (27, 21) was inside the unturned box, which
  // reached x = 28, and is now outside.
  EXPECT_EQ(PixelAt(shot, 23, 19), (Rgba{255, 0, 0, 255})) << "turned: red above";
  EXPECT_EQ(PixelAt(shot, 23, 24), (Rgba{0, 255, 0, 255})) << "turned: green below";
  EXPECT_EQ(PixelAt(shot, 27, 21), kBlack) << "turned: no longer 8 wide";
  const Rgba y = PixelAt(shot, 41, 1);
  // White times the tint gives 255, and alpha 128 over black leaves 255 * 128 / 255 = 128; the
  // margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(y[0], 128, 2);
  EXPECT_NEAR(y[1], 128, 2);
  EXPECT_EQ(y[2], 0);

  // Clipping keeps drawing inside the rectangle; an empty one lifts it.
  renderer->Clear(Color::Black());
  renderer->SetClip({10, 10, 5, 5});
  renderer->FillRect({0, 0, 64, 64}, Color{255, 255, 255, 255});
  renderer->SetClip({});
  renderer->FillRect({40, 40, 2, 2}, Color{0, 0, 255, 255});
  const Image clipped = Shot();
  // The clip covers 10 to 14 on both axes, so 9 and 15 are the first pixels outside. The blue
  // square at (40, 40) lies beyond it and appears only if the clip was lifted.
  EXPECT_EQ(PixelAt(clipped, 12, 12), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(clipped, 9, 12), kBlack);
  EXPECT_EQ(PixelAt(clipped, 15, 12), kBlack);
  EXPECT_EQ(PixelAt(clipped, 40, 40), (Rgba{0, 0, 255, 255}));
}

TEST(OffscreenRenderer, SameCommandsGiveTheSameBytesOneByOneOrBatched) {
  // Many overlapping, turned, mirrored and tinted quads, once through Draw and once through
  // DrawBatch, each in a fresh renderer.
  auto render = [](bool batched) {
    auto r = engine::CreateOffscreenRenderer(96, 96);
    std::vector<TextureId> textures = {r->CreateTexture(rendertest::Gradient(12, 9)),
                                       r->CreateTexture(rendertest::Solid(5, 5, {250, 250, 250, 140})),
                                       r->CreateTexture(rendertest::Gradient(7, 16))};
    // The fixed seed gives each call of this lambda the same 300 commands. How many numbers a
    // command uses depends on earlier draws, so both modes must share this one loop.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> pos(-10, 90), size(3, 30), angle(-180, 180);
    std::vector<DrawTexture> cmds;
    for (int i = 0; i < 300; ++i) {
      DrawTexture d = At(textures[random() % 3], pos(random), pos(random), size(random), size(random));
      if (random() % 3 == 0) d.angle = angle(random);
      d.flipX = random() % 4 == 0;
      d.flipY = random() % 5 == 0;
      if (random() % 2) d.tint = {static_cast<std::uint8_t>(random()), 200, 100, static_cast<std::uint8_t>(random())};
      // The region ends at 1 + 4 = 5, which still fits the smallest texture, 5 x 5.
      if (random() % 4 == 0) d.source = {1, 1, 4, 4};
      cmds.push_back(d);
    }
    r->Clear(Color{20, 30, 40, 255});
    if (batched) r->DrawBatch(cmds.data(), cmds.size());
    else
      for (const DrawTexture& d : cmds) r->Draw(d);
    Image out;
    r->ReadPixels(out);
    return out;
  };
  const Image one = render(false), batch = render(true), again = render(true);
  // Rules out two empty pictures comparing as equal.
  ASSERT_EQ(one.rgba.size(), 96u * 96u * 4u);
  EXPECT_EQ(one.rgba, batch.rgba);
  EXPECT_EQ(batch.rgba, again.rgba);
  std::size_t background = 0;
  // Counts pixels that still have the background's red and green. There are four bytes per pixel,
  // so size / 8 is half the picture: fewer than 4608 of the 9216 pixels may be left uncovered.
  for (std::size_t i = 0; i < one.rgba.size(); i += 4) background += one.rgba[i] == 20 && one.rgba[i + 1] == 30;
  EXPECT_LT(background, one.rgba.size() / 8) << "the quads were drawn";
}

TEST(OffscreenRenderer, RefusesAnEmptySize) {
  rendertest::LogCapture logs;
  EXPECT_EQ(engine::CreateOffscreenRenderer(0, 10), nullptr);
  // Counts errors only, so messages at other levels do not affect the result.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
}

}  // namespace
