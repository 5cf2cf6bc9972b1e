// Screenshot comparison: tolerance per channel, the share of pixels allowed to differ, and the
// pictures left behind when a comparison fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/ImageCompare.h"

namespace {

using engine::CompareOptions;
using engine::Image;
using rendertest::PixelAt;
using rendertest::Rgba;

// 10 x 10 grey with some pixels nudged.
Image Nudged(std::vector<std::pair<int, int>> pixels, int by) {
  Image image = rendertest::Solid(10, 10, {100, 100, 100, 255});
  // Offset of the green byte at four bytes per pixel: (3, 4) gives (4 * 10 + 3) * 4 + 1 = 173. The
  // factor 10 is the width set above, so the two must change together, and `by` has to keep 100 +
  // by within 0 to 255 or the cast wraps.
  for (auto [x, y] : pixels) image.rgba[(y * 10 + x) * 4 + 1] = static_cast<std::uint8_t>(100 + by);
  return image;
}

TEST(CompareImages, ToleranceAndShare) {
  struct Case {
    const char* name;
    Image actual;
    CompareOptions options;
    bool match;
    std::size_t differing;
  };
  const Image expected = Nudged({}, 0);
  // The options read {tolerance, share}. Both limits are inclusive: a step of 1 passes a tolerance
  // of 1, and 2 of 100 pixels pass a share of 0.02. Pixels within tolerance are not counted, while
  // those excused by the share still are, hence a match with 2 differing.
  const std::vector<Case> cases = {
      {"identical", Nudged({}, 0), {}, true, 0},
      {"off by one, exact wanted", Nudged({{3, 4}}, 1), {}, false, 1},
      {"off by one within tolerance", Nudged({{3, 4}}, 1), {1, 0}, true, 0},
      {"off by two beyond tolerance", Nudged({{3, 4}}, 2), {1, 0}, false, 1},
      {"two of a hundred allowed", Nudged({{0, 0}, {9, 9}}, 50), {0, 0.02}, true, 2},
      {"two of a hundred, one allowed", Nudged({{0, 0}, {9, 9}}, 50), {0, 0.01}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::CompareResult r = engine::CompareImages(expected, c.actual, c.options);
    EXPECT_EQ(r.match, c.match) << r.message;
    EXPECT_EQ(r.differingPixels, c.differing);
    EXPECT_EQ(r.totalPixels, 100u);
    EXPECT_FALSE(r.sizeMismatch);
  }
  const Image shorter = rendertest::Solid(10, 9, {100, 100, 100, 255});
  // A share of 1 would let all 100 pixels differ, so the size alone decides this result.
  const engine::CompareResult sized = engine::CompareImages(expected, shorter, {0, 1});
  EXPECT_FALSE(sized.match) << "no share of differing pixels excuses another size";
  EXPECT_TRUE(sized.sizeMismatch);
}

class StoredCompareTest : public ::testing::Test {
 protected:
  // The variable belongs to the whole process; left set, it would make a later comparison with a
  // missing picture pass.
  void TearDown() override { ::unsetenv("RINGFALL_UPDATE_SCREENSHOTS"); }
  std::string Stored() const { return (dir.path() / "stored" / "scene.png").string(); }
  std::string Output() const { return (dir.path() / "out").string(); }
  rendertest::TempAssets dir;
};

TEST_F(StoredCompareTest, AFailureLeavesTheActualPictureAndARedDiff) {
  ASSERT_TRUE(std::filesystem::create_directories(dir.path() / "stored"));
  ASSERT_TRUE(Nudged({}, 0).SavePng(Stored()));
  const Image actual = Nudged({{2, 7}}, 30);
  const engine::CompareResult r = engine::CompareWithStored(actual, Stored(), Output(), {});
  ASSERT_FALSE(r.match);
  EXPECT_NE(r.message.find(r.actualPath), std::string::npos) << "says where: " << r.message;
  EXPECT_NE(r.message.find(r.diffPath), std::string::npos) << "says where: " << r.message;

  Image written, diff;
  ASSERT_TRUE(Image::LoadPng(r.actualPath, written));
  EXPECT_EQ(written.rgba, actual.rgba);
  ASSERT_TRUE(Image::LoadPng(r.diffPath, diff));
  EXPECT_EQ(PixelAt(diff, 2, 7), (Rgba{255, 0, 0, 255}));
  // (2, 6) touches the changed pixel, so a mark that spills onto that neighbour is caught: red 255
  // against green 0 fails the check.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{2, 6}, std::pair{9, 9}}) {
    const Rgba p = PixelAt(diff, x, y);
    EXPECT_EQ(p[0], p[1]) << "matching pixels are grey";
  }

  // A match writes nothing.
  std::filesystem::remove_all(Output());
  // With the folder from the failure removed, its absence afterwards shows that this call made
  // none.
  EXPECT_TRUE(engine::CompareWithStored(Nudged({}, 0), Stored(), Output(), {}).match);
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(StoredCompareTest, AMissingStoredPictureFailsUntilItIsWritten) {
  const Image actual = Nudged({{1, 1}}, 9);
  const engine::CompareResult missing = engine::CompareWithStored(actual, Stored(), Output(), {});
  EXPECT_FALSE(missing.match);
  EXPECT_NE(missing.message.find("RINGFALL_UPDATE_SCREENSHOTS"), std::string::npos) << missing.message;
  EXPECT_TRUE(std::filesystem::exists(missing.actualPath));

  ::setenv("RINGFALL_UPDATE_SCREENSHOTS", "1", 1);
  // Nothing in this test has made the "stored" folder, so the update run must create it as well as
  // the file.
  EXPECT_TRUE(engine::CompareWithStored(actual, Stored(), Output(), {}).match);
  ::unsetenv("RINGFALL_UPDATE_SCREENSHOTS");
  Image stored;
  ASSERT_TRUE(Image::LoadPng(Stored(), stored));
  EXPECT_EQ(stored.rgba, actual.rgba);
  // With the variable cleared again, this is an ordinary comparison against the file just written.
  EXPECT_TRUE(engine::CompareWithStored(actual, Stored(), Output(), {}).match);
}

}  // namespace
