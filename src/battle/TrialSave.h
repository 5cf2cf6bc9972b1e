// The saved trial run: the only battle state that survives closing the game, so a run of the
// same day can be resumed. Stored as one scrambled JSON text under TrialZhanDouDatasKey.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "battle/ZhanDouDatas.h"

class TrialSave {
 public:
  // Saves `trial` (durable at once); nullptr deletes the saved run. False when the store
  // refused (the error log says why).
  static bool SaveTrialZhanDouDatas(const TrialZhanDouDatas* trial);
  // The saved run, or nullptr when there is none. A damaged value reads as no saved run: it is
  // kept aside in the store, noted in GameDatas::damagedSaveItems and removed from its key.
  static std::unique_ptr<TrialZhanDouDatas> ReadTrialZhanDouDatas();

  // The plain JSON form (before scrambling). Members missing from the text keep the values of
  // a trial started at round 0. False with `error` for text that is not a trial state.
  static std::string ToJson(const TrialZhanDouDatas& trial);
  static std::unique_ptr<TrialZhanDouDatas> FromJson(std::string_view json, std::string* error);
};
