// The pet's rules: adoption, feeding and food, stars and their extra bonuses, experience from
// won story levels and the 22-hour treasure hunt. Every change saves the pet at once.
#pragma once

#include <functional>
#include <map>
#include <vector>

struct RolePatData;

class GameCorePet {
 public:
  static void DoGetPat();
  static std::vector<int> RandomPatExtBonus();
  static bool DoPatWeiShi();
  static void DoRecoveryFoodCheck();
  static void DoAddFoodButtonClick();
  static bool DoPatUpStar();
  static void DoRecastPat();
  static void DoAddPatExp(int level);
  static bool DoTanBao(int cans);
  static std::map<int, int> DoLingQuTanBaoJiangLi();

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
