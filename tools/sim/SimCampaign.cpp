/*
 * Plays one simulated player through the levels by alternating a lobby visit with a headless
 * battle until the last level is won, the battle limit is reached or a fault ends the run. Visit
 * and battle share the profile folder, named in an environment variable, while PlayerClock carries
 * the time from one to the other. What a battle record needs from the lobby is copied into
 * LobbyState, because closing the visit resets GameDatas. The record then goes to the sink with
 * the visit's spending.
 */
#include "sim/SimCampaign.h"

#include <cstdlib>
#include <optional>

#include "battle/GameManager.h"
#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameRandom.h"
#include "localization/Localization_Text.h"
#include "platform/app/GameRuntime.h"
#include "platform/app/Seams.h"
#include "rules/GameCore.h"

namespace sim {

namespace {

// Battles in a row the runtime could not finish before the profile gives up.
constexpr int kMaxFaultsInARow = 3;

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset variable
    // leaves old_ empty, so the destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }

 private:
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// What the lobby visit before a battle saw once it was done.
struct LobbyState {
  int stamina = 0;
  DateTime staminaTick;
  GearTotals gear;
  int talent = 0;
  int petStar = -1;
  SpendLog spent;
};

}  // namespace

// The seed is mixed before n is folded in: a plain xor would give seed 1, battle 2 and seed 2,
// battle 1 the same value, 3. For one seed, different n always give different results.
std::uint64_t BattleSeed(std::uint64_t seed, int n) { return SplitMix(SplitMix(seed) ^ static_cast<std::uint64_t>(n)); }

ProfileVisit::ProfileVisit(DateTime now) {
  GameDatas::ResetAll();
  ringfall::ResetSeams();
  // The platform's elapsed counter stands still: the visit happens at `now`.
  GameDatas::SetElapsedSecondsSource([] { return std::int64_t{0}; });
  std::string error;
  if (!BuildSettings::Load(&error)) {
    // ok() only tests for an empty text, so a failure without a message needs one here.
    error_ = error.empty() ? "the build settings could not be read" : error;
    return;
  }
  Localization_Text::InstallCoreTexts();
  if (!GameDatas::OpenPlayerStore(&error)) {
    error_ = error.empty() ? "the player's store could not be opened" : error;
    return;
  }
  GameDatas::SetServerDateTime(now);
  if (!GameDatas::LoadGameDatas(&error)) {
    error_ = error.empty() ? "the tables could not be loaded" : error;
    return;
  }
  GameDatas::ReadPlayerDatas();
}

// Also runs after a failed load, since the constructor returns early instead of throwing.
ProfileVisit::~ProfileVisit() {
  ringfall::ResetSeams();
  GameDatas::ResetAll();
}

CampaignResult RunCampaign(const CampaignOptions& options, const BattleSink& sink) {
  CampaignResult result;
  std::error_code ec;
  // Whatever the folder held is deleted, so it must not name a profile worth keeping.
  std::filesystem::remove_all(options.profileDir, ec);
  std::filesystem::create_directories(options.profileDir, ec);
  if (ec) {
    result.fault = "cannot make the profile folder " + options.profileDir.string() + ": " + ec.message();
    return result;
  }
  ScopedEnv dataDir("RINGFALL_DATA_DIR", options.profileDir.string());
  PlayerClock clock(options.firstSession, options.habits);
  ScopedEnv pinnedNow("RINGFALL_NOW", clock.Now().ToStoredText());

  int level = 1;
  int attempt = 0;  // tries already spent on `level`
  int faultsInARow = 0;
  while (level <= options.lastLevel) {
    if (options.maxBattles > 0 && result.battles >= options.maxBattles) {
      result.capped = true;
      break;
    }
    if (!clock.InSession()) clock.NextSession();

    // The lobby: spend, then see whether there is stamina for a level.
    LobbyState lobby;
    {
      ProfileVisit visit(clock.Now());
      if (!visit.ok()) {
        result.fault = visit.error();
        break;
      }
      // Visits use negative numbers and battles positive ones, so their seeds never meet: after 5
      // battles the visit takes -6 and the next battle 6.
      GameRandom::Seed(BattleSeed(options.seed, -1 - result.battles));
      GameCore::DoRecoveryTiLi();
      SpendOptions spend;
      spend.retrying = attempt > 0;
      lobby.spent = SpendRewards(spend);
      lobby.stamina = GameDatas::roleEnCryptData.playerTiLi();
      lobby.staminaTick = GameDatas::lastRecoveryTiLiDateTime;
      lobby.gear = WornGearTotals();
      lobby.talent = GameDatas::roleEnCryptData.playerTalentLevel();
      lobby.petStar = GameDatas::rolePatData ? GameDatas::rolePatData->patStar() : -1;
    }
    clock.Advance(options.habits.lobbySeconds);
    if (lobby.stamina < GameDatas::CostTiLiPerGame) {
      // No video for stamina: the player waits for the refill if it comes this session.
      const double wait =
          SecondsUntilStamina(lobby.stamina, GameDatas::CostTiLiPerGame, lobby.staminaTick, clock.Now());
      // One point short with the last tick 600 s ago gives a wait of 3000 s, plus one second to be
      // past the tick. If the session ends first, the player returns the next evening. Either way
      // the loop goes back through the lobby, and no battle or attempt is counted.
      if (!clock.WaitUntil(clock.Now().AddSeconds(wait + 1))) clock.NextSession();
      continue;
    }

    BattleRecord record;
    record.profile = options.profile;
    record.battle = result.battles + 1;
    record.level = level;
    record.attempt = attempt + 1;
    record.seed = BattleSeed(options.seed, record.battle);
    record.date = clock.Now().ToStoredText();
    record.day = clock.Day();
    record.gearAttack = lobby.gear.attack;
    record.gearHp = lobby.gear.hp;
    record.maxHp = GameDatas::InitPlayerHp + lobby.gear.hp;
    record.gemsInlaid = lobby.gear.gemsInlaid;
    record.talentLevel = lobby.talent;
    record.petStar = lobby.petStar;

    pinnedNow.Set(record.date);
    ringfall::AutoplayOptions play;
    play.mode = "level";
    play.level = level;
    play.seed = record.seed;
    play.progress = false;
    play.maxBattleSeconds = options.maxBattleSeconds;
    // Starts at the present time, so a battle that shows no frame leaves the clock where it is.
    DateTime lastSeen = clock.Now();
    play.onFrame = [&lastSeen](GameManager&) {
      lastSeen = GameDatas::GetDateTimeNow();
      return true;
    };
    const ringfall::AutoplayResult r = ringfall::RunAutoplay(play);
    // Counted before the outcome is looked at, so lost and unfinished battles also use up
    // maxBattles and move the next seed on.
    ++result.battles;
    clock.MoveTo(lastSeen);
    if (r.exitCode == ringfall::kExitRefused) {
      // The rules refused a level the lobby thought open: the campaign cannot go on.
      result.fault = "level " + std::to_string(level) + " refused: " + r.message;
      break;
    }
    // A lost battle is still a finished one: it clears the run of faults, and only a win is told
    // apart below.
    const bool finished = r.exitCode == ringfall::kExitDone && r.finished;
    if (finished) {
      faultsInARow = 0;
    } else {
      ++result.faults;
      ++faultsInARow;
      record.fault = r.message.empty() ? "the battle did not finish" : r.message;
    }
    record.won = finished && r.result == "win";
    record.rounds = r.rounds;
    record.hp = r.hp;
    record.battleSeconds = r.battleSeconds;
    // Called before the fault limit is checked, so the battle that stops the profile is reported
    // too.
    if (sink) sink(record, lobby.spent);
    if (faultsInARow >= kMaxFaultsInARow) {
      // The same profile meets the same fault again: retrying only burns the evenings.
      result.fault = "level " + std::to_string(level) + ": " + record.fault;
      break;
    }
    if (record.won) {
      result.highestWon = level;
      ++level;
      attempt = 0;
    } else {
      // A count above zero makes the next lobby visit a retry, which allows recharging worn
      // pieces.
      ++attempt;
    }
  }
  result.days = clock.Day();
  return result;
}

}  // namespace sim
