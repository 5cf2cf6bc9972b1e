// The projectile classes of skills 10 to 19. Each keeps everything the shared projectile does and
// adds its own look and sound; the falling thunder (12), the ground hammer (13), the chain
// lightning (14), the crescent glaive (15), the frost flute (16) and the trident (17) also change
// how they fight.
//
// "On start" work (facing, sounds) happens in Start(): the first frame after the volley made the
// projectile and SetData chose its direction. Pieces a projectile carries besides its own picture
// (bursts, shock waves, the lightning arc, the trident) are made in Awake, when the class is added
// to the projectile's object.
//
// The projectile's own picture is the one the screen watches ("left the view" reaches the
// components beside it and destroys the projectile), so a class that hides it makes it
// transparent rather than switching it off.
//
// A strike, a chain or a drop is one per projectile: the projectile lands on its monster and hits
// it at once, and the monsters it then touches (the one it stands on among them) would each start
// another strike on the same spot. Contacts while one runs are taken as already answered.
#pragma once

#include <vector>

#include "battle/PreSkillBaseItem.h"
#include "battle/SoundController.h"
#include "battle/skills/SkillsFirstHalf.h"

namespace engine {
class SpriteRenderer;
}

// [SECTION] Pictures that face their flight

// 10: darts.
class Skill10_PreFeiBiaoItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 11: the kickball.
class Skill11_PreZuQiuItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 18: the whirling axes, their up axis along the direction they were thrown (out from the hero).
class Skill18_PreXuanZhuanFuItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 19: the meteor hammer: the ball out along its direction, its chain back to the hero.
class Skill19_PreLiuXingChuiItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// [SECTION] 12 and 16: strike and stun

// 12: the falling thunder. It strikes its monster once (the area hit of its row, without going),
// stuns that monster for a moment and goes when the stun ends. A strike always reports success.
class Skill12_PreLuoLeiItem : public PreSkillBaseItem {
 public:
  static constexpr float kStunSeconds = 0.3f;
  static constexpr double kDestroyDelay = 0.3;
  // The ground burst under the strike is this many attack radii across.
  static constexpr float kBurstSizePerRadius = 2;

  void Start() override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;
  bool HasStruck() const { return struck_; }

 protected:
  // The burst shown where the strike landed: `at` is the struck monster's position.
  virtual void ShowStrike(engine::Vec2 at);

 private:
  engine::Task DestroyLaterIe();
  bool struck_ = false;
};

// 16: the frost flute: spins while it flies, hunts bosses first, strikes and stuns as 12 does and
// stays on the monster it froze until it goes.
class Skill16_PreXueDiZiItem : public Skill12_PreLuoLeiItem {
 public:
  static constexpr float kSpinSpeed = 600;

  void Start() override;
  // The ordinary three passes over the bosses within reach, then the ordinary choice.
  engine::Handle GetMinDistanceMonster(int sumIndex) override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;

 protected:
  void ShowStrike(engine::Vec2 at) override;

 private:
  engine::Task SpinIe();
};

// [SECTION] 13 and 15: hammer strikes

// 13: the ground hammer. A hit starts its strikes: each collects the monsters within reach, stuns
// them, swings the hammer down to 90 degrees, sends out a shock wave and crushes the collected
// ones that are left; after `maxAttackCount` strikes (one when that is 0) it rests `delayDestory`
// seconds and goes.
class Skill13_PreZhenDiChuiItem : public PreSkillBaseItem {
 public:
  engine::Handle chuiZiFlgTransfrom;                           // the hammer (the projectile's own picture)
  engine::SpriteRenderer* chuiJiBoSpriteRenderer = nullptr;  // the shock wave, hidden between strikes
  enSoundType soundType = enSoundType::ZhenDiChui;
  // How long the hammer lies after its last blow (and the last wave lingers).
  float delayDestory = 0.3f;

  static constexpr float kSwingSpeed = 1000;  // degrees per second
  static constexpr float kSwingAngle = 90;
  static constexpr float kStunSeconds = 0.5f;
  static constexpr double kCrushDelay = 0.1;    // from the hammer's landing to the damage
  static constexpr double kStrikeRest = 0.2;    // from the damage to the next strike
  static constexpr double kWaveSeconds = 0.2;   // plus delayDestory
  static constexpr float kWaveSizePerRadius = 2.2f;

  void Awake() override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;
  bool IsStriking() const { return striking_; }
  // The hammer's angle in the current swing.
  float HammerAngle() const;

 protected:
  // The shock wave's frames ("PreSkillItems/<id>/fx_").
  virtual const char* WaveFrames() const { return "PreSkillItems/13/fx_"; }

 private:
  engine::Task StrikeIe();
  engine::Task HideWaveIe(double delay);
  void SetHammerAngle(float degrees);
  void ShowWave();
  void HideWave();
  bool striking_ = false;
  engine::TaskId hideWaveTask_;
  std::vector<engine::Handle> struck_;
};

// 15: the crescent glaive: the hammer's strikes around the hero, with its own sound and sweep and
// no rest after the last one.
class Skill15_PreYanYueDaoItem : public Skill13_PreZhenDiChuiItem {
 public:
  void SetData(SkillBase& skillBase, int currentIndex, int sumIndex) override;

 protected:
  const char* WaveFrames() const override { return "PreSkillItems/15/fx_"; }
};

// [SECTION] 14: chain lightning

// A hit starts a chain: strike the monster, stun it, and 0.4 s later jump to the nearest monster
// on screen (which can be the same one while it lives) until the hits are used up or none is left.
// The arc between the last two links shows with each strike.
class Skill14_PreYuLeiItem : public PreSkillBaseItem {
 public:
  engine::Handle leiFlgGo;  // the arc between links
  static constexpr float kStunSeconds = 0.2f;
  static constexpr double kShowSeconds = 0.2;
  static constexpr double kGapSeconds = 0.2;

  void Awake() override;
  void SetData(SkillBase& skillBase, int currentIndex, int sumIndex) override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;
  bool IsChaining() const { return chaining_; }
  int Links() const { return links_; }

 private:
  engine::Task ChainIe(engine::Handle monster);
  void ShowLightning(engine::Vec2 from, engine::Vec2 to);
  void HideLightning();
  engine::SpriteRenderer* OwnPicture() const;
  bool chaining_ = false;
  int links_ = 0;
  engine::Vec2 linkFrom_;  // where the bolt came from: the hero, then the last monster struck
};

// [SECTION] 17: the trident

// A hit stuns the monster, drops the trident from a unit above onto the spot and, when it lands,
// starts the ripple (a ring every 0.4 s) and the damage ticks of its row.
class Skill17_PreSanChaJiItem : public PreSkillBaseItem {
 public:
  engine::Handle sanChaJiRoot;  // the trident, dropping
  engine::Handle preQuanGo;     // the ring template
  std::vector<SkillRippleRing> quanGoList;
  static constexpr float kStunSeconds = 0.2f;
  static constexpr float kDropHeight = 1;
  static constexpr float kDropSpeed = 10;
  static constexpr double kRingInterval = 0.4;

  void Awake() override;
  void Start() override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;
  bool HasLanded() const { return landed_; }
  bool IsDropping() const { return dropping_ && !landed_; }

 private:
  engine::Task DropIe();
  bool dropping_ = false;
  bool landed_ = false;
};
