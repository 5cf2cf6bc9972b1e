// The rules behind the skill selection screen: the offer of three, a purchase joining or
// growing a skill, the slot limit, starting and stopping every owned skill at round
// boundaries, and the description of a skill's values per level.
#pragma once

#include <string>
#include <vector>

class SkillBase;

class GameCoreSkill {
 public:
  static std::vector<int> RandomSelectSkillIdList();
  // The skill bought (or grown), or null after showing the refusal.
  static SkillBase* PlayerAddSkill(int skillId);
  static int GetMaxSelectSkillCount();
  static void StartPlayerSkill();
  static void StopPlayerSkill();
  static std::string GetSkillString(int skillId, int currentSkillLevel);
};
