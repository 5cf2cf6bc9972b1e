/*
 * Judges two RGBA images pixel by pixel and, for a stored picture, leaves evidence on disk when
 * they differ. CompareWithStored either rewrites the stored PNG or loads it and hands both images
 * to CompareImages; a failed result then gains the paths of the pictures it saves. ChannelDelta
 * decides what differs both in the count and in MakeDiffImage, so with the same tolerance the red
 * pixels are the counted ones.
 */
#include "engine/render/ImageCompare.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace engine {
namespace {

// Takes the largest single difference, not a sum, and alpha counts like a colour: deltas of 3, 0,
// 7 and 2 give 7.
int ChannelDelta(const std::uint8_t* a, const std::uint8_t* b) {
  int largest = 0;
  for (int c = 0; c < 4; ++c) {
    const int d = std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
    if (d > largest) largest = d;
  }
  return largest;
}

bool WellFormed(const Image& image) {
  // The pixel loops index rgba by the dimensions alone, so the buffer must hold exactly four bytes
  // a pixel. Widening before the multiplication keeps large dimensions from overflowing int.
  return image.width >= 0 && image.height >= 0 &&
         image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

bool UpdateRequested() {
  const char* v = std::getenv("RINGFALL_UPDATE_SCREENSHOTS");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace

CompareResult CompareImages(const Image& expected, const Image& actual, const CompareOptions& options) {
  CompareResult r;
  std::ostringstream msg;
  // A malformed buffer takes this exit too, even when the dimensions agree, so the loop below can
  // use one index for both images.
  if (!WellFormed(expected) || !WellFormed(actual) || expected.width != actual.width ||
      expected.height != actual.height) {
    r.sizeMismatch = true;
    msg << "size differs: expected " << expected.width << "x" << expected.height << ", actual " << actual.width << "x"
        << actual.height;
    r.message = msg.str();
    return r;
  }
  r.totalPixels = static_cast<std::size_t>(actual.width) * static_cast<std::size_t>(actual.height);
  for (std::size_t i = 0; i < r.totalPixels; ++i) {
    const int d = ChannelDelta(&expected.rgba[i * 4], &actual.rgba[i * 4]);
    if (d > r.largestChannelDelta) r.largestChannelDelta = d;
    if (d > options.channelTolerance) ++r.differingPixels;
  }
  // Two empty images have a share of 0 instead of dividing by zero. The limit is inclusive: 5
  // differing pixels of 1000 give 0.005, which passes a limit of 0.005.
  const double share = r.totalPixels ? static_cast<double>(r.differingPixels) / static_cast<double>(r.totalPixels) : 0;
  r.match = share <= options.maxDifferingShare;
  msg << r.differingPixels << " of " << r.totalPixels << " pixels differ by more than " << options.channelTolerance
      << " (share " << share << ", allowed " << options.maxDifferingShare << "; largest channel difference "
      << r.largestChannelDelta << ")";
  r.message = msg.str();
  return r;
}

Image MakeDiffImage(const Image& expected, const Image& actual, int channelTolerance) {
  Image diff;
  if (!WellFormed(expected) || !WellFormed(actual) || expected.width != actual.width ||
      expected.height != actual.height)
    return diff;
  diff.width = actual.width;
  diff.height = actual.height;
  diff.rgba.resize(actual.rgba.size());
  for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
    std::uint8_t* out = &diff.rgba[i];
    if (ChannelDelta(&expected.rgba[i], &actual.rgba[i]) > channelTolerance) {
      out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255;
    } else {
      // A faded grey of the expected picture keeps the red readable and the layout recognisable.
      const int grey = (expected.rgba[i] * 3 + expected.rgba[i + 1] * 6 + expected.rgba[i + 2]) / 10;
      // Maps grey 0..255 to 160..255: black becomes 160 and white stays 255, so the expected
      // picture never gets darker than a light grey.
      const auto v = static_cast<std::uint8_t>(160 + grey * 95 / 255);
      out[0] = out[1] = out[2] = v;
      out[3] = 255;
    }
  }
  return diff;
}

CompareResult CompareWithStored(const Image& actual, const std::string& storedPng, const std::string& outputDir,
                                const CompareOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (UpdateRequested()) {
    fs::create_directories(fs::path(storedPng).parent_path(), ec);
    CompareResult r;
    std::string error;
    // Nothing is compared in this mode; the result only says whether the file was written.
    r.match = actual.SavePng(storedPng, &error);
    r.message = r.match ? "stored picture rewritten: " + storedPng : "could not rewrite " + storedPng + ": " + error;
    return r;
  }

  Image expected;
  std::string loadError;
  CompareResult r;
  if (Image::LoadPng(storedPng, expected, &loadError)) {
    r = CompareImages(expected, actual, options);
  } else {
    r.message = "no stored picture at " + storedPng + " (" + loadError +
                "); run with RINGFALL_UPDATE_SCREENSHOTS=1 to store one";
  }
  // A match returns before any file is written, with both paths still empty.
  if (r.match) return r;

  fs::create_directories(outputDir, ec);
  const std::string stem = fs::path(storedPng).stem().string();
  r.actualPath = (fs::path(outputDir) / (stem + ".actual.png")).string();
  std::string error;
  if (!actual.SavePng(r.actualPath, &error))
    r.message += "; could not write " + r.actualPath + ": " + error;
  else
    r.message += "; actual: " + r.actualPath;
  // The width check covers a stored picture that failed to load: no comparison ran then, so
  // sizeMismatch is still false although there is nothing to diff against.
  if (!r.sizeMismatch && expected.width > 0) {
    r.diffPath = (fs::path(outputDir) / (stem + ".diff.png")).string();
    if (!MakeDiffImage(expected, actual, options.channelTolerance).SavePng(r.diffPath, &error))
      r.message += "; could not write " + r.diffPath + ": " + error;
    else
      r.message += "; diff: " + r.diffPath;
  }
  return r;
}

}  // namespace engine
