// The game's door to the platform: age-verification compliance, the rewarded video, native
// dialogs and the elapsed-time counter. On the desktop the compliance succeeds at once and the
// rewarded video is a sponsor card the player watches to the end or closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class InterfaceManager {
 public:
  // The store platform's age-verification compliance. A desktop build has no store SDK:
  // the compliance succeeds at once (the SDK's "no check needed" answer).
  static void DoAntiAddiction(std::function<void()> doAntiAddictionSuccess);
  // The three outcomes of a rewarded video; exactly one is called, on the main thread.
  static void ShowRewardVideoAd(std::function<void()> doUserReward, std::function<void()> doNoUserReward,
                                std::function<void()> doNoRewardVedioAd);
  // How the video is shown: the game installs the sponsor card; tests install their own.
  using VideoShower = std::function<void(std::function<void()> rewarded, std::function<void()> notWatched,
                                         std::function<void()> noVideo)>;
  static void SetVideoShower(VideoShower shower);
  // Whole seconds of the platform's elapsed counter (monotonic; headless runs follow the
  // simulated clock).
  static std::int64_t GetStartUpDateTime();
  static void Reset();
};
