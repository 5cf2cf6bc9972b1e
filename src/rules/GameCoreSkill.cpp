#include "rules/GameCoreSkill.h"

#include <algorithm>
#include <map>

#include "QuillCommonDll/ScrambleCodec.h"
#include "battle/GameManager.h"
#include "battle/SkillBase.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreEquipment.h"

namespace {

constexpr int kOfferSize = 3;

ZhanDouBaseDatas* RunningBattle() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->zhanDouBaseDatas.get() : nullptr;
}

// How often a skill comes up in a story level: the designers push a skill up or down per
// level; a disabled or free skill is drawn as often as any other (the selection screen
// refuses or gives it away).
int DrawWeight(const std::map<int, enSkillLimitType>* limits, int skillId) {
  if (!limits) return 10;
  auto it = limits->find(skillId);
  if (it == limits->end()) return 10;
  switch (it->second) {
    case enSkillLimitType::ProbabilityDown:
      return 5;
    case enSkillLimitType::ProbabilityUp:
      return 20;
    default:
      return 10;
  }
}

// The limits of the story level being played, or null in a match and in the trial. A level
// the table forgot draws without limits: the offer between two waves must never stop the
// battle, and the table check reports the gap.
const std::map<int, enSkillLimitType>* LevelLimits(const ZhanDouBaseDatas& battle) {
  if (battle.zhanDouType != enZhanDouType::GameLevel) return nullptr;
  const int levelId = battle.GetLevelId();
  auto it = GameDatas::skillLimitDatas.find(levelId);
  if (it == GameDatas::skillLimitDatas.end()) {
    engine::LogError("RandomSelectSkillIdList: level " + std::to_string(levelId) + " has no skill limits; every skill weighs 10");
    return nullptr;
  }
  return &it->second;
}

// The first offer shows what the equipment favours most, without drawing. Ties keep the
// lower id first; a stable sort over ascending ids gives exactly that, and it stays a proper
// ordering even for bonuses closer together than a hundredth.
void AddFavouredSkills(std::vector<int>& offer) {
  const std::map<int, double> bonus = GameCoreEquipment::GetSkillBonus();
  std::vector<std::pair<int, double>> sorted(bonus.begin(), bonus.end());  // ascending ids
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [id, value] : sorted) {
    if (offer.size() >= kOfferSize) break;
    offer.push_back(id);
  }
}

void AddDrawnSkills(std::vector<int>& offer, const ZhanDouBaseDatas& battle) {
  if (offer.size() >= kOfferSize) return;
  const std::map<int, enSkillLimitType>* limits = LevelLimits(battle);
  std::vector<int> candidates;
  std::vector<double> weights;
  double sum = 0;
  for (const auto& [id, skill] : GameDatas::gameSkillDatas) {
    auto owned = battle.playerSkills.find(id);
    if (owned != battle.playerSkills.end() && owned->second.skillLevel() >= GameDatas::MaxSkillLevel) continue;
    candidates.push_back(id);
    weights.push_back(DrawWeight(limits, id));
    sum += weights.back();
  }
  // Every skill at the top level: nothing is left to offer, and the screen shows a short
  // offer rather than a skill that cannot be bought.
  if (candidates.empty()) return;
  std::vector<double> rates;
  rates.reserve(weights.size());
  for (double w : weights) rates.push_back(w / sum);
  while (offer.size() < kOfferSize) offer.push_back(candidates[CommonDefine::RandomHit(rates)]);
}

}  // namespace

std::vector<int> GameCoreSkill::RandomSelectSkillIdList() {
  std::vector<int> offer;
  // The tutorial teaches with fixed offers: the first three skills it talks about, then a
  // skill the hero owns by then, to show how buying it again grows it.
  if (GameDatas::currentZhiDao == enZhiDao::StartLevel) return {0, 10, 13};
  if (GameDatas::currentZhiDao == enZhiDao::SameSkillShuoMing) offer = {4, 10, 17};

  ZhanDouBaseDatas* battle = RunningBattle();
  if (!battle) return offer;
  if (battle->isFirstRefreshSkill) {
    battle->isFirstRefreshSkill = false;
    AddFavouredSkills(offer);
  }
  AddDrawnSkills(offer, *battle);
  return offer;
}

