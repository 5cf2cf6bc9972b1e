// Small helpers shared by the render tests: a throw-away assets folder, a log that records what
// was said, and pictures made in code.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace rendertest {

// A fresh folder that engine::AssetsDir() points at while this lives.
class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  const std::filesystem::path& path() const { return path_; }
  // Writes `image` as <path>/<resourcePath>.png (folders made as needed).
  void AddPicture(const std::string& resourcePath, const engine::Image& image) const;
  void AddFile(const std::string& relativePath, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Every message logged while this lives (at any level).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  struct Entry {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<Entry> entries;
  std::size_t Count(engine::LogLevel level) const;

 private:
  engine::LogSink previous_;
};

using Rgba = std::array<std::uint8_t, 4>;

engine::Image Solid(int w, int h, Rgba colour);
// Each pixel's colour from its position: a picture whose every pixel can be told apart.
engine::Image Gradient(int w, int h);
Rgba PixelAt(const engine::Image& image, int x, int y);

}  // namespace rendertest
