// New pieces: their extra bonuses, how many a level gives and which ones.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "rules/GameCoreAchiev.h"
#include "rules/GameCoreEquipment.h"

namespace {

// A new player's first pieces put their bonuses on the skills the first levels teach, so
// the first reward is felt at once.
constexpr std::array<int, 6> kStarterSkills = {0, 4, 6, 9, 17, 18};

int DrawSkillId() {
  if (GameDatas::playerEquipmentList.empty())
    return kStarterSkills[static_cast<std::size_t>(CommonDefine::RandomInt(0, static_cast<int>(kStarterSkills.size()) - 1))];
  const auto& skills = GameDatas::gameSkillDatas;
  // With no skill table there is no entry to advance to, so the bonus falls back to skill id 0.
  if (skills.empty()) return 0;
  auto it = skills.begin();
  std::advance(it, CommonDefine::RandomInt(0, static_cast<int>(skills.size()) - 1));
  return it->first;
}

// Gives 0 for an unknown level or a null entry. Both callers return before dividing by it, so such
// a level yields no pieces.
int RoundCount(int levelId) {
  auto it = GameDatas::gameLevelDatas.find(levelId);
  if (it == GameDatas::gameLevelDatas.end() || !it->second) return 0;
  return static_cast<int>(it->second->gameLevelRoundDatas.size());
}

// Sees only pieces already in the player's list; those drawn earlier in the same reward are
// tracked by the caller in batchTypes.
bool OwnsType(enEquipmentType type) {
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->equipmentType == type) return true;
  return false;
}

}  // namespace

std::vector<ExtraBonus> GameCoreEquipment::GetNewExtraBonusList(const Equipment& equipment) {
  std::vector<ExtraBonus> list;
  // The quality's numeric value is the number of bonuses: value 3 gives three, value 0 none. The
  // draws are independent, so one skill can appear twice on a piece.
  const int count = static_cast<int>(equipment.equipmentQuality);
  for (int i = 0; i < count; ++i) {
    ExtraBonus b;
    b.skillId = DrawSkillId();
    b.extraBonusType = static_cast<enExtraBonusType>(CommonDefine::RandomInt(0, 1));
    list.push_back(b);
  }
  return list;
}

std::vector<EquipmentPtr> GameCoreEquipment::DoAddPlayerEquipment(const std::vector<int>& equipmentIdList,
                                                                  const std::vector<int>& equipmentStageList) {
  std::vector<EquipmentPtr> added;
  // Ids and stages pair up by index; entries past the end of the shorter list are ignored.
  const std::size_t n = std::min(equipmentIdList.size(), equipmentStageList.size());
  // Each piece draws its bonuses before it joins the list, so only a new player's very first
  // piece draws from the starter skills.
  for (std::size_t i = 0; i < n; ++i) {
    auto e = std::make_shared<Equipment>(equipmentIdList[i]);
    e->equipmentStage = equipmentStageList[i];
    e->extraBonusList = GetNewExtraBonusList(*e);
    added.push_back(e);
    GameDatas::playerEquipmentList.push_back(e);
  }
  if (!added.empty()) GameDatas::SavePlayerEquipments();
  return added;
}

int GameCoreEquipment::GetNewEquipmentCount(int passRound, int levelId) {
  const int rounds = RoundCount(levelId);
  if (rounds <= 0 || passRound < 0) return 0;
  const float share = static_cast<float>(passRound + 1) / static_cast<float>(rounds);
  // Rounding up makes a single cleared round enough for a piece. With a maximum of 5, clearing
  // five of ten rounds (passRound 4) gives 0.5 * 5 = 2.5, so 3 pieces.
  const int count = static_cast<int>(std::ceil(share * static_cast<float>(GameDatas::MaxNewEquipment)));
  return std::clamp(count, 0, GameDatas::MaxNewEquipment);
}

