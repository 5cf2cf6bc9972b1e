// Helpers shared by the game and the game server. The codec here must decode what the game's
// own copy (CommonDefine) scrambles and the reverse, so both use the same key.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QuillCommonDll/ScrambleCodec.h"

struct WebEquipment;
enum class enExtraBonusType : unsigned char;

class WebCommonDefine {
 public:
  // Set once at start-up from the build settings (the game) or the server's configuration.
  static void SetCryptKey(std::string key) { cryptKey_ = std::move(key); }
  static const std::string& CryptKey() { return cryptKey_; }

  static std::string XOR(std::string_view source, std::string_view key) { return quill::Xor(source, key); }
  static std::string EnCrypt(std::string_view source) { return quill::EnCrypt(source, cryptKey_); }
  static std::string DeCrypt(std::string_view scrambled) { return quill::DeCrypt(scrambled, cryptKey_); }

  // Totals over the worn pieces; the game and the server must agree on them, so they live here.
  static double GetEquipEquipmentAttackBonus(const std::vector<WebEquipment>& list);
  static long GetEquipEquipmentHpBonus(const std::vector<WebEquipment>& list);
  // Per skill and type, the sum of the current extra bonus values of all pieces.
  static std::map<int, std::map<enExtraBonusType, double>> GetEquipEquipmentExtraBonus(
      const std::vector<WebEquipment>& list);
  // The damage multiplier of every skill id 0..skillCount-1.
  static std::map<int, double> GetSkillBonus(const std::vector<WebEquipment>& list, int skillCount);
  // The extra damage rate of all inlaid gems.
  static double GetGemAdditionalDamageRate(const std::vector<WebEquipment>& list);
  // One gem's share of the extra damage rate: 0.01 at level 1, doubling each level.
  static double GetGemDamageRate(int gemLevel);
  static double GetTalentBaseAttackBonus(int talentLevel);

 private:
  static inline std::string cryptKey_;
};
