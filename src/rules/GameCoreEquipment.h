// Equipment, extra bonuses and gems.
#pragma once

class GameCoreEquipment {
 public:
  // Adds `changeValue` gems of `gemLevel` to the stock (a positive change creates the stock;
  // a stock that reaches 0 is removed) and saves the gems.
  static void DoChangePlayerGems(int gemLevel, int changeValue);
};
