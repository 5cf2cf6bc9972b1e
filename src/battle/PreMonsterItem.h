// A monster: chases the hero, hurts it by contact (doubling every second of contact), takes
// skill hits with damage numbers and hit flashes, can be slowed and pushed, turns berserk in
// the trial, and on death counts toward the round, may drop food or coins and, for the big
// boss, pays a time-based reward. Bosses carry an HP bar; the big boss runs boss skills.
#pragma once

#include <cstdint>
#include <vector>

#include "core/GameTables.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/physics/Triggers.h"
#include "engine/render/SpriteSystem.h"

namespace engine {
class SpriteRenderer;
}
class PreMonsterHpSliderItem;
class PreSkillBaseItem;

struct DamageData {
  int skillId = 0;
  std::int64_t damage = 0;
  bool isCirt = false;
};

enum class enShuZhiType : unsigned char { CommonDamage = 0, CritDamage = 1, Recovery = 2, PlayerBeAttack = 3 };

class PreMonsterItem : public engine::Component, public engine::TriggerListener, public engine::VisibilityListener {
 public:
  engine::SpriteRenderer* monsterSr = nullptr;
  engine::CircleTrigger* circleCollider = nullptr;
  engine::Handle hpPosition;  // anchor above the monster for the HP bar
  PreMonsterHpSliderItem* monsterHpSliderItem = nullptr;
  bool isBecameVisible = false;
  std::int64_t monsterHp = 0;
  // Projectiles (their objects) that picked this monster as target.
  std::vector<engine::Handle> beLockedSkillBaseItemList;
  enMonsterType monsterType = enMonsterType::SmallMonster;
  // The big boss's bullets (BossSkills.h); they go with the boss.
  std::vector<engine::Handle> bossSkillGoList;
  float decelerateRate = 0;
  int decelerateId = 0;
  std::vector<int> decelerateIdList;
  float becameVisibleTime = -1;

  void SetData(enMonsterType monsterType, int index, int sumCount, int bigMonsterSpriteIndex);
  bool DoBeAttack(const DamageData& damageData);
  void SetDecelerateRate(float decelerateRate, float decelerateTime);
  void DoPushAway(engine::Vec2 direction, float pushDistance);
  void StopPush();
  bool IsBaoZou() const;
  bool IsBeLockedBySkill(int skillId) const;
  // One chase step (the HUD's per-frame task runs it for every monster).
  void DoChase(engine::Vec2 heroPosition, float deltaTime);
  // The chase over a crowd asks for what DoChase reads a few monsters ahead, so the misses of
  // monsters scattered over memory overlap: first the monster itself, then, once that is in,
  // its object's transform and its picture.
  void PrefetchForChase() const {
    const char* self = reinterpret_cast<const char*>(this);
    for (std::size_t at = 0; at < sizeof(PreMonsterItem); at += 64) engine::PrefetchLine(self + at);
    engine::PrefetchLine(self + sizeof(PreMonsterItem) - 1);
  }
  void PrefetchPartsForChase() const {
    gameObject().PrefetchTransform();
    if (monsterSr) engine::PrefetchLine(&monsterSr->flipX);
  }
  bool IsAlive() const { return monsterHp > 0; }

  // The contact circle of each kind, in world units (the art is 200 pixels per unit).
  struct Shape {
    float radius = 0;
    engine::Vec2 offset;
  };
  static Shape ShapeOf(enMonsterType monsterType);
  // The chase speed this frame, in world units per second.
  float ChaseSpeed() const;
  // How many times the attack the next contact hit deals (1, 2, 4 ... while touching).
  std::int64_t contactDamageRate() const { return contactRate_; }

  void OnBecameVisible() override;
  void OnBecameInvisible() override;
  void OnTriggerEnter(const engine::TriggerContact& c) override;
  void OnTriggerExit(const engine::TriggerContact& c) override;
  void OnDestroy() override;

 private:
  engine::Task AttackPlayerIe();
  engine::Task DecelerateIe(int id, float time);
  engine::Task PushIe(engine::Vec2 direction, float pushDistance);
  void DoDie();
  void ShowDeathPuff();
  // The HP bar while its object lives (the HUD may take it down before the monster goes).
  PreMonsterHpSliderItem* HpBar() const;
  engine::Handle hpBarObject_;
  engine::TaskId attackTask_, pushTask_;
  std::int64_t contactRate_ = 1;
};

// A boss's HP bar on the HUD canvas, with the big boss's falling reward level.
class PreMonsterHpSliderItem : public engine::Component {
 public:
  engine::Handle monsterItem;  // the monster's object
  float startTime = 0;
  int currentJiangLiJiBei = 5;

  void SetData(PreMonsterItem& monster);

 private:
  engine::Task RefreshIe();
};
