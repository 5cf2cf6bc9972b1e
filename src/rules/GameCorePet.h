// The pet's rules: adoption, feeding and food, stars and their extra bonuses, experience from
// won story levels and the 22-hour treasure hunt. Every change saves the pet at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct RolePatData;

class GameCorePet {
 public:
  // True when a pet was adopted and saved; a pet that exists already stays as it is.
  static bool DoGetPat();
  static std::vector<int> RandomPatExtBonus();
  static bool DoPatWeiShi();
  static void DoRecoveryFoodCheck();
  static void DoAddFoodButtonClick();
  static bool DoPatUpStar();
  // True when the cans were paid and the new roll offered (its cover question is open).
  static bool DoRecastPat();
  static void DoAddPatExp(int level);
  static bool DoTanBao(int cans);
  static std::map<int, int> DoLingQuTanBaoJiangLi();
  // Renames the pet after the checks the rename box shows (empty or blank, too long, a blocked
  // word); true when the new name was saved.
  static bool DoChangePatName(const std::string& name);
  // The most characters (code points, as the player sees them) a pet name may have.
  static constexpr int MaxPatNameLength = 10;

  // Values the pet gives in battle, derived from its star and level (2 decimals, half to even).
  static double GetPickupRadius(const RolePatData& pet);
  static double GetBaseHitRateBonus(const RolePatData& pet);
  static double GetBaseHitDamageBonus(const RolePatData& pet);
  static double GetExtHitDamageBonus(const RolePatData& pet);
  static int GetPassLevelExp(int level);
  static int GetUpLevelExp(const RolePatData& pet);

  // The pet screen installs this so the rules can redraw it after a change it did not start
  // (a video reward, a paid re-roll).
  static void SetPetScreenRefresher(std::function<void()> refresh);
};
