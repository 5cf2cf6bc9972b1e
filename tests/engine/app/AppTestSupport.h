// Small helpers shared by the app, audio and input tests: a captured log and a temporary
// folder. The engine's tests link the engine alone, not the game's test support.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace apptest {

// Collects warnings and errors while alive; the previous sink comes back after.
class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::SetLogSink([this](engine::LogLevel level, std::string_view m) {
      if (level >= engine::LogLevel::Warning) lines.emplace_back(m);
    });
  }
  ~LogCapture() { engine::SetLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::size_t Count(std::string_view needle) const {
    std::size_t n = 0;
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> lines;

 private:
  engine::LogSink previous_;
};

class TempDir {
 public:
  explicit TempDir(const std::string& name) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("ringfall-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points engine::AssetsDir() at `dir` while alive.
class AssetsOverride {
 public:
  explicit AssetsOverride(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("RINGFALL_ASSETS_DIR")) previous_ = old, had_ = true;
    ::setenv("RINGFALL_ASSETS_DIR", dir.c_str(), 1);
  }
  ~AssetsOverride() {
    if (had_)
      ::setenv("RINGFALL_ASSETS_DIR", previous_.c_str(), 1);
    else
      ::unsetenv("RINGFALL_ASSETS_DIR");
  }
  AssetsOverride(const AssetsOverride&) = delete;
  AssetsOverride& operator=(const AssetsOverride&) = delete;

 private:
  std::string previous_;
  bool had_ = false;
};

}  // namespace apptest
