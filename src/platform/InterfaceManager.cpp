#include "platform/InterfaceManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/GameDatas.h"

namespace {

InterfaceManager::VideoShower& Shower() {
  static InterfaceManager::VideoShower shower;
  return shower;
}

// Each request gets a number; only the newest may still be answered, and only once. A video
// screen that answers after it was replaced or already answered changes nothing.
std::uint64_t& CurrentRequest() {
  static std::uint64_t request = 0;
  return request;
}

// RINGFALL_NO_VIDEO=1 makes every request find no video (a desktop without the sponsor card,
// or a run that checks the "no video" path by hand).
bool NoVideoSetting() {
  const char* v = std::getenv("RINGFALL_NO_VIDEO");
  return v && std::strcmp(v, "1") == 0;
}

std::function<void()> AnswerOnce(std::uint64_t request, std::shared_ptr<bool> answered, std::function<void()> answer) {
  return [request, answered = std::move(answered), answer = std::move(answer)] {
    if (*answered || request != CurrentRequest()) return;
    *answered = true;
    if (answer) answer();
  };
}

}  // namespace

void InterfaceManager::ShowRewardVideoAd(std::function<void()> doUserReward, std::function<void()> doNoUserReward,
                                         std::function<void()> doNoRewardVedioAd) {
  const std::uint64_t request = ++CurrentRequest();
  // With nothing installed there is no video to show.
  if (!Shower() || NoVideoSetting()) {
    if (doNoRewardVedioAd) doNoRewardVedioAd();
    return;
  }
  auto answered = std::make_shared<bool>(false);
  // The shower may be replaced from inside an answer; call a copy.
  VideoShower shower = Shower();
  shower(AnswerOnce(request, answered, std::move(doUserReward)), AnswerOnce(request, answered, std::move(doNoUserReward)),
         AnswerOnce(request, answered, std::move(doNoRewardVedioAd)));
}

void InterfaceManager::SetVideoShower(VideoShower shower) { Shower() = std::move(shower); }

std::int64_t InterfaceManager::GetStartUpDateTime() { return GameDatas::ElapsedSeconds(); }

void InterfaceManager::Reset() {
  Shower() = nullptr;
  ++CurrentRequest();  // answers still owed to an earlier test or scene go nowhere
}

void InterfaceManager::DoAntiAddiction(std::function<void()> doAntiAddictionSuccess) {
  if (doAntiAddictionSuccess) doAntiAddictionSuccess();
}
