// One simulated player: a fresh profile that plays the story levels in order with the battle
// bot, visits the lobby between two battles to spend what it won (SimPolicy), retries a lost
// level and lives by the clock of a player who plays an hour every evening (SimClock). Every
// battle is the real game: the headless autoplay of the runtime on the profile's own folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/DateTime.h"
#include "sim/SimClock.h"
#include "sim/SimPolicy.h"
#include "sim/SimReport.h"

namespace sim {

struct CampaignOptions {
  int profile = 0;       // the worker's number, carried into the records
  int lastLevel = 100;   // as the player numbers levels; play always starts at level 1
  int maxBattles = 0;    // the profile stops after this many battles; 0: no limit
  // A level takes four to ten minutes of battle. One still running after this long has a
  // fault (a bot that cannot reach what is left of a round keeps the clock running without
  // standing still); it counts as a lost try, not as hours of the player's evening. Three in
  // a row stop the profile.
  double maxBattleSeconds = 1800;
  std::uint64_t seed = 1;
  std::filesystem::path profileDir;  // the profile's data folder (a fresh one is made here)
  DateTime firstSession = DateTime::FromCivil(2026, 1, 5, 20, 0, 0);
  PlayHabits habits;
};

struct CampaignResult {
  int battles = 0;
  int highestWon = 0;  // the highest level won, as the player numbers it (0: none)
  bool capped = false;  // stopped by maxBattles before the last level was won
  int faults = 0;       // battles the runtime could not finish (counted as lost tries)
  std::string fault;    // why the profile stopped early, when it did
  int days = 0;
};

// Told after every battle with its record and what the lobby visit before it did.
using BattleSink = std::function<void(const BattleRecord&, const SpendLog&)>;

CampaignResult RunCampaign(const CampaignOptions& options, const BattleSink& sink);

// A seed for battle `n` of a profile seeded with `seed` (splitmix64 of the pair).
std::uint64_t BattleSeed(std::uint64_t seed, int n);

// The profile of the data folder loaded into GameDatas for a lobby visit at `now`, closed
// again (GameDatas reset) when the visit ends. RINGFALL_DATA_DIR names the folder.
class ProfileVisit {
 public:
  explicit ProfileVisit(DateTime now);
  ~ProfileVisit();
  ProfileVisit(const ProfileVisit&) = delete;
  ProfileVisit& operator=(const ProfileVisit&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

}  // namespace sim
