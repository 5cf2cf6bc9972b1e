// The projectile classes of skills 0 to 9. Each keeps everything the shared projectile does and
// adds its own look and sound; the wheel (4), the wind blade (8) and the incendiary bomb (9)
// also change how they fight.
//
// "On start" work (facing, sounds, sizes that depend on the level's numbers) happens in
// Start(): the first frame after the volley made the projectile and SetData chose its
// direction. Pieces a projectile carries besides its own picture (rings, the burning ground)
// are made in Awake, when the class is added to the projectile's object.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "battle/PreSkillBaseItem.h"

// [SECTION] The ripple of rings
// Copies of a ring picture spread from a projectile's centre: a new one every `interval`
// seconds, each growing by (2.2 x attackRadius - the ring's width) / 2 world units per second
// in both axes and losing half its opacity per second; when one has faded out, the oldest
// goes. Used by the sigil (0) and open to any skill that ripples.
struct SkillRippleRing {
  engine::Handle go;
  float alpha = 1;
};

class SkillRipple {
 public:
  // The ring template: a hidden child of `item` showing `picturePath`, drawn at `orderInLayer`
  // once copied.
  static engine::Handle MakeRingTemplate(PreSkillBaseItem& item, std::string_view picturePath,
                                         std::int16_t orderInLayer);
  // Makes the template transparent and starts the ripple's tasks on `item`; `rings` (a field
  // of the item) receives the copies, oldest first. The tasks end with the item.
  static void Start(PreSkillBaseItem& item, engine::Handle ringTemplate, std::vector<SkillRippleRing>& rings,
                    double interval);
  // Opacity lost per second and the width a ring ends at, for a ring of `attackRadius`.
  static constexpr float kFadePerSecond = 0.5f;
  static constexpr float kFinalWidthPerRadius = 2.2f;
};

// [SECTION] The classes

// 0: the sigil under the hero, rippling.
class Skill0_PreShangHaiZhenItem : public PreSkillBaseItem {
 public:
  engine::Handle preQuanGo;  // the ring template
  std::vector<SkillRippleRing> quanGoList;
  static constexpr double kRingInterval = 0.5;

  void Awake() override;
  void Start() override;
};

// 1: flying blades.
class Skill1_PreFeiJianItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 2: crossbow bolts.
class Skill2_PreZhuGeLianLuItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 3: the boomerang; its picture spins.
class Skill3_PreXuanZhuanBiaoItem : public PreSkillBaseItem {
 public:
  // The object whose picture spins (the projectile's own: see the .cpp).
  engine::Handle xuanZhuanBiaoTransfrom;
  static constexpr float kSpinSpeed = 2000;

  void Awake() override;
  void Start() override;
};

// 4: the grinding wheel. It flies until a monster is within reach, stops there for good and
// grinds (spins fast and deals its damage ticks) while any monster stays within reach.
class Skill4_PreRiYueLunItem : public PreSkillBaseItem {
 public:
  engine::SpriteRenderer* sr = nullptr;
  float rotateSpeed = 600;
  float defaultRotateSpeed = 600;
  float attackRotateSpeed = 3000;
  // How long after the last monster left reach the wheel slows down again.
  static constexpr double kSlowDownDelay = 0.2;

  void Awake() override;
  void Start() override;
  // Sets the spin speed after `delay` seconds (at once for 0); cancels a change still pending.
  void ChangeRotateSpeed(float speed, double delay);
  bool HasPendingSpeedChange() const;

 private:
  engine::Task CheckMonsterIe();
  engine::Task ChangeRotateSpeedIe(float speed, double delay);
  bool AnyMonsterInReach();
  engine::TaskId speedTask_;
  std::vector<engine::Handle> reach_;  // kept between frames: the check runs every frame
};

// 5: plum blossom needles.
class Skill5_PreMeiHuaZhenItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 6: the dragon staff; its picture spins.
class Skill6_PrePanLongGunItem : public PreSkillBaseItem {
 public:
  engine::Handle xuanZhuanTransfrom;
  static constexpr float kSpinSpeed = 1000;

  void Awake() override;
  void Start() override;
};

// 7: the skybreaker.
class Skill7_PrePoTianItem : public PreSkillBaseItem {
 public:
  void Start() override;
};

// 8: the wind blade: scaled by its reach, it shoves every monster it hits off its flight line.
class Skill8_PreZhuiFengItem : public PreSkillBaseItem {
 public:
  void Start() override;
  bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo) override;
};

// 9: the incendiary bomb: at its first monster it bursts into a burning ring that deals the
// damage ticks.
class Skill9_PreRanShaoDanItem : public PreSkillBaseItem {
 public:
  engine::SpriteRenderer* spriteRenderer = nullptr;             // the bomb
  engine::SpriteRenderer* ranShaoQuanSpriteRenderer = nullptr;  // the burning ring, hidden until the blast
  static constexpr float kBurningSizePerRadius = 3;

  void Awake() override;
  void Start() override;
  engine::Task SkillDotAttackIe() override;

 private:
  void ShowBlast();
};
