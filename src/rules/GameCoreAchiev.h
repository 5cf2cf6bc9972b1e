// Achievements and the codex.
#pragma once

class GameCoreAchiev {
 public:
  // Claims a reached achievement: pays its rewards and marks it finished, in one store
  // transaction. True only when it paid and the store kept it; an achievement that is not
  // reached (unknown, not yet reached or already claimed) is refused, and a claim the store
  // refuses is put back, still reached and unpaid.
  static bool DoFinishAchiev(int achievId);
  // Marks the first match achievement in table order reached (end of every match).
  static void DoReachMatchAchiev();
  // A story level won for the first time: reaches the level and chapter achievements it
  // completes. Call before passGameLevel is raised to `levelId`.
  static void DoReachPassLevelAchiev(int levelId);
  // Free skill refreshes every new battle starts with: the claimed achievements' share.
  static int GetInitFreeRefreshCount();

  // The codex part drop after a won fight; the part id, or -1 when nothing drops.
  static int DoGetTuJianBuWei();
  // Activates codex entry `tuJianId` once its four parts are collected; false (with the
  // refusal shown) otherwise.
  static bool DoJiHuoTuJian(int tuJianId);

  // The lobby's red dots of these two collections: some achievement waits to be claimed; some
  // entry of the skill table has its four parts and is not activated yet.
  static bool HasAchievToClaim();
  static bool HasTuJianToJiHuo();
};
