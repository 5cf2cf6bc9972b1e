#include "core/Equipment.h"

#include "core/GameDatas.h"

Equipment::Equipment(int id) {
  equipmentId = id;
  auto it = GameDatas::equipmentDatas.find(id);
  if (it != GameDatas::equipmentDatas.end()) {
    equipmentType = it->second.equipmentType;
    equipmentQuality = it->second.equipmentQuality;
  }
}

std::string EquipmentToJson(const Equipment& e) { return WebEquipmentToJson(e); }

bool EquipmentFromJson(std::string_view json, Equipment& out, std::string* error) {
  WebEquipment w;
  if (!WebEquipmentFromJson(json, w, error)) return false;
  static_cast<WebEquipment&>(out) = std::move(w);
  return true;
}
