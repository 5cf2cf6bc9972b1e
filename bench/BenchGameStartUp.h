// The game's start-up for a benchmark: no save, no window, a fixed clock and seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"

namespace bench {

// The build settings, the texts, a store in memory, a clock and the tables. False with the
// reason.
inline bool StartUpGame(std::string* error) {
  GameDatas::ResetAll();
  if (!BuildSettings::Load(error)) return false;
  Localization_Text::InstallCoreTexts();
  GameDatas::AttachStore(engine::MakeMemoryPrefsStore());
  GameDatas::SetElapsedSecondsSource([] { return std::int64_t{0}; });
  GameDatas::SetServerDateTime(DateTime::FromCivil(2026, 3, 14, 12, 0, 0));
  GameRandom::Seed(7);
  return GameDatas::LoadGameDatas(error);
}

// One game fixture shared by a program's benchmarks: made on first use, after the start-up,
// and ended with Reset before main returns (the game's static tables must still be there when
// it goes). T has a default constructor and error() (empty when it was made whole).
template <typename T>
class SharedFixture {
 public:
  // The fixture, or null with the reason.
  T* Get(std::string* error) {
    if (!tried_) {
      tried_ = true;
      if (StartUpGame(&startUpError_)) fixture_ = std::make_unique<T>();
    }
    if (!fixture_) {
      *error = "start-up: " + startUpError_;
      return nullptr;
    }
    if (!fixture_->error().empty()) {
      *error = fixture_->error();
      return nullptr;
    }
    return fixture_.get();
  }
  void Reset() { fixture_.reset(); }

 private:
  std::unique_ptr<T> fixture_;
  bool tried_ = false;
  std::string startUpError_;
};

}  // namespace bench
