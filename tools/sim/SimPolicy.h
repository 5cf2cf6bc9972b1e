// How the simulated player spends what the battles pay, in the lobby between two battles. It
// acts only through the rules the screens call (GameCore), and only where a screen would let
// it: gems go into the holes a piece's quality opens, enhancing stops at +10, recharging at
// level 5, the pet is adopted after the first won level, hunts only from star 1 and are
// claimed only when their 22 hours are over. Every choice is deterministic for a profile.
//
// Runs on the profile that is loaded in GameDatas (see ProfileVisit in SimCampaign.h).
#pragma once

#include <map>
#include <string>

#include "core/Equipment.h"

namespace sim {

// What one visit did, counted for the battle log and the tests.
struct SpendLog {
  int achievementsClaimed = 0;
  int codexActivated = 0;
  int piecesEquipped = 0;
  int piecesRetrieved = 0;
  int enhances = 0;
  int recharges = 0;
  int gemsMerged = 0;  // merges done (4 gems into 1)
  int gemsInlaid = 0;  // gems sitting in holes after the visit
  int talents = 0;
  bool petAdopted = false;
  bool signedIn = false;
  int petFed = 0;
  int petStarsGained = 0;
  int huntGems = 0;       // gems a claimed hunt brought back
  int huntStartedCans = 0;  // cans sent on a new hunt (0: none started)
  std::string Summary() const;
};

struct SpendOptions {
  // The last try of the coming level was lost: souls left once every worn piece is at +10 go
  // into recharges for the retry.
  bool retrying = false;
};

// The whole visit, in the order a player works through the screens: claim achievements and
// codex entries, equip the best pieces and dismantle the rest, enhance, arrange gems, buy
// talents, look after the pet.
SpendLog SpendRewards(const SpendOptions& options = {});

// [SECTION] The steps (also used by the tests)
void ClaimAchievements(SpendLog& log);
void ActivateCodex(SpendLog& log);
// Wears the best piece of every type and retrieves every other piece that is not locked.
void EquipBestAndRetrieveRest(SpendLog& log);
// Spends souls on the worn piece whose next enhance level is cheapest, until none is affordable.
void EnhanceWorn(SpendLog& log);
void RechargeWorn(SpendLog& log);
// Takes every gem out, merges where that raises what the holes hold, and fills the holes with
// the best gems.
void ArrangeGems(SpendLog& log);
void BuyTalents(SpendLog& log);
void LookAfterPet(SpendLog& log);

// How good a piece is for its slot, whatever its enhance level (a retrieve pays the enhance
// costs back, so a better base always wins): the attack bonus (weapons, jewelry) or hit points
// (armor, shoes) at +0, with its extra bonuses weighed by the share of skills a build uses.
double PieceScore(const Equipment& piece);
// a before b in the order of preference for the same slot.
bool BetterPiece(const Equipment& a, const Equipment& b);

// The holes of the worn pieces (one per quality step).
int WornHoleCount();
// What the holes would hold at best from `gems` (level -> count): the sum of the damage rates
// of the `holes` best gems.
double BestHoleValue(const std::map<int, int>& gems, int holes);

// The worn pieces' totals for the report.
struct GearTotals {
  double attack = 0;  // sum of the attack bonuses
  long hp = 0;        // sum of the hit-point bonuses
  int pieces = 0;
  int gemsInlaid = 0;
  double gemRate = 0;
};
GearTotals WornGearTotals();

}  // namespace sim
