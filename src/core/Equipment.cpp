/*
 * Makes a piece of equipment from the equipment table and works out its picture paths and soul
 * amounts. The amounts here all grow from GetBaseEquipmentSoul, and the enhance price and the
 * retrieve value share EnhanceCostAt, so a change to the price formula moves both. The table must
 * be loaded before a piece is made by id, since the constructor looks it up just once.
 */
#include "core/Equipment.h"

#include <cmath>
#include <string>

#include "core/GameDatas.h"

Equipment::Equipment(int id) {
  equipmentId = id;
  auto it = GameDatas::equipmentDatas.find(id);
  if (it != GameDatas::equipmentDatas.end()) {
    equipmentType = it->second.equipmentType;
    equipmentQuality = it->second.equipmentQuality;
  }
}

std::string Equipment::LoadBkSprite() const {
  return "EquipmentBkImages/" + std::to_string(static_cast<int>(equipmentQuality));
}

std::string Equipment::LoadGridBkSprite() const {
  return "EquipmentGridBkImages/" + std::to_string(static_cast<int>(equipmentQuality));
}

std::string Equipment::LoadEquipmentSprite() const { return "EquipmentImages/" + std::to_string(equipmentId); }

double Equipment::GetBaseEquipmentSoul() const {
  // Stage counts from 1, so stage 1 adds nothing: quality number 2 at stage 1 gives 1.5 squared
  // times 10, or 22.5.
  return std::pow(static_cast<double>(GameDatas::EquipmentQulitySoulAdd), static_cast<int>(equipmentQuality)) * 10 *
         std::pow(static_cast<double>(GameDatas::EquipmentStageSoulAdd), equipmentStage - 1);
}

namespace {

// The enhance cost at level `level` for a piece of base value `base` and stage `stage`; the
// growth sums are single precision like every growth constant.
int EnhanceCostAt(double base, int level, int stage) {
  // Level 0 costs the plain base at stage 1; base 10 at level 2 costs 10 * 1.6 = 16.
  const float levelFactor = 1.0f + GameDatas::EnhanceSoulAdd * static_cast<float>(level);
  const float stageFactor = 1.0f + GameDatas::EnhanceSounlStageAdd * static_cast<float>(stage - 1);
  return static_cast<int>(
      CommonDefine::RoundHalfEven(base * static_cast<double>(levelFactor) * static_cast<double>(stageFactor)));
}

}  // namespace

int Equipment::GetEnhanceCostEquipmentSoul() const {
  return EnhanceCostAt(GetBaseEquipmentSoul(), enhanceLevel(), equipmentStage);
}

int Equipment::GetRetrieveEquipmentSoul() const {
  const double base = GetBaseEquipmentSoul();
  double sum = CommonDefine::RoundHalfEven(base * 0.5);
  // Level k was bought at the price for k. Base 10, stage 1 and two levels give 5 + 10 + 13 = 28.
  for (int k = 0; k < enhanceLevel(); ++k) sum += EnhanceCostAt(base, k, equipmentStage);
  return static_cast<int>(CommonDefine::RoundHalfEven(sum));
}

int Equipment::GetRecastCostEquipmentSoul() const {
  return static_cast<int>(CommonDefine::RoundHalfEven(GetBaseEquipmentSoul()));
}

std::string EquipmentToJson(const Equipment& e) { return WebEquipmentToJson(e); }

bool EquipmentFromJson(std::string_view json, Equipment& out, std::string* error) {
  WebEquipment w;
  if (!WebEquipmentFromJson(json, w, error)) return false;
  // Reached only after a good parse, so a failure leaves `out` as it was.
  static_cast<WebEquipment&>(out) = std::move(w);
  return true;
}
