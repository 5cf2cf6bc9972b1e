#include "sim/SimPolicy.h"

#include <algorithm>
#include <vector>

#include "QuillCommonDll/WebCommonDefine.h"
#include "core/GameDatas.h"
#include "rules/GameCore.h"

namespace sim {

namespace {

// A build holds six to eight of the twenty skills, so a bonus on one skill is worth about a
// third of the same bonus on all of them.
constexpr double kSkillShareOfBuild = 0.35;
// Four worn legendary pieces have 16 holes: gems beyond that can never all be inlaid.
constexpr int kMostHoles = 16;
constexpr int kMaxRechargeLevel = 5;

bool GivesAttack(enEquipmentType type) { return type == enEquipmentType::Weapon || type == enEquipmentType::Jewelry; }

int Quality(const Equipment& e) { return static_cast<int>(e.equipmentQuality); }

std::vector<EquipmentPtr> Worn() {
  std::vector<EquipmentPtr> worn;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) worn.push_back(e);
  // Slot order, as the equipment screen lays them out.
  std::stable_sort(worn.begin(), worn.end(),
                   [](const EquipmentPtr& a, const EquipmentPtr& b) { return a->equipmentType < b->equipmentType; });
  return worn;
}

int StockCount(const std::map<int, int>& gems) {
  int n = 0;
  for (const auto& [level, count] : gems) n += count;
  return n;
}

int BestStockLevel() {
  for (int level = GameDatas::MaxGenLevel; level >= 1; --level) {
    auto it = GameDatas::playerGems.find(level);
    if (it != GameDatas::playerGems.end() && it->second > 0) return level;
  }
  return 0;
}

}  // namespace

std::string SpendLog::Summary() const {
  std::string s;
  auto add = [&s](const char* name, int n) {
    if (n == 0) return;
    if (!s.empty()) s += ' ';
    s += name;
    s += '=';
    s += std::to_string(n);
  };
  add("achievements", achievementsClaimed);
  add("codex", codexActivated);
  add("equipped", piecesEquipped);
  add("retrieved", piecesRetrieved);
  add("enhanced", enhances);
  add("recharged", recharges);
  add("merged", gemsMerged);
  add("inlaid", gemsInlaid);
  add("talents", talents);
  add("adopted", petAdopted ? 1 : 0);
  add("signed", signedIn ? 1 : 0);
  add("fed", petFed);
  add("stars", petStarsGained);
  add("huntGems", huntGems);
  add("huntCans", huntStartedCans);
  return s;
}

// [SECTION] Pieces

double PieceScore(const Equipment& piece) {
  Equipment bare = piece;
  bare.enhanceLevel(0);
  bare.rechargeLevel(0);
  const double extras = bare.GetExtraBonusValue() * static_cast<double>(bare.extraBonusList.size());
  if (GivesAttack(piece.equipmentType)) return bare.GetAllSkillAttackBonus() + kSkillShareOfBuild * extras;
  // Hit points keep the hero alive; the extra bonuses on armor and shoes count for less.
  return static_cast<double>(bare.GetBasePlayerHpBonus()) * (1.0 + 0.5 * kSkillShareOfBuild * extras);
}

bool BetterPiece(const Equipment& a, const Equipment& b) {
  const double sa = PieceScore(a), sb = PieceScore(b);
  if (sa != sb) return sa > sb;
  if (a.equipmentQuality != b.equipmentQuality) return a.equipmentQuality > b.equipmentQuality;
  if (a.enhanceLevel() != b.enhanceLevel()) return a.enhanceLevel() > b.enhanceLevel();
  // Already worn, then the older piece: no change for nothing.
  if (a.isEquip != b.isEquip) return a.isEquip;
  return false;
}

void EquipBestAndRetrieveRest(SpendLog& log) {
  const enEquipmentType types[] = {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                                   enEquipmentType::Shoes};
  for (enEquipmentType type : types) {
    EquipmentPtr best;
    for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
      if (e && e->equipmentType == type && (!best || BetterPiece(*e, *best))) best = e;
    if (best && !best->isEquip) {
      // A refused save leaves the best piece in the bag, where the quick retrieve below would
      // dismantle it: spend nothing more this time.
      if (!GameCore::DoEquipEquipment(best)) return;
      ++log.piecesEquipped;
    }
  }
  int spare = 0;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && !e->isEquip && !e->isLock) ++spare;
  if (spare > 0) {
    // The quick retrieve of the equipment screen: souls and inlaid gems come back.
    if (GameCore::DoQuikRetrieveButtonClick()) log.piecesRetrieved += spare;
  }
}

