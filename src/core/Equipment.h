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

  // The soul value every cost grows from: quality and stage.
  double GetBaseEquipmentSoul() const;
  // The price of the next enhance level.
  int GetEnhanceCostEquipmentSoul() const;
  // Half the base value plus every enhance cost paid so far.
  int GetRetrieveEquipmentSoul() const;
  int GetRecastCostEquipmentSoul() const;
  // Grows with the recharge level and the match reward of the piece's stage. Defined with
  // the rules (it reads the match reward).
  int GetRechargeSoul() const;
  // "[Level s]\r\n<name>" and "+e" once enhanced. Defined with the rules (it needs the texts).
  std::string GetEquipmentName() const;

  // Resource paths of the card's pictures: the quality's card background, the quality's
  // picture frame, and the piece's own picture.
  std::string LoadBkSprite() const;
  std::string LoadGridBkSprite() const;
  std::string LoadEquipmentSprite() const;
};

using EquipmentPtr = std::shared_ptr<Equipment>;

std::string EquipmentToJson(const Equipment& e);
bool EquipmentFromJson(std::string_view json, Equipment& out, std::string* error);
