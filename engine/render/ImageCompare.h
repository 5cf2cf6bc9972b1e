// Screenshot comparison for tests: two images match when no more than a given share of their
// pixels differ by more than a per-channel tolerance. A failed comparison against a stored
// picture leaves the actual picture and a diff (differing pixels red over a faded copy of the
// expected one) in an output folder and names both in its message.
//
//   auto r = engine::CompareWithStored(shot, fixtures / "render/scene.png", outputDir, {});
//   EXPECT_TRUE(r.match) << r.message;
//
// With RINGFALL_UPDATE_SCREENSHOTS=1 in the environment the stored picture is (re)written
// from the actual one instead, and the comparison passes: look at the new picture before
// keeping it.
#pragma once

#include <cstddef>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

struct CompareOptions {
  int channelTolerance = 0;      // a channel may differ by this much and still count as equal
  double maxDifferingShare = 0;  // 0..1: the share of pixels allowed to differ beyond that
};

struct CompareResult {
  bool match = false;
  bool sizeMismatch = false;
  std::size_t differingPixels = 0;
  std::size_t totalPixels = 0;
  int largestChannelDelta = 0;
  std::string message;     // what differed, and where the pictures were written
  std::string actualPath;  // written on failure (empty otherwise)
  std::string diffPath;
};

// Compares in memory; writes nothing.
CompareResult CompareImages(const Image& expected, const Image& actual, const CompareOptions& options);

// The differing pixels of `actual` against `expected` in red, the rest a faded copy of
// `expected` (same size images only).
Image MakeDiffImage(const Image& expected, const Image& actual, int channelTolerance);

// Compares `actual` with the PNG at `storedPng`. On failure (a missing stored picture counts)
// writes <name>.actual.png and <name>.diff.png into `outputDir` (made if needed).
CompareResult CompareWithStored(const Image& actual, const std::string& storedPng, const std::string& outputDir,
                                const CompareOptions& options);

}  // namespace engine
