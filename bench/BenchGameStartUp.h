// The game's start-up for a benchmark: no save, no window, a fixed clock and seed.
#pragma once

#include <cstdint>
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

}  // namespace bench
