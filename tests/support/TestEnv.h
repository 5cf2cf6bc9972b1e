// A clean game for every test: fresh static state, test build settings, a memory store, a
// clock the test drives and a seeded random source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/DateTime.h"

namespace testenv {

// The elapsed-seconds counter the game clock runs on in tests.
inline std::int64_t elapsedSeconds = 0;

// Resets every static holder, installs test build settings and a memory store, starts the
// game clock at `now` and seeds the random source.
void ResetGame(DateTime now = DateTime::FromCivil(2026, 3, 14, 12, 0, 0), std::uint64_t seed = 1);
// Loads the shipped tables into GameDatas (language from settingData); fails the test on a fault.
void LoadShippedTables();
// Advances the game clock.
inline void AdvanceSeconds(std::int64_t s) { elapsedSeconds += s; }

std::filesystem::path SourceAssetsDir();
std::filesystem::path FixturesDir();

// A fresh empty folder under the system's temporary folder, removed when destroyed.
class TempDir {
 public:
  explicit TempDir(const std::string& name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testenv
