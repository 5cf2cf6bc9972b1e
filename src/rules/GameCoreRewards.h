// What pays and paces the game: battle rewards, the stamina and match-energy refills on the
// game's clock, talents, the open chapter, the daily sign-in and the trial's helpers.
#pragma once

#include <functional>
#include <string>

class GameCoreRewards {
 public:
  // Today's stamp on the game's clock, "yyyy/MM/dd"; the day turns at 00:00 of that clock.
  static std::string GetDateTimeId();
  // The highest open chapter, 0 to 4.
  static int GetUnlockChapterId();

  // Checks and pays the stamina of a story level; true when it may start.
  static bool DoStartGameLevel(int levelId);
  // Applies the stamina refill; the countdown to the next point, or "" when full.
  static std::string DoRecoveryTiLi();
  // Checks a match stage's entry conditions and, unless `isCheck`, pays one match energy.
  static bool DoStartMatch(int stage, bool isCheck);
  static std::string DoRecoveryMatchShengYuCiShu();
  // One match energy for a watched video, never past the cap; true when it was added and saved.
  static bool DoAddMatchShengYuCiShu();

  static int GetMatchReward(int matchStage, bool isVectory);
  // Decides the running match's result, pays and saves the souls, and draws a codex part on
  // a fully cleared stage (-1 when none). Returns the souls paid.
  static int DoMatchOverRewards(bool& isVictory, int& tuJianBuWeiId);

  static bool DoUpgradeTalent();
  // Cans for a place in the daily ranking; 0 for a place no row covers.
  static int GetRankReward(int mingCi);
  // Whether yesterday's place `yr` of the day `yd` ("yyyy/MM/dd") may still be paid: a pet to
  // pay, a place that earns cans, and a day later than the one last claimed. Later, not merely
  // different: a replayed older reply must not pay a day a second time.
  static bool CanClaimRankReward(int yr, const std::string& yd);
  // Pays the place's cans to the pet and stores `yd` as claimed, both or neither; true with
  // the success prompt when both were saved, else false with the player told (or, when the
  // claim is no longer open, nothing shown).
  static bool DoClaimRankReward(int yr, const std::string& yd);
  // The daily sign-in of the pet screen: 30 cans, 60 after a watched video, once per day.
  static bool DoQianDao(bool isAd);

  static int GetTrialRewardGemLevel(int roundId);
  static int GetTrialStartRound();
  static int GetTrialRoundSmallBossCount(int roundId);

  // Seams to screens that call back into these rules; empty until each screen installs it.
  static inline std::function<void()> openAddTiLiOfferHook;         // lobby: the stamina offer
  static inline std::function<void()> showAdToAddCiShuHook;         // match screen: video for energy
  static inline std::function<void()> showChangeNickNamePanelHook;  // match screen: nickname box
};
