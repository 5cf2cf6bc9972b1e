// Where the lobby's buttons lead. Each screen installs its opener here when it is built and
// clears it when it is destroyed, so the lobby, the start screens' "Feed" and the tutorial can
// open a screen without holding it, and a screen that is not built (or not yet written) leaves
// its button refusing quietly instead of reaching a dead object.
#pragma once

#include <functional>

struct LobbyNavigation {
  static inline std::function<void()> openPet;           // the pet screen
  static inline std::function<void()> openTalent;        // the talent screen
  static inline std::function<void()> openCodex;         // the codex screen
  static inline std::function<void()> openAchievements;  // the achievement screen
  static inline std::function<void()> openTrial;         // the trial screen
  static inline std::function<void(int levelId)> openStartLevel;  // a level's start screen
  // Screens a later step builds; until then their buttons say they are coming.
  static inline std::function<void()> openEquipment;
  static inline std::function<void()> openMatch;
  static inline std::function<void()> openRanking;
  // The country choice (opened by the match screen and the ranking's own row), and the match
  // screen's way back to the lobby (the country choice cancelled with no country chosen).
  static inline std::function<void()> openCountry;
  static inline std::function<void()> leaveMatch;

  static void Reset() {
    openPet = nullptr;
    openTalent = nullptr;
    openCodex = nullptr;
    openAchievements = nullptr;
    openTrial = nullptr;
    openStartLevel = nullptr;
    openEquipment = nullptr;
    openMatch = nullptr;
    openRanking = nullptr;
    openCountry = nullptr;
    leaveMatch = nullptr;
  }
};
