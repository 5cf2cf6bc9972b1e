// A skill the hero owns in one battle: its level and the purchases counted toward the next
// level. The launch task and the projectiles belong to the skill runtime.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/Scrambled.h"

class PreSkillBaseItem;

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
  // Projectiles alive in the arena; empty whenever the skill is stopped (and so when saved).
  std::vector<PreSkillBaseItem*> skillItemList;

 private:
  battle_detail::ScrambledValue<int> skillLevel_;
  battle_detail::ScrambledValue<int> skillExp_;
};
