#include "platform/InterfaceManager.h"

#include "core/GameDatas.h"

namespace {
InterfaceManager::VideoShower& Shower() {
  static InterfaceManager::VideoShower shower;
  return shower;
}
}  // namespace

void InterfaceManager::ShowRewardVideoAd(std::function<void()> doUserReward, std::function<void()> doNoUserReward,
                                         std::function<void()> doNoRewardVedioAd) {
  // With nothing installed there is no video to show.
  if (!Shower()) {
    if (doNoRewardVedioAd) doNoRewardVedioAd();
    return;
  }
  Shower()(std::move(doUserReward), std::move(doNoUserReward), std::move(doNoRewardVedioAd));
}

void InterfaceManager::SetVideoShower(VideoShower shower) { Shower() = std::move(shower); }

std::int64_t InterfaceManager::GetStartUpDateTime() { return GameDatas::ElapsedSeconds(); }

void InterfaceManager::Reset() { Shower() = nullptr; }