SkillBase* GameCoreSkill::PlayerAddSkill(int skillId) {
  ZhanDouBaseDatas* battle = RunningBattle();
  if (!battle) return nullptr;
  auto owned = battle->playerSkills.find(skillId);
  if (owned != battle->playerSkills.end()) {
    SkillBase& skill = owned->second;
    if (skill.skillLevel() >= GameDatas::MaxSkillLevel) {
      Dialogs::ShowPrompt(Localization_Text::JiNengZuiDaDengJiText(), true);
      return nullptr;
    }
    skill.AddOneExp();
    return &skill;
  }
  if (static_cast<int>(battle->playerSkills.size()) >= GetMaxSelectSkillCount()) {
    Dialogs::ShowPrompt(Localization_Text::JiNengManYiManText(), true);
    return nullptr;
  }
  // Bought between rounds, so it fires from the next round start on.
  return &battle->playerSkills.emplace(skillId, SkillBase(skillId)).first->second;
}

int GameCoreSkill::GetMaxSelectSkillCount() {
  const int passed = GameDatas::roleEnCryptData.passGameLevel();
  int count = GameDatas::InitMaxSelectSkillCount;
  if (passed > 8) ++count;
  if (passed > 18) ++count;
  return count;
}

void GameCoreSkill::StartPlayerSkill() {
  ZhanDouBaseDatas* battle = RunningBattle();
  if (!battle) return;
  for (auto& [id, skill] : battle->playerSkills) skill.StartSkill();
}

void GameCoreSkill::StopPlayerSkill() {
  ZhanDouBaseDatas* battle = RunningBattle();
  if (!battle) return;
  for (auto& [id, skill] : battle->playerSkills) skill.StopSkill();
}

namespace {

// One list of values over the levels: "v1/v2/..." with each value in its level's colour.
class ValueList {
 public:
  void Add(const std::string& colorTag, const std::string& value) {
    if (!text_.empty()) text_ += "/";
    text_ += colorTag + value + "</color>";
  }
  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string GameCoreSkill::GetSkillString(int skillId, int currentSkillLevel) {
  auto found = GameDatas::gameSkillDatas.find(skillId);
  if (found == GameDatas::gameSkillDatas.end()) return {};
  const SkillData& data = found->second;

  ValueList attacks, spaces, counts, attackCounts, radii, durations, dotSpaces;
  for (int level = 1; level <= GameDatas::MaxSkillLevel; ++level) {
    auto row = data.skillLevelDatas.find(level);
    if (row == data.skillLevelDatas.end()) continue;
    const SkillLevelData& l = row->second;
    const std::string tag(level == currentSkillLevel ? CommonDefine::GreenColor : "<color=#ffffff>");

    SkillBase atLevel(skillId);
    atLevel.skillLevel(level);
    attacks.Add(tag, quill::FormatDouble(atLevel.GetAttack()));
    if (l.skillSpace() != 0) spaces.Add(tag, quill::FormatSingle(l.skillSpace()));
    if (l.launchCount() != 0) counts.Add(tag, quill::FormatInt(l.launchCount()));
    if (l.maxAttackCount() != 0) attackCounts.Add(tag, quill::FormatInt(l.maxAttackCount()));
    if (l.attackRadius() != 0) radii.Add(tag, quill::FormatSingle(l.attackRadius()));
    if (l.attackLengthOfTime() != 0) durations.Add(tag, quill::FormatSingle(l.attackLengthOfTime()));
    if (l.dotAttackSpace() != 0) dotSpaces.Add(tag, quill::FormatSingle(l.dotAttackSpace()));
  }

  // The radius means different things: the ring an orbiting skill turns on, the width the
  // push skill clears, or the area an explosion hurts.
  const std::string radiusLabel = data.skillMoveType == enSkillMoveType::RotatePlayer ? Localization_Text::XuanZhuanBanJinText()
                                  : skillId == 8                                      ? Localization_Text::TuiKaiKuanDuText()
                                                                                      : Localization_Text::ShangHaiFanWeiText();
  std::string text = Localization_Text::JiChuGongJiLiText() + attacks.text();
  const std::pair<std::string, const ValueList*> lines[] = {
      {Localization_Text::FaSheJianGeText(), &spaces},     {Localization_Text::FaSheShuLiangText(), &counts},
      {Localization_Text::GongJiCiShuText(), &attackCounts}, {radiusLabel, &radii},
      {Localization_Text::ChiXuShiJianText(), &durations}, {Localization_Text::ShangHaiJianGeText(), &dotSpaces},
  };
  for (const auto& [label, list] : lines)
    if (!list->empty()) text += std::string(CommonDefine::LineString) + label + list->text();
  return text;
}
