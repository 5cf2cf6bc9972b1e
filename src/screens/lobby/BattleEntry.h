// The start of each kind of battle, shared by the lobby's screens, the headless runner and the
// tests, so that whichever screen the player starts from, the same rules pay and refuse. Each
// entry hides the lobby when the battle starts and leaves it as it was when it is refused.
#pragma once

#include <functional>

class BattleEntry {
 public:
  BattleEntry() = delete;

  // A story level through the rules (reachable, two stamina paid; short of stamina they open
  // the refill offer); false after showing the refusal. Ids outside the game's levels are
  // refused without a word: no screen offers them.
  static bool StartLevel(int levelId);
  // Today's trial, continued or new; false after showing why it did not start (still locked,
  // or the continued run would begin without hit points).
  static bool StartTrial();
  // Checks the entry through the rules (which show a refusal) and calls startMatchHook; true
  // when the match started.
  static bool StartMatch();
  // Whether the match entry conditions hold, checked without showing refusals or paying.
  static bool CanStartMatch(int stage);

  // The one-time notices at start-up: the save values that were damaged and reset.
  static void ShowStartUpNotices();

  // Pays the match energy and starts the match against the opponent the headless run was
  // given, hiding the lobby when the match starts; empty: no match to offer. (The lobby's match
  // button opens the match screen instead.)
  static inline std::function<void()> startMatchHook;
  // That opponent's match stage, set with the hook.
  static inline int matchStage = 1;

  static void Reset() {
    startMatchHook = nullptr;
    matchStage = 1;
  }
};
