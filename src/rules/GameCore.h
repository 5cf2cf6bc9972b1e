// The static rules of the game. Each rule checks its preconditions, shows its own refusal and
// changes nothing when it refuses; on success it changes the profile and saves what changed.
#pragma once

class GameCore {
 public:
  // Adds `changeValue` gems of `gemLevel` to the stock (a positive change creates the stock;
  // a stock that reaches 0 is removed) and saves the gems.
  static void DoChangePlayerGems(int gemLevel, int changeValue);
};
