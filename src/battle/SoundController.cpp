#include "battle/SoundController.h"

#include <algorithm>

#include "core/GameDatas.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace {

// How long a started sound blocks another of its type.
constexpr double kRepeatWindowSeconds = 0.1;

engine::Task ForgetLater(SoundController* self, enSoundType soundType) {
  // Real time: the pause screen stops the game clock, and its own button sounds must not wait
  // for the battle to resume.
  co_await engine::SecondsRealtime(kRepeatWindowSeconds);
  auto& list = self->playSoundList;
  auto it = std::find(list.begin(), list.end(), soundType);
  if (it != list.end()) list.erase(it);
}

}  // namespace

const std::vector<std::string>& DefaultSoundClipList() {
  static const std::vector<std::string> list = {
      "Sounds/ButtonSound",  "Sounds/MonsterBeAttack", "Sounds/PlayerBeAttack", "Sounds/HuiFu",
      "Sounds/Coin",         "Sounds/FeiJian",         "Sounds/HuiXuanBiao",    "Sounds/PanLongGun",
      "Sounds/PoTian",       "Sounds/BaoZha",          "Sounds/LeiJi",          "Sounds/ZhenDiChui",
      "Sounds/YanYueDao",    "Sounds/SanChaJi",        "Sounds/JingBao",        "Sounds/UpgradeTalent",
      "Sounds/EnhanceSuccess", "Sounds/Vectory",       "Sounds/Fail",           "Sounds/KillBoss",
      "Sounds/MatchEquipment", "Sounds/StartMatchMusic", "Sounds/FreeMusic",    "Sounds/GameMusic",
  };
  return list;
}

void SoundController::Awake() {
  instance_ = this;
  RefreshSoundMusicVolume();
}

void SoundController::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

const std::string* SoundController::Clip(enSoundType soundType) const {
  const auto index = static_cast<std::size_t>(soundType);
  if (index >= soundClipList.size() || soundClipList[index].empty()) return nullptr;
  return &soundClipList[index];
}

void SoundController::PlaySound(enSoundType soundType, bool isCheck) {
  if (isCheck && std::find(playSoundList.begin(), playSoundList.end(), soundType) != playSoundList.end()) return;
  const std::string* clip = Clip(soundType);
  if (!clip) return;
  // A silent source still plays, so the guard below runs the same with sound off.
  audio_.PlaySound(*clip);
  playSoundList.push_back(soundType);
  // An inactive player runs no timers; holding the type back then would silence it for good.
  if (!engine().StartTask(owner(), ForgetLater(this, soundType))) playSoundList.pop_back();
}

void SoundController::OnDisable() {
  // The timers end with the object; what they would have released is released now.
  playSoundList.clear();
}

void SoundController::PlayMusic(enSoundType soundType) {
  const std::string* clip = Clip(soundType);
  if (!clip) {
    audio_.StopMusic();
    return;
  }
  audio_.PlayMusic(*clip, true);
}

void SoundController::StopMusic() { audio_.StopMusic(); }

void SoundController::RefreshSoundMusicVolume() {
  audio_.SetVolume(engine::AudioSource::Sound, GameDatas::settingData.isOpenSound ? 1.0f : 0.0f);
  audio_.SetVolume(engine::AudioSource::Music, GameDatas::settingData.isOpenMusic ? 1.0f : 0.0f);
}
