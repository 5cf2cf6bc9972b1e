// A skill's projectile in the arena. It moves in one of five ways, hits in one of three and
// reacts after a hit in one of six, all chosen by the skill's table row and level numbers.
// The twenty skills subclass it to change parts of this behaviour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"
#include "engine/render/SpriteSystem.h"

class PreMonsterItem;
class SkillBase;
struct SkillLevelData;
struct SkillData;

class PreSkillBaseItem : public engine::Component, public engine::TriggerListener, public engine::VisibilityListener {
 public:
  // The owner: its id (the skill object lives in the battle state, which outlives this item).
  SkillBase* skillBase = nullptr;
  engine::Vec2 direction;
  engine::Handle lockTarget;  // a monster's object, or the hero picture when returning
  int attackCount = 0;
  std::vector<engine::Handle> touchingMonsters;
  float skillMoveSpeed = 0;
  std::vector<engine::Handle> temporaryObjects;

  virtual void SetData(SkillBase& skillBase, int currentIndex, int sumIndex);
  virtual engine::Handle GetMinDistanceMonster(int sumIndex);
  virtual bool DoAttackMonster(PreMonsterItem& monsterItem, bool isDestroySkillGo);
  virtual void DoSkillMultAttack();
  virtual engine::Task SkillDotAttackIe();

  void SetLockTarget(engine::Handle target);
  const SkillLevelData& LevelData() const;
  const SkillData& Data() const;
  // Destroys the projectile (and its temporary objects) and takes it off the skill's list.
  void DestroySkill();

  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnTriggerExit(const engine::TriggerContact& c) override;
  void OnBecameInvisible() override;
  void OnDestroy() override;

 protected:
  virtual void StartMove(int currentIndex, int sumIndex);
  engine::Task MoveIe();
  engine::Task FollowIe();
  engine::Task RotateIe();
  engine::TaskId moveTask_, dotTask_;
};

// Makes projectile number `index` of `count` for `skill` at the hero: the object from the
// skill's template with its picture, trigger and projectile class. Null when it cannot.
PreSkillBaseItem* CreateSkillItem(SkillBase& skill, int index, int count);
