#include "QuillCommonDll/WebEquipment.h"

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
    if (r.ok()) out = std::move(e);
  });
}
