/*
 * Adds up what the worn pieces give and turns it into damage multipliers per skill, next to the
 * gem and talent rates. GetSkillBonus builds on the attack and extra-bonus totals, which ask each
 * piece for its current values. Those values decode scrambled levels, so the codec key must be set
 * first.
 */
#include "QuillCommonDll/WebCommonDefine.h"
#include "QuillCommonDll/Rounding.h"

#include <cmath>

#include "QuillCommonDll/WebEquipment.h"

double WebCommonDefine::GetEquipEquipmentAttackBonus(const std::vector<WebEquipment>& list) {
  double sum = 0;
  for (const WebEquipment& e : list) sum += e.GetAllSkillAttackBonus();
  return sum;
}

long WebCommonDefine::GetEquipEquipmentHpBonus(const std::vector<WebEquipment>& list) {
  long sum = 0;
  for (const WebEquipment& e : list) sum += e.GetBasePlayerHpBonus();
  return sum;
}

std::map<int, std::map<enExtraBonusType, double>> WebCommonDefine::GetEquipEquipmentExtraBonus(
    const std::vector<WebEquipment>& list) {
  std::map<int, std::map<enExtraBonusType, double>> out;
  // operator[] starts a new skill or type at 0, so two bonuses of the same kind add up.
  for (const WebEquipment& e : list)
    for (const ExtraBonus& b : e.GetExtraBonusList()) out[b.skillId][b.extraBonusType] += b.extraBonusValue;
  return out;
}

std::map<int, double> WebCommonDefine::GetSkillBonus(const std::vector<WebEquipment>& list, int skillCount) {
  const double all = GetEquipEquipmentAttackBonus(list);
  const auto extra = GetEquipEquipmentExtraBonus(list);
  std::map<int, double> out;
  for (int k = 0; k < skillCount; ++k) {
    double attack = 0, finalDamage = 0;
    if (auto it = extra.find(k); it != extra.end()) {
      if (auto a = it->second.find(enExtraBonusType::Attack); a != it->second.end()) attack = a->second;
      if (auto f = it->second.find(enExtraBonusType::FinalDamage); f != it->second.end()) finalDamage = f->second;
    }
    // Attack shares add up before final damage multiplies them: 0.35 for all skills, 0.2 for this
    // one and 0.2 final damage give 1.55 x 1.2 = 1.86.
    out[k] = quill::RoundHalfEven((1 + all + attack) * (1 + finalDamage), 2);
  }
  return out;
}

double WebCommonDefine::GetGemDamageRate(int gemLevel) {
  // Level 4 gives 8 x 0.01 = 0.08; rounding drops the tail of the widened 0.01f.
  return quill::RoundHalfEven(std::pow(2.0, gemLevel - 1) * static_cast<double>(0.01f), 2);
}

double WebCommonDefine::GetGemAdditionalDamageRate(const std::vector<WebEquipment>& list) {
  double sum = 0;
  for (const WebEquipment& e : list)
    for (const auto& [hole, level] : e.inlayGems) sum += GetGemDamageRate(level);
  return sum;
}

double WebCommonDefine::GetTalentBaseAttackBonus(int talentLevel) {
  return quill::RoundHalfEven(talentLevel * static_cast<double>(0.01f), 2);
}
