// A piece of equipment the player owns: the shared record plus what the game shows and
// costs. Pieces are held by shared pointer so a screen and the owned list see one piece.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "QuillCommonDll/WebEquipment.h"

struct Equipment : WebEquipment {
  Equipment() = default;
  // Copies type and quality from the equipment table; an id the table lacks keeps the
  // defaults (the loader and the save reader check ids before making pieces).
  explicit Equipment(int equipmentId);

  enEquipmentType GetEquipmentType() const { return equipmentType; }
  enEquipmentQuality GetEquipmentQuality() const { return equipmentQuality; }
};

using EquipmentPtr = std::shared_ptr<Equipment>;

std::string EquipmentToJson(const Equipment& e);
bool EquipmentFromJson(std::string_view json, Equipment& out, std::string* error);
