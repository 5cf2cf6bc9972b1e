/*
 * Sets up and undoes the process-wide state that render tests lean on, and builds and reads pixels
 * for them. Constructors redirect the assets variable and the log sink, and destructors clear or
 * restore them, so these objects must outlive the code that depends on them. Pictures are
 * row-by-row RGBA bytes, appended in the order the pixel reader expects.
 */
#include "RenderTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace rendertest {

TempAssets::TempAssets() {
  // mkdtemp writes the final name over the X's, so it needs a buffer it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-render-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  path_ = pattern;
  ::setenv("RINGFALL_ASSETS_DIR", path_.c_str(), 1);
}

TempAssets::~TempAssets() {
  ::unsetenv("RINGFALL_ASSETS_DIR");
  std::error_code ec;
  // The error_code form reports failure without throwing; an exception leaving a destructor would
  // end the program.
  std::filesystem::remove_all(path_, ec);
}

void TempAssets::AddPicture(const std::string& resourcePath, const engine::Image& image) const {
  const auto file = path_ / (resourcePath + ".png");
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  // ASSERT_TRUE returns from this helper only; the calling test carries on.
  ASSERT_TRUE(image.SavePng(file.string(), &error)) << error;
}

void TempAssets::AddFile(const std::string& relativePath, const std::string& bytes) const {
  const auto file = path_ / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

LogCapture::LogCapture() {
  // The sink keeps `this`, so the object must stay in place until its destructor runs, and nested
  // captures have to end in reverse order.
  previous_ = engine::SetLogSink([this](engine::LogLevel level, std::string_view text) {
    entries.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { engine::SetLogSink(previous_); }

std::size_t LogCapture::Count(engine::LogLevel level) const {
  std::size_t n = 0;
  for (const Entry& e : entries) n += e.level == level;
  return n;
}

engine::Image Solid(int w, int h, Rgba colour) {
  engine::Image image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
  return image;
}

engine::Image Gradient(int w, int h) {
  engine::Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For w = 3 the reds are 40, 140 and 240; a width of 1 divides by 1 instead of 0.
      const auto r = static_cast<std::uint8_t>(40 + x * 200 / (w > 1 ? w - 1 : 1));
      const auto g = static_cast<std::uint8_t>(40 + y * 200 / (h > 1 ? h - 1 : 1));
      image.rgba.insert(image.rgba.end(), {r, g, 90, 255});
    }
  return image;
}

Rgba PixelAt(const engine::Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

}  // namespace rendertest
