// A skill the hero owns in one battle: its level and the purchases counted toward the next
// level, the damage of one hit, and (while a round runs) the launch task that fires its
// projectiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/Scrambled.h"
#include "engine/core/Handle.h"
#include "engine/core/Task.h"

struct SkillData;
struct SkillLevelData;
struct DamageData;

class SkillBase {
 public:
  SkillBase() = default;
  explicit SkillBase(int id) : skillId(id) {
    skillLevel(1);
    skillExp(0);
  }

  int skillId = 0;
  int skillLevel() const { return skillLevel_.get(0); }
  void skillLevel(int v) { skillLevel_.set(v); }
  int skillExp() const { return skillExp_.get(0); }
  void skillExp(int v) { skillExp_.set(v); }
  // The objects of the projectiles alive in the arena; empty whenever the skill is stopped
  // (and so when saved).
  std::vector<engine::Handle> skillItemList;

  // [SECTION] Data and growth
  const SkillData& GetSkillData() const;
  const SkillLevelData& GetSkillLevelData() const;
  int GetUpgradeExp() const;  // 2^(level - 1)
  void AddOneExp();
  double GetAttack() const;
  DamageData GetDamage();  // records the largest hit in the battle's skd

  // [SECTION] Runtime (while a round runs)
  void StartSkill();
  void StopSkill();
  bool IsRunning() const;
  // "PreSkillItems/<id>" and "SkillImages/<id>".
  std::string LoadPreSkillItemGo() const;
  std::string LoadSkillImage() const;

 private:
  friend class SkillRuntime;
  battle_detail::ScrambledValue<int> skillLevel_;
  battle_detail::ScrambledValue<int> skillExp_;
  engine::TaskId launchTask_;
};
