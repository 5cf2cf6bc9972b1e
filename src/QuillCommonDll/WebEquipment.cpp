/*
 * Writes and reads one piece of equipment as JSON and computes the bonuses it gives now. The JSON
 * carries the scrambled level texts as they are stored, while the bonus methods decode them on
 * each call and combine them with stage and quality. Where the steps round, and in which
 * precision, is part of the result, so game and server have to run the same arithmetic.
 */
#include "QuillCommonDll/WebEquipment.h"
#include "QuillCommonDll/Rounding.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/JsonRead.h"

using nlohmann::ordered_json;

std::string WebEquipmentToJson(const WebEquipment& e) {
  ordered_json j;
  j["equipmentId"] = e.equipmentId;
  j["equipmentType"] = static_cast<int>(e.equipmentType);
  j["equipmentQuality"] = static_cast<int>(e.equipmentQuality);
  j["equipmentStage"] = e.equipmentStage;
  j["enhanceLevel_"] = e.enhanceLevel_;
  j["rechargeLevel_"] = e.rechargeLevel_;
  j["recastCount_"] = e.recastCount_;
  j["isEquip"] = e.isEquip;
  j["isLock"] = e.isLock;
  // Made an array up front so that a piece without bonuses writes [] and not null; the gems below
  // start as an object for the same reason.
  ordered_json bonuses = ordered_json::array();
  for (const ExtraBonus& b : e.extraBonusList) {
    ordered_json jb;
    jb["skillId"] = b.skillId;
    jb["extraBonusType"] = static_cast<int>(b.extraBonusType);
    jb["extraBonusValue"] = b.extraBonusValue;
    bonuses.push_back(std::move(jb));
  }
  j["extraBonusList"] = std::move(bonuses);
  ordered_json gems = ordered_json::object();
  for (const auto& [hole, level] : e.inlayGems) gems[std::to_string(hole)] = level;
  j["inlayGems"] = std::move(gems);
  // The plain properties follow the fields, as every client writes them. A field that does
  // not decode is written as 0 rather than failing the whole record.
  auto plain = [](auto getter) {
    // Both returns must have the same type for the lambda to compile, so it fits int properties
    // only.
    try {
      return getter();
    } catch (const quill::ScrambleFormatError&) {
      return 0;
    }
  };
  j["enhanceLevel"] = plain([&] { return e.enhanceLevel(); });
  j["rechargeLevel"] = plain([&] { return e.rechargeLevel(); });
  j["recastCount"] = plain([&] { return e.recastCount(); });
  return j.dump();
}

bool WebEquipmentFromJson(std::string_view json, WebEquipment& out, std::string* error) {
  return quill::ReadJsonObject(json, error, [&](quill::JsonReader& r) {
    // Starts from defaults, not from `out`, so members missing from the text do not keep the
    // caller's old values.
    WebEquipment e;
    r.Int("equipmentId", e.equipmentId);
    r.Enum("equipmentType", e.equipmentType, 0, 3);
    r.Enum("equipmentQuality", e.equipmentQuality, 0, 4);
    r.Int("equipmentStage", e.equipmentStage);
    r.ScrambledText("enhanceLevel_", e.enhanceLevel_);
    r.ScrambledText("rechargeLevel_", e.rechargeLevel_);
    r.ScrambledText("recastCount_", e.recastCount_);
    r.Bool("isEquip", e.isEquip);
    r.Bool("isLock", e.isLock);
    r.Array("extraBonusList", [&](quill::JsonReader& item) {
      ExtraBonus b;
      item.Int("skillId", b.skillId);
      item.Enum("extraBonusType", b.extraBonusType, 0, 1);
      item.Double("extraBonusValue", b.extraBonusValue);
      e.extraBonusList.push_back(b);
    });
    r.IntMap("inlayGems", e.inlayGems);
    // Handed over only when no member failed, which leaves `out` untouched on an error.
    if (r.ok()) out = std::move(e);
  });
}

namespace {

// The growth constants are single-precision numbers; the powers and products use them
// widened to double, which is what makes 1.2^3 x 0.2 round to 0.35 and not 0.34.
constexpr float kStageAdd = 1.4f;
constexpr float kQualityAdd = 1.2f;
constexpr float kAttackBase = 0.1f;
constexpr float kHpBase = 20.0f;
constexpr float kLevelStep = 0.1f;
constexpr float kExtraBonusBase = 0.2f;

}  // namespace

namespace {

double Round(double value, int decimals) { return quill::RoundHalfEven(value, decimals); }

// 1 + 0.1 x level, summed in single precision.
double LevelFactor(int level) { return static_cast<double>(1.0f + kLevelStep * static_cast<float>(level)); }

// Used as an exponent, so the lowest quality multiplies by 1 and each step up by another 1.2.
int QualityNumber(enEquipmentQuality q) { return static_cast<int>(q); }

// Splits the pieces in two: each gives either attack or hit points. A type added to the enum
// counts as a hit-point piece until it is named here.
bool GivesAttack(enEquipmentType t) { return t == enEquipmentType::Weapon || t == enEquipmentType::Jewelry; }

}  // namespace

// Stage 3, quality 2 and enhance level 5 give 1.96 x 0.1 x 1.44 x 1.5 = 0.42336, rounded to 0.42.
// A level text that does not decode throws ScrambleFormatError out of here, unlike in the JSON
// writer.
double WebEquipment::GetAllSkillAttackBonus() const {
  if (!GivesAttack(equipmentType)) return 0;
  const double v = std::pow(static_cast<double>(kStageAdd), equipmentStage - 1) * static_cast<double>(kAttackBase) *
                   std::pow(static_cast<double>(kQualityAdd), QualityNumber(equipmentQuality)) *
                   LevelFactor(enhanceLevel());
  return Round(v, 2);
}

long WebEquipment::GetBasePlayerHpBonus() const {
  if (GivesAttack(equipmentType)) return 0;
  // The base is rounded to a whole number before the level is applied. Stage 2, quality 1 and
  // level 3 give 33.6, so 34, then 34 x 1.3 = 44.2, cut to 44; without the first rounding it would
  // be 43.
  const double h = Round(std::pow(static_cast<double>(kStageAdd), equipmentStage - 1) * static_cast<double>(kHpBase) *
                             std::pow(static_cast<double>(kQualityAdd), QualityNumber(equipmentQuality)),
                         0);
  const float product = static_cast<float>(h) * (1.0f + kLevelStep * static_cast<float>(enhanceLevel()));
  return static_cast<long>(product);
}

double WebEquipment::GetExtraBonusValue() const {
  const double v = std::pow(static_cast<double>(kQualityAdd), QualityNumber(equipmentQuality)) *
                   static_cast<double>(kExtraBonusBase) * LevelFactor(enhanceLevel()) * LevelFactor(rechargeLevel());
  return Round(v, 2);
}

std::vector<ExtraBonus> WebEquipment::GetExtraBonusList() const {
  std::vector<ExtraBonus> list = extraBonusList;
  const double value = GetExtraBonusValue();
  // Only the copy changes; all bonuses of one piece share the same value.
  for (ExtraBonus& b : list) b.extraBonusValue = value;
  return list;
}
