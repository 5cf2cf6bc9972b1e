// The game's one sound player: 24 clips indexed by enSoundType, short sounds on one source and
// music on the other, switched on and off by the player's settings. Identical sounds started
// within 0.1 s of each other are kept to one (a wave hit by an area skill in one frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class Audio;
}

enum class enSoundType : std::uint8_t {
  ButtonSound,
  MonsterBeAttack,
  PlayerBeAttack,
  HuiFu,
  Coin,
  FeiJian,
  HuiXuanBiao,
  PanLongGun,
  PoTian,
  BaoZha,
  LeiJi,
  ZhenDiChui,
  YanYueDao,
  SanChaJi,
  JingBao,
  UpgradeTalent,
  EnhanceSuccess,
  Vectory,
  Fail,
  KillBoss,
  MatchEquipment,
  StartMatchMusic,
  FreeMusic,
  GameMusic,
};
inline constexpr int kSoundTypeCount = 24;

// "Sounds/<Name>" for each type, in enSoundType order.
const std::vector<std::string>& DefaultSoundClipList();

class SoundController : public engine::Component {
 public:
  explicit SoundController(engine::Audio& audio) : audio_(audio) {}

  // Index = enSoundType value; the scene may replace entries.
  std::vector<std::string> soundClipList = DefaultSoundClipList();
  // Types started within the last 0.1 s (one entry per start).
  std::vector<enSoundType> playSoundList;

  void Awake() override;
  void PlaySound(enSoundType soundType, bool isCheck = true);
  void PlayMusic(enSoundType soundType);
  void StopMusic();
  void RefreshSoundMusicVolume();

  static SoundController* Instance() { return instance_; }
  // An effect from a screen or an arena object; nothing when no sound player exists (tests
  // build screens without one).
  static void Play(enSoundType type) {
    if (instance_) instance_->PlaySound(type, false);
  }
  void OnDestroy() override;
  void OnDisable() override;

 private:
  const std::string* Clip(enSoundType soundType) const;
  engine::Audio& audio_;
  static inline SoundController* instance_ = nullptr;
};
