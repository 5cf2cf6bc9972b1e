// Writes a save in the layout an older edition of the game left behind, so the migration can
// be tested on real old stores instead of on hand-made key lists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class PrefsStore;
}

struct OldSave {
  // The data version the old edition stamped (0 to 4); nullopt writes no version key at all.
  std::optional<int> version = 3;
  // The DeleteSaveVersion the edition hashed its progress keys with. Editions 0 to 2 used
  // an earlier one, so the current game does not find their progress.
  int progressKeysVersion = 2;
  int passGameLevel = -1;
  int equipmentSoul = 0;  // as that edition counted them (fifty times today's scale before 4)
  int playerGold = 0;
  std::map<int, int> achievStates;  // id -> enAchievStatus number
  // Equipment as JSON lines; before edition 5 the whole list is one scrambled text.
  std::vector<std::string> equipmentLines;
  // The first-open time in seconds since 1970; editions 0 and 1 did not record one.
  std::optional<long long> firstOpenTime;
};

// Writes `save` into `store` (inside one transaction). Needs the build settings' codec key.
bool WriteOldSave(engine::PrefsStore& store, const OldSave& save, std::string* error);