void EnhanceWorn(SpendLog& log) {
  while (true) {
    EquipmentPtr cheapest;
    for (const EquipmentPtr& e : Worn())
      if (e->enhanceLevel() < GameDatas::MaxEnhanceLevel &&
          (!cheapest || e->GetEnhanceCostEquipmentSoul() < cheapest->GetEnhanceCostEquipmentSoul()))
        cheapest = e;
    if (!cheapest || GameDatas::roleEnCryptData.equipmentSoul() < cheapest->GetEnhanceCostEquipmentSoul()) return;
    if (!GameCore::DoEnhanceEquipment(cheapest)) return;
    ++log.enhances;
  }
}

void RechargeWorn(SpendLog& log) {
  const std::vector<EquipmentPtr> worn = Worn();
  // Enhancing lasts; a recharge is for one battle, so it only gets what enhancing cannot use.
  for (const EquipmentPtr& e : worn)
    if (e->enhanceLevel() < GameDatas::MaxEnhanceLevel) return;
  for (const EquipmentPtr& e : worn) {
    if (Quality(*e) == 0) continue;  // no extra bonus to raise
    while (e->rechargeLevel() < kMaxRechargeLevel &&
           GameDatas::roleEnCryptData.equipmentSoul() >= e->GetRechargeSoul()) {
      if (!GameCore::DoRecharge(e)) break;
      ++log.recharges;
    }
  }
}

// [SECTION] Gems

int WornHoleCount() {
  int holes = 0;
  for (const EquipmentPtr& e : Worn()) holes += Quality(*e);
  return holes;
}

double BestHoleValue(const std::map<int, int>& gems, int holes) {
  double value = 0;
  for (auto it = gems.rbegin(); it != gems.rend() && holes > 0; ++it) {
    const int take = std::min(holes, it->second);
    value += take * WebCommonDefine::GetGemDamageRate(it->first);
    holes -= take;
  }
  return value;
}

void ArrangeGems(SpendLog& log) {
  const std::vector<EquipmentPtr> worn = Worn();
  // Taking a gem out is free, so the holes are filled again from the whole stock.
  for (const EquipmentPtr& e : worn) {
    std::vector<int> holes;
    for (const auto& [hole, level] : e->inlayGems) holes.push_back(hole);
    for (int hole : holes) GameCore::DoQuChuGem(e, hole);
  }
  const int holes = WornHoleCount();
  bool merged = true;
  while (merged) {
    merged = false;
    const std::map<int, int> stock = GameDatas::playerGems;
    const double before = BestHoleValue(stock, holes);
    for (int level = 1; level < GameDatas::MaxGenLevel && !merged; ++level) {
      auto it = stock.find(level);
      if (it == stock.end() || it->second < GameDatas::GemUpgradeCostCount) continue;
      std::map<int, int> after = stock;
      after[level] -= GameDatas::GemUpgradeCostCount;
      ++after[level + 1];
      const double gain = BestHoleValue(after, holes) - before;
      // A merge that changes nothing now still pays once there are more gems than holes can
      // ever be.
      if (gain > 1e-9 || (gain > -1e-9 && StockCount(stock) > kMostHoles)) {
        if (!GameCore::DoHeChengGem(level)) break;
        ++log.gemsMerged;
        merged = true;
      }
    }
  }
  log.gemsInlaid = 0;
  for (const EquipmentPtr& e : worn)
    for (int hole = 0; hole < Quality(*e); ++hole) {
      const int level = BestStockLevel();
      if (level == 0) return;
      if (!GameCore::DoInlayGem(e, hole, level)) continue;  // refused: the gem stays in stock
      ++log.gemsInlaid;
    }
}

// [SECTION] Achievements, codex, talents

void ClaimAchievements(SpendLog& log) {
  std::vector<int> reached;
  for (const auto& [id, state] : GameDatas::playerAchievStatus)
    if (state == enAchievStatus::Reached) reached.push_back(id);
  for (int id : reached) {
    GameCore::DoFinishAchiev(id);
    ++log.achievementsClaimed;
  }
}

