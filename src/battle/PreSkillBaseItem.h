// A skill's projectile in the arena. It moves in one of five ways, hits in one of three and
// reacts after a hit in one of six, all chosen by the skill's table row and level numbers.
// The twenty skills subclass it to change parts of this behaviour.
//
// Everything it points at in the arena is a Handle (its target, the monsters it touches, its
// pivot), resolved through the scene at each use: a monster killed by another skill mid-flight
// simply reads as no target.
#pragma once

#include <memory>
#include <vector>

#include "core/GameTables.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"
#include "engine/render/SpriteSystem.h"

class PreMonsterItem;
class SkillBase;

// Which axis of a projectile's picture points along its flight.
enum class enSkillFaceAxis : unsigned char { None = 0, Right = 1, Up = 2 };

class PreSkillBaseItem : public engine::Component, public engine::TriggerListener, public engine::VisibilityListener {
 public:
  // The owner (the skill object lives in the battle state, which outlives this item).
  SkillBase* skillBase = nullptr;
  engine::Vec2 direction;
  engine::Handle lockTarget;  // a monster's object, or the hero picture when returning
  int attackCount = 0;
  std::vector<engine::Handle> touchingMonsters;
  float skillMoveSpeed = 0;
  std::vector<engine::Handle> temporaryObjects;
  // Set by CreateSkillItem from the skill's look; None for pictures that spin or stand still.
  enSkillFaceAxis faceAxis = enSkillFaceAxis::None;

  virtual void SetData(SkillBase& skillBase, int currentIndex, int sumIndex);
  virtual engine::Handle GetMinDistanceMonster(int sumIndex);
  virtual bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo);
  virtual void DoSkillMultAttack();
  virtual engine::Task SkillDotAttackIe();

  // Locks `target` (null: none) and aims `direction` at it.
  void SetLockTarget(engine::Handle target);
  // The owner's rows. The numbers a projectile uses while it flies are also kept in `level`,
  // read once in SetData (the level cannot change while a round runs).
  const SkillLevelData& LevelData() const;
  const SkillData& Data() const;
  // Destroys the projectile (and its temporary objects) and takes it off the skill's list and
  // off its target's list. Safe to call twice, and from inside the projectile's own tasks.
  void DestroySkill();
  bool IsDestroyed() const { return destroyed_; }
  // Turns the picture so that its facing axis points along `d` (nothing for None).
  void FaceDirection(engine::Vec2 d);
  bool IsTouching(engine::Handle monster) const;
  bool IsFlying() const;
  bool IsDotAttacking() const;

  // The level numbers this projectile was launched with.
  struct LevelNumbers {
    enSkillMoveType moveType = enSkillMoveType::FollowPlayer;
    enSkillAttackType attackType = enSkillAttackType::SingleMonster;
    enSkillMoveAfterAttack afterAttack = enSkillMoveAfterAttack::MoveByDirection;
    int maxAttackCount = 0;
    float moveSpeed = 0;
    float attackRadius = 0;
    float attackLengthOfTime = 0;
    float dotAttackSpace = 0;
  };
  LevelNumbers level;

  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnTriggerExit(const engine::TriggerContact& c) override;
  void OnBecameInvisible() override;
  void OnDestroy() override;

  // The monster component of an object a query or a contact found (the monster's own object,
  // or its parent when the trigger sits on a child); null for anything else or a dead handle.
  static PreMonsterItem* MonsterOf(const engine::Scene& scene, engine::Handle h);

 protected:
  virtual void StartMove(int currentIndex, int sumIndex);
  void StopMove();
  void StartDotAttack();
  engine::Handle HeroPicture() const;
  engine::Vec2 HeroPosition() const;
  engine::Task MoveIe();
  engine::Task FollowIe();
  engine::Task RotateIe();
  engine::TaskId moveTask_, dotTask_;

 private:
  void Unlink();
  bool destroyed_ = false;
  bool unlinked_ = false;
};

// Adds the projectile component of one skill's class to its object.
using SkillItemMaker = PreSkillBaseItem& (*)(engine::GameObject& go);
template <typename T>
PreSkillBaseItem& MakeSkillItem(engine::GameObject& go) {
  return go.AddComponent<T>();
}
// The class of skill `skillId`'s projectiles (the base class for an id without its own).
SkillItemMaker SkillItemClassFor(int skillId);

// Makes projectile number `index` of `count` for `skill` at the hero: an object under the game
// manager with the skill's picture (or animation), a trigger on the skill layer sized to the
// picture and the projectile component of the skill's class. SetData is the caller's (the
// launch task's) to call. Null when there is no game manager.
PreSkillBaseItem* CreateSkillItem(SkillBase& skill, int index, int count);
