// The equipment record as it is saved and as it travels inside match records to the server
// and on to other players. Member order is the JSON order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QuillCommonDll/WebCommonDefine.h"

enum class enEquipmentType : unsigned char { Weapon = 0, Jewelry = 1, Armor = 2, Shoes = 3 };
enum class enEquipmentQuality : unsigned char { PuTong = 0, YouXiu = 1, JingLiang = 2, ZhuoYue = 3, ChuanShuo = 4 };
enum class enExtraBonusType : unsigned char { Attack = 0, FinalDamage = 1 };

struct ExtraBonus {
  int skillId = 0;
  enExtraBonusType extraBonusType = enExtraBonusType::Attack;
  double extraBonusValue = 0;

  bool operator==(const ExtraBonus&) const = default;
};

struct WebEquipment {
  int equipmentId = 0;
  enEquipmentType equipmentType = enEquipmentType::Weapon;
  enEquipmentQuality equipmentQuality = enEquipmentQuality::PuTong;
  int equipmentStage = 1;
  QUILL_SCRAMBLED(int, enhanceLevel, 0, WebCommonDefine::CryptKey)
  QUILL_SCRAMBLED(int, rechargeLevel, 0, WebCommonDefine::CryptKey)
  QUILL_SCRAMBLED(int, recastCount, 0, WebCommonDefine::CryptKey)
  bool isEquip = false;
  bool isLock = false;
  std::vector<ExtraBonus> extraBonusList;
  std::map<int, int> inlayGems;  // hole index -> gem level 1..6

  // Attack bonus for every skill; only weapons and jewelry give one.
  double GetAllSkillAttackBonus() const;
  // Hit-point bonus; only armor and shoes give one.
  long GetBasePlayerHpBonus() const;
  // The value every extra bonus of this piece has now (quality, enhance and recharge). The
  // stored extraBonusValue is not trusted: a piece keeps its bonuses while it grows.
  double GetExtraBonusValue() const;
  // Copies of the stored extra bonuses with their current values filled in.
  std::vector<ExtraBonus> GetExtraBonusList() const;

  bool operator==(const WebEquipment&) const = default;
};

// Compact JSON with the members in declaration order, then the plain properties
// "enhanceLevel", "rechargeLevel", "recastCount".
std::string WebEquipmentToJson(const WebEquipment& e);
// Members missing from the text keep their defaults; the plain properties are ignored on
// reading (the scrambled members are the truth). False with `error` set for text that is not
// such a record.
bool WebEquipmentFromJson(std::string_view json, WebEquipment& out, std::string* error);