void ActivateCodex(SpendLog& log) {
  const PlayerTuJian& codex = GameDatas::playerTuJian;
  std::vector<int> ready;
  for (const auto& [skillId, skill] : GameDatas::gameSkillDatas)
    if (codex.GetShouJiTuJianBuWeiCount(skillId) >= GameDatas::TuJianBuWeiCount &&
        std::find(codex.jiHuoTuJianIdList.begin(), codex.jiHuoTuJianIdList.end(), skillId) ==
            codex.jiHuoTuJianIdList.end())
      ready.push_back(skillId);
  for (int id : ready)
    if (GameCore::DoJiHuoTuJian(id)) ++log.codexActivated;
}

void BuyTalents(SpendLog& log) {
  while (GameDatas::roleEnCryptData.playerGold() >= GameDatas::UpgradeTalentCostGold && GameCore::DoUpgradeTalent())
    ++log.talents;
}

// [SECTION] The pet

void LookAfterPet(SpendLog& log) {
  if (!GameDatas::rolePatData) {
    // The pet screen lets the player adopt once the first level is passed.
    if (GameDatas::roleEnCryptData.passGameLevel() < 0) return;
    GameCore::DoGetPat();
    log.petAdopted = GameDatas::rolePatData.has_value();
    if (!GameDatas::rolePatData) return;
  }
  // What the pet screen does when it opens.
  GameCore::DoRecoveryFoodCheck();
  RolePatData& pet = *GameDatas::rolePatData;
  if (GameDatas::yiQianDaoDate != GameCore::GetDateTimeId()) log.signedIn = GameCore::DoQianDao(false);
  while (pet.patTiLi() < GameDatas::MaxPatTiLi && pet.food() > 0 && GameCore::DoPatWeiShi()) ++log.petFed;

  const DateTime now = GameDatas::GetDateTimeNow();
  const bool hunting = pet.startTanBaoDateTime != DateTime::MinValue();
  if (hunting && now.SecondsSince(pet.startTanBaoDateTime) >= GameDatas::PetTanBaoShiJian)
    for (const auto& [level, count] : GameCore::DoLingQuTanBaoJiangLi()) log.huntGems += count;

  // Stars first: they raise every later hunt and the pet's crits.
  while (pet.patStar() < GameDatas::MaxPatStar) {
    auto row = GameDatas::patUpStarDatas.find(pet.patStar() + 1);
    if (row == GameDatas::patUpStarDatas.end() || pet.patLevel() < row->second.needPatLevel() ||
        pet.guanTouShuLiang() < row->second.costGuanTouCount() || !GameCore::DoPatUpStar())
      break;
    ++log.petStarsGained;
  }

  if (pet.patStar() >= 1 && pet.startTanBaoDateTime == DateTime::MinValue() &&
      pet.guanTouShuLiang() >= GameDatas::MinTanBaoCans) {
    // The cheapest hunt brings the base count; cans beyond what the next star costs go into
    // a bigger one.
    int reserve = 0;
    if (pet.patStar() < GameDatas::MaxPatStar)
      if (auto row = GameDatas::patUpStarDatas.find(pet.patStar() + 1); row != GameDatas::patUpStarDatas.end())
        reserve = row->second.costGuanTouCount();
    const int cans = std::clamp(pet.guanTouShuLiang() - reserve, GameDatas::MinTanBaoCans, GameDatas::MaxTanBaoCans);
    if (GameCore::DoTanBao(cans)) log.huntStartedCans = cans;
  }
}

// [SECTION] The visit

SpendLog SpendRewards(const SpendOptions& options) {
  SpendLog log;
  ClaimAchievements(log);
  ActivateCodex(log);
  EquipBestAndRetrieveRest(log);
  EnhanceWorn(log);
  if (options.retrying) RechargeWorn(log);
  ArrangeGems(log);
  BuyTalents(log);
  LookAfterPet(log);
  return log;
}

GearTotals WornGearTotals() {
  GearTotals t;
  const std::vector<WebEquipment> worn = GameCore::GetWebEquipmentList();
  t.attack = WebCommonDefine::GetEquipEquipmentAttackBonus(worn);
  t.hp = WebCommonDefine::GetEquipEquipmentHpBonus(worn);
  t.pieces = static_cast<int>(worn.size());
  for (const WebEquipment& e : worn) t.gemsInlaid += static_cast<int>(e.inlayGems.size());
  t.gemRate = WebCommonDefine::GetGemAdditionalDamageRate(worn);
  return t;
}

}  // namespace sim
