// Text through SDL2_ttf in the game's one face: Latin, Simplified and Traditional Chinese.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlText.h"

namespace {

using engine::Image;
using engine::TextureId;
using engine::Vec2;

// Draws with a real off-screen renderer and reads the pixels back, so it needs an installed font.
// Without one SetUp skips the test and the renderer stays null.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    renderer = engine::CreateOffscreenRenderer(256, 64);
    ASSERT_NE(renderer, nullptr);
  }

  // The text's pixels as drawn white on black, trimmed to its texture's size.
  Image Picture(const std::string& text, int size) {
    Vec2 extent;
    const TextureId id = renderer->RenderText(text, size, &extent);
    // The target keeps the previous picture, so it is blanked before each run is drawn.
    renderer->Clear(engine::Color::Black());
    engine::DrawTexture d;
    d.texture = id;
    // The texture's own size, so that one texture pixel falls on one target pixel. The run must
    // fit the 256 x 64 target, or the copy below would read beyond it.
    d.dest = {0, 0, extent.x, extent.y};
    renderer->Draw(d);
    Image shot;
    renderer->ReadPixels(shot);
    Image out;
    out.width = static_cast<int>(extent.x);
    out.height = static_cast<int>(extent.y);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const auto p = rendertest::PixelAt(shot, x, y);
        out.rgba.insert(out.rgba.end(), p.begin(), p.end());
      }
    return out;
  }

  // Looks at the red byte of each RGBA pixel only, which is enough for white on black; faint edge
  // pixels of 128 or less do not count.
  static int Lit(const Image& image) {
    int n = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) n += image.rgba[i] > 128;
    return n;
  }

  std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(TextTest, MeasuresLatinAndBothChineseScripts) {
  struct Case {
    const char* text;
    // Counted by hand, since the text is UTF-8 and its byte length differs: the four Chinese
    // characters take twelve bytes.
    int characters;
    bool wide;  // CJK characters are about as wide as the size
  };
  const int size = 24;
  for (const Case& c : {Case{"Ring", 4, false}, Case{"环形战场", 4, true}, Case{"環形戰場", 4, true}}) {
    SCOPED_TRACE(c.text);
    const Vec2 m = renderer->MeasureText(c.text, size);
    EXPECT_GE(m.y, size);
    EXPECT_LE(m.y, size * 1.6f);
    const float perCharacter = m.x / c.characters;
    if (c.wide) {
      // At size 24 this allows 20.4 to 27.6 pixels per Chinese character, against 7.2 to 19.2 per
      // Latin letter below; the two ranges do not meet.
      EXPECT_GE(perCharacter, size * 0.85f);
      EXPECT_LE(perCharacter, size * 1.15f);
    } else {
      EXPECT_GE(perCharacter, size * 0.3f);
      EXPECT_LE(perCharacter, size * 0.8f);
    }
    // Twice the size is about twice as wide.
    const Vec2 big = renderer->MeasureText(c.text, size * 2);
    EXPECT_NEAR(big.x / m.x, 2.0f, 0.25f);
  }
  // One run mixes them: as wide as its pieces and the spaces between them.
  const float mixed = renderer->MeasureText("Ring 环形 環形", size).x;
  const float pieces = renderer->MeasureText("Ring", size).x + renderer->MeasureText("环形", size).x +
                      renderer->MeasureText("環形", size).x + 2 * renderer->MeasureText(" ", size).x;
  // Pieces measured apart may round differently from one run, hence the few pixels of slack.
  EXPECT_NEAR(mixed, pieces, 3.0f);
  EXPECT_GE(renderer->LineHeight(size), static_cast<int>(renderer->MeasureText("Ring", size).y));
}

TEST_F(TextTest, EveryScriptHasRealGlyphs) {
  // A face without Chinese draws its empty box for each character: the same picture for any
  // of them, and the same as a private-use character that no font has.
  const Image missing = Picture("\xee\x80\x80", 32);  // U+E000
  const char* characters[] = {"环", "環", "战", "戰", "R"};
  std::vector<Image> seen;
  for (const char* c : characters) {
    SCOPED_TRACE(c);
    const Image p = Picture(c, 32);
    // Rules out a blank picture, which would also differ from the empty box.
    EXPECT_GT(Lit(p), 10);
    EXPECT_NE(p.rgba, missing.rgba);
    // Compared with every earlier character, so a simplified form and its traditional partner must
    // differ as well.
    for (const Image& other : seen) EXPECT_NE(p.rgba, other.rgba);
    seen.push_back(p);
  }
}

