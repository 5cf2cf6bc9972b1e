// The null renderer must make a run without pictures behave like one with them: real picture
// sizes, missing pictures missing, and text that lays out wider when it is longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/headless/NullRenderer.h"

namespace {

// A folder of made-up pictures used as the assets folder for one test.
class NullRendererTest : public ::testing::Test {
 protected:
  NullRendererTest() {
    dir_ = std::filesystem::temp_directory_path() / ("ringfall-null-renderer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Art");
    WritePngHeader(dir_ / "Art/wide.png", 300, 120);
    WritePngHeader(dir_ / "Art/frame0.png", 64, 64);
    WritePngHeader(dir_ / "Art/frame1.png", 64, 64);
    std::ofstream(dir_ / "Art/notapng.png") << "GIF89a this is not a picture we can read";
    ::setenv("RINGFALL_ASSETS_DIR", dir_.c_str(), 1);
  }
  ~NullRendererTest() override {
    ::unsetenv("RINGFALL_ASSETS_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Only the signature and the header chunk: all the renderer reads.
  static void WritePngHeader(const std::filesystem::path& path, unsigned w, unsigned h) {
    const unsigned char bytes[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                                     static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w),
                                     static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
                                     static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h)};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  std::filesystem::path dir_;
};

TEST_F(NullRendererTest, PicturesHaveTheirRealSizeAndMissingOnesAreMissing) {
  engine::NullRenderer r;
  EXPECT_EQ(r.TextureSize(r.LoadTexture("Art/wide")), (engine::Vec2{300, 120}));
  EXPECT_EQ(r.TextureSize(r.LoadTexture("Art/wide.png")), (engine::Vec2{300, 120}));
  EXPECT_TRUE(r.TextureExists("Art/frame1"));
  // A sequence probed "until one is missing" ends where the files end.
  EXPECT_FALSE(r.TextureExists("Art/frame2"));
  EXPECT_FALSE(r.TextureExists("Art/notapng"));
  // A missing picture still loads, as the drawing renderer's placeholder does.
  const engine::TextureId missing = r.LoadTexture("Art/none");
  EXPECT_TRUE(missing);
  EXPECT_GT(r.TextureSize(missing).x, 0);
  // The same path is one texture.
  EXPECT_EQ(r.LoadTexture("Art/wide"), r.LoadTexture("Art/wide"));
}

TEST_F(NullRendererTest, TextIsMeasuredByLengthLinesAndScript) {
  engine::NullRenderer r;
  const engine::Vec2 shortText = r.MeasureText("Start", 40);
  const engine::Vec2 longText = r.MeasureText("Start the next round", 40);
  EXPECT_GT(shortText.x, 0);
  EXPECT_GT(longText.x, shortText.x);
  EXPECT_EQ(shortText.y, longText.y);
  // A second line adds a line's height and the width is the widest line's.
  const engine::Vec2 twoLines = r.MeasureText("Start\r\nthe next round", 40);
  EXPECT_GT(twoLines.y, shortText.y);
  EXPECT_LT(twoLines.x, longText.x);
  // Ideographs are square: four of them are as wide as four pixel sizes.
  EXPECT_FLOAT_EQ(r.MeasureText("开始游戏", 40).x, 160);
  // A bigger size measures bigger.
  EXPECT_GT(r.MeasureText("Start", 80).x, shortText.x);
  engine::Vec2 rendered;
  EXPECT_TRUE(r.RenderText("Start", 40, &rendered));
  EXPECT_EQ(rendered, shortText);
  EXPECT_FALSE(r.RenderText("", 40, &rendered));
}

}  // namespace