std::vector<double> GameCoreEquipment::GetNewEquipmentRates(int passRound, int levelId, double chuanShuoEWaiDiaoLv) {
  const int rounds = RoundCount(levelId);
  const int steps = static_cast<int>(GameDatas::newEquipmentRates.size());
  if (rounds <= 0 || steps == 0) return {};
  // The cleared share picks the row, rounded down: passRound 4 of 10 rounds with five rows gives
  // 0.5 * 4, row 2. A passRound of -1 lands on row 0.
  int step = static_cast<int>(static_cast<float>(passRound + 1) / static_cast<float>(rounds) *
                              static_cast<float>(steps - 1));
  step = std::clamp(step, 0, steps - 1);
  std::vector<int> weights = GameDatas::newEquipmentRates.at(step);
  // Later levels of a chapter's ten lift every weight, the rare ones most in relative terms.
  const int bump = steps > 1 ? (step * (levelId % 10) * 9) / (steps - 1) : 0;
  // With five rows, row 2 and level 17 the lift is 2 * 7 * 9 / 4 = 31, so a weight of 5 becomes 36
  // and one of 80 stops at 100. Levels ending in 0 get no lift.
  for (int& w : weights) w = std::min(w + bump, 100);
  // Applied after the cap, so the last weight may pass 100: 90 with an extra chance of 0.25
  // becomes 112.
  if (!weights.empty())
    weights.back() = static_cast<int>(static_cast<double>(weights.back()) * (1 + chuanShuoEWaiDiaoLv));
  double sum = 0;
  for (int w : weights) sum += w;
  std::vector<double> rates;
  // Dividing by the sum makes the rates add up to 1; a row of zeros stays zeros instead of
  // dividing by zero.
  for (int w : weights) rates.push_back(sum > 0 ? w / sum : 0.0);
  return rates;
}

std::vector<EquipmentPtr> GameCoreEquipment::DoGameLevelOverRewards(const LevelOutcome& outcome, int& tuJianBuWeiId) {
  tuJianBuWeiId = -1;
  const bool cleared = outcome.killsInRound >= outcome.roundMonsterCount;
  // The round reached counts only when its monsters are all dead. In round 4 with 7 of 10 kills
  // passRound is 3, with 10 kills it is 4; failing in round 0 gives -1 and no pieces.
  const int passRound = outcome.currentRoundId - (cleared ? 0 : 1);
  if (cleared) tuJianBuWeiId = GameCoreAchiev::DoGetTuJianBuWei();

  const int count = GetNewEquipmentCount(passRound, outcome.levelId);
  if (count <= 0) return {};

  const std::vector<double> rates = GetNewEquipmentRates(passRound, outcome.levelId, outcome.chuanShuoEWaiDiaoLv);

  const bool newPlayer = GameDatas::playerEquipmentList.empty();
  std::vector<int> ids, stages;
  std::vector<enEquipmentType> batchTypes;
  bool legendaryDrawn = false;
  for (int i = 0; i < count; ++i) {
    // The hit is used directly as the quality, so the columns of the rate table must keep the
    // order of the enum.
    auto q = static_cast<enEquipmentQuality>(CommonDefine::RandomHit(rates));
    // At most one legendary per level.
    if (q == enEquipmentQuality::ChuanShuo && legendaryDrawn) q = enEquipmentQuality::ZhuoYue;
    // This comes before the flag is set, so a legendary overridden here does not use up the
    // level's one legendary.
    if (i == 0 && newPlayer) q = enEquipmentQuality::ZhuoYue;
    if (q == enEquipmentQuality::ChuanShuo) legendaryDrawn = true;
    const auto poolIt = GameDatas::qualityEquipmentDatas.find(q);
    // A quality without any equipment skips this piece, so fewer than `count` may be handed out.
    if (poolIt == GameDatas::qualityEquipmentDatas.end() || poolIt->second.empty()) continue;
    const auto& pool = poolIt->second;

    const EquipmentData* pick = nullptr;
    if (outcome.levelId <= 9) {
      // The first levels hand out one piece of every type before repeating one.
      for (int t = 0; t < 4 && !pick; ++t) {
        const auto type = static_cast<enEquipmentType>(t);
        // Skips types already owned or drawn in this batch. If the pool has no piece of the first
        // type still wanted, `pick` stays null and the draw below takes from the whole pool.
        if (OwnsType(type) || std::find(batchTypes.begin(), batchTypes.end(), type) != batchTypes.end()) continue;
        for (const EquipmentData& d : pool)
          if (d.equipmentType == type) {
            pick = &d;
            break;
          }
        break;  // only the first wanted type counts
      }
    }
    if (!pick) pick = &pool[static_cast<std::size_t>(CommonDefine::RandomInt(0, static_cast<int>(pool.size()) - 1))];
    batchTypes.push_back(pick->equipmentType);
    ids.push_back(pick->equipmentId);
    // Integer division: with 10 levels per stage, level 27 gives stage 3.
    stages.push_back(outcome.levelId / GameDatas::EquipmentStageGameLevelCount + 1);
  }
  return DoAddPlayerEquipment(ids, stages);
}
