// The data half of an owned skill: its table rows, its growth by purchases and the damage of
// one hit. The launch task and the projectiles are in SkillRuntime.cpp.
#include "battle/SkillBase.h"

#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "battle/PreMonsterItem.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "rules/GameCoreEquipment.h"
#include "rules/GameCorePet.h"

const SkillData& SkillBase::GetSkillData() const { return GameDatas::gameSkillDatas.at(skillId); }

const SkillLevelData& SkillBase::GetSkillLevelData() const { return GetSkillData().skillLevelDatas.at(skillLevel()); }

int SkillBase::GetUpgradeExp() const {
  // Single precision, truncated, as the growth constants are.
  return static_cast<int>(std::pow(2.0f, static_cast<float>(skillLevel() - 1)));
}

void SkillBase::AddOneExp() {
  // The top level has no next row in the table; a purchase there would make a skill whose
  // level data does not exist.
  if (skillLevel() >= GameDatas::MaxSkillLevel) return;
  skillExp(skillExp() + 1);
  if (skillExp() >= GetUpgradeExp()) {
    skillLevel(skillLevel() + 1);
    skillExp(0);
  }
}

double SkillBase::GetAttack() const {
  return CommonDefine::RoundHalfEven(GetSkillLevelData().skillAttack() * (1 + GameCoreEquipment::GetTalentBaseAttackBonus()), 1);
}

DamageData SkillBase::GetDamage() {
  GameManager* gm = GameManager::gameManagerInsta;
  ZhanDouBaseDatas* battle = gm ? gm->zhanDouBaseDatas.get() : nullptr;

  const double attack = GetAttack();
  double bonus = 1;  // what a hero without equipment multiplies by
  double gemRate = 0;
  const RolePatData* pet = nullptr;
  if (battle) {
    if (auto it = battle->skillBonus.find(skillId); it != battle->skillBonus.end()) bonus = it->second;
    gemRate = battle->gemAdditionalDamageRate;
    if (battle->isPatFight && GameDatas::rolePatData) pet = &*GameDatas::rolePatData;
  }

  // An activated codex entry gives its skill a chance to strike hard; the pet adds to the
  // chance and is the only one that makes such a hit hurt more.
  const auto& activated = GameDatas::playerTuJian.jiHuoTuJianIdList;
  double critRate = std::find(activated.begin(), activated.end(), skillId) != activated.end()
                        ? static_cast<double>(GameDatas::TuJianBaoJiGaiLv)
                        : 0.0;
  double critBonus = 0;
  if (pet) {
    critRate += GameCorePet::GetBaseHitRateBonus(*pet);
    critBonus = GameCorePet::GetBaseHitDamageBonus(*pet);
    for (int id : pet->extBonusSkillIdList)
      if (id == skillId) critBonus += GameCorePet::GetExtHitDamageBonus(*pet);
  }

  DamageData d;
  d.skillId = skillId;
  d.isCirt = CommonDefine::RandomHit(critRate);
  const double c = d.isCirt ? critBonus : 0.0;
  d.damage = static_cast<std::int64_t>(attack * bonus * (1 + c + gemRate));

  if (battle) {
    std::int64_t& best = battle->skd[skillId][skillLevel()];
    best = std::max(best, d.damage);
  }
  return d;
}

std::string SkillBase::LoadPreSkillItemGo() const { return "PreSkillItems/" + std::to_string(skillId); }

std::string SkillBase::LoadSkillImage() const { return "SkillImages/" + std::to_string(skillId); }