TEST_F(TextTest, RenderedRunsAreWhiteCachedAndSizedAsMeasured) {
  Vec2 extent;
  const TextureId a = renderer->RenderText("Gold 金幣 99", 20, &extent);
  ASSERT_TRUE(a);
  EXPECT_EQ(extent, renderer->MeasureText("Gold 金幣 99", 20));
  EXPECT_EQ(renderer->TextureSize(a), extent);
  // The same text and size give back the same texture, and the extent may be left out. The next
  // line shows that the size is part of the key.
  EXPECT_EQ(renderer->RenderText("Gold 金幣 99", 20, nullptr), a);
  EXPECT_NE(renderer->RenderText("Gold 金幣 99", 21, nullptr), a);

  const Image p = Picture("Gold 金幣 99", 20);
  int white = 0, tinted = 0;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    if (p.rgba[i] == 255 && p.rgba[i + 1] == 255 && p.rgba[i + 2] == 255) ++white;
    // Smoothed edges are grey, with equal channels, and so do not count as tinted.
    if (p.rgba[i] != p.rgba[i + 1] || p.rgba[i + 1] != p.rgba[i + 2]) ++tinted;
  }
  EXPECT_GT(white, 20) << "white glyphs";
  EXPECT_EQ(tinted, 0) << "no colour of its own: the caller tints";

  // Several lines: the widest line's width, one line height per extra line.
  const Vec2 one = renderer->MeasureText("Loading", 20);
  // The "\r\n" must count as one break: a second one would add another line height.
  const Vec2 two = renderer->MeasureText("Loading\r\n00:00:07", 20);
  EXPECT_EQ(two.x, std::max(one.x, renderer->MeasureText("00:00:07", 20).x));
  EXPECT_EQ(two.y, one.y + renderer->LineHeight(20));
  Vec2 twoRendered;
  const TextureId lines = renderer->RenderText("Loading\r\n00:00:07", 20, &twoRendered);
  EXPECT_EQ(renderer->TextureSize(lines), two);

  // Nothing to draw: no texture, but a height for layout.
  Vec2 empty;
  EXPECT_FALSE(renderer->RenderText("", 20, &empty));
  EXPECT_EQ(empty.x, 0);
  EXPECT_GT(empty.y, 0);
}

TEST_F(TextTest, TheCacheDropsTheLeastRecentlyUsedRun) {
  engine::sdl::RendererOptions options;
  options.textCacheEntries = 3;
  auto r = engine::sdl::CreateOffscreenRenderer(64, 64, options);
  ASSERT_NE(r, nullptr);
  const TextureId a = r->RenderText("a", 16, nullptr);
  const TextureId b = r->RenderText("b", 16, nullptr);
  const TextureId c = r->RenderText("c", 16, nullptr);
  // Asking again renews a, which leaves the order b, c, a; d then needs a place and b goes.
  EXPECT_EQ(r->RenderText("a", 16, nullptr), a);  // now b is the oldest
  const TextureId d = r->RenderText("d", 16, nullptr);
  EXPECT_EQ(r->TextureSize(b), (Vec2{0, 0})) << "b was dropped";
  for (TextureId kept : {a, c, d}) EXPECT_GT(r->TextureSize(kept).x, 0);
  // By last request c is now the oldest, so it makes room for b. That keeps d cached, as the check
  // on the destroyed run needs.
  const TextureId b2 = r->RenderText("b", 16, nullptr);
  EXPECT_TRUE(b2);
  EXPECT_NE(b2, b);

  // A run its user destroyed is rendered again rather than handed back dead.
  r->DestroyTexture(d);
  const TextureId d2 = r->RenderText("d", 16, nullptr);
  EXPECT_GT(r->TextureSize(d2).x, 0);
}

TEST(FontSearch, TheEnvironmentOverridesAndAMissingOverrideFallsBack) {
  const std::string usual = engine::sdl::FindFontFile();
  if (usual.empty()) GTEST_SKIP() << "no CJK font installed";
  rendertest::TempAssets dir;
  const auto link = dir.path() / "my-font.ttc";
  // The link leads to the usual font under another path, so the returned path tells whether the
  // override was taken.
  std::filesystem::create_symlink(usual, link);
  // The environment belongs to the whole process, so the variable must go however the test ends, a
  // failed ASSERT included. Declared after dir, it is unset before the folder is removed.
  struct Unset {
    ~Unset() { ::unsetenv("RINGFALL_FONT"); }
  } unsetLater;

  ::setenv("RINGFALL_FONT", link.c_str(), 1);
  EXPECT_EQ(engine::sdl::FindFontFile(), link.string());
  {
    rendertest::LogCapture logs;
    ::setenv("RINGFALL_FONT", (dir.path() / "nothing.ttc").c_str(), 1);
    std::vector<std::string> tried;
    EXPECT_EQ(engine::sdl::FindFontFile(&tried), usual);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 1u);
    ASSERT_FALSE(tried.empty());
    // The override is tried first, before the usual places.
    EXPECT_EQ(tried.front(), (dir.path() / "nothing.ttc").string());
  }
}

TEST(FontSearch, WithoutAFontTextIsEstimatedAndSaidOnce) {
  // Set up before the rasterizer, so that a message from its constructor would be counted too.
  rendertest::LogCapture logs;
  engine::sdl::TextRasterizer text("");
  EXPECT_FALSE(text.Available());
  const Vec2 m = text.Measure("Ring", 20);
  EXPECT_GT(m.x, 0);
  EXPECT_GT(m.y, 0);
  EXPECT_EQ(text.Render("Ring", 20), nullptr);
  // A second size must not repeat the error: one message covers the constructor and all calls.
  text.Measure("Ring", 30);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
