/*
 * Turns profile records into JSON text and back, and tutorial steps into their saved names and
 * back. Each reader fills a local record through a JsonReader callback and assigns it to the
 * caller's only when the whole read succeeded, so a bad save never leaves a half-filled record.
 * The pet record is written twice over, as scrambled texts and as plain numbers, but only the
 * scrambled texts are read back.
 */
#include "core/ProfileRecords.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/JsonRead.h"

using nlohmann::ordered_json;

namespace {

// Indexed by the enZhiDao value, so the order must match the enumeration: entry 7, "StartRound",
// belongs to StartRound = 7. Saves hold these texts, so changing one makes older saves fail to
// parse.
constexpr std::string_view kZhiDaoNames[] = {
    "NULL",        "MatchShuoMing",     "SelectLevel",   "StartLevel",     "RoundShuoMing",   "SelectSkill", "RefreshShuoMing",
    "StartRound",  "SameSkillShuoMing", "OpenEquipment", "ClickEquipment", "EquipEquipment", "End"};

// A scrambled property written as its plain number; a field that does not decode is written
// as the empty default instead of failing the whole record.
template <typename Getter>
auto Plain(Getter getter, decltype(getter()) fallback) {
  try {
    return getter();
  } catch (const quill::ScrambleFormatError&) {
    // Only a decoding fault is replaced; any other exception still leaves the ToJson call.
    return fallback;
  }
}

void ReadDate(quill::JsonReader& r, const char* name, DateTime& out) {
  std::string text;
  r.Text(name, text);
  // A missing or empty date is no fault and keeps the value already in the record. Text that does
  // not parse fails the whole read.
  if (!r.ok() || text.empty()) return;
  auto dt = DateTime::ParseIso(text);
  if (!dt) {
    r.Fail(name, "not a date-time");
    return;
  }
  out = *dt;
}

}  // namespace

std::string_view ZhiDaoName(enZhiDao step) {
  const auto i = static_cast<std::size_t>(step);
  // A value past the table, such as 13 cast to enZhiDao, gives an empty name instead of reading
  // out of bounds.
  return i < std::size(kZhiDaoNames) ? kZhiDaoNames[i] : std::string_view();
}

// The match is exact and case-sensitive; when no name fits, the caller's step is left as it was.
bool ParseZhiDaoName(std::string_view name, enZhiDao& out) {
  for (std::size_t i = 0; i < std::size(kZhiDaoNames); ++i) {
    if (kZhiDaoNames[i] == name) {
      out = static_cast<enZhiDao>(i);
      return true;
    }
  }
  return false;
}

int PlayerTuJian::GetShouJiTuJianBuWeiCount(int tuJianId) const {
  int count = 0;
  // Entry 3 owns the part ids 12 to 15. Each id is looked up once, so a duplicate in the list does
  // not count twice and the result stays within 0 to 4.
  for (int part = 0; part < 4; ++part)
    if (std::find(shouJiTuJianBuWeiIdList.begin(), shouJiTuJianBuWeiIdList.end(), tuJianId * 4 + part) !=
        shouJiTuJianBuWeiIdList.end())
      ++count;
  return count;
}

std::string RolePatDataToJson(const RolePatData& p) {
  ordered_json j;
  j["patName"] = p.patName;
  j["patStar_"] = p.patStar_;
  j["patLevel_"] = p.patLevel_;
  j["patExp_"] = p.patExp_;
  j["patTiLi_"] = p.patTiLi_;
  j["food_"] = p.food_;
  j["lastRecoveryFoodDateTime"] = p.lastRecoveryFoodDateTime.ToIso();
  j["guanTouShuLiang_"] = p.guanTouShuLiang_;
  j["extBonusSkillIdList"] = p.extBonusSkillIdList;
  j["startTanBaoDateTime"] = p.startTanBaoDateTime.ToIso();
  j["tanBaoCans"] = p.tanBaoCans;
  // The getters decode the fields written above. Their fallbacks repeat the defaults declared in
  // RolePatData, so a change there has to be made here too.
  j["patStar"] = Plain([&] { return p.patStar(); }, 0);
  j["patLevel"] = Plain([&] { return p.patLevel(); }, 1);
  j["patExp"] = Plain([&] { return p.patExp(); }, 0);
  j["patTiLi"] = Plain([&] { return p.patTiLi(); }, 10);
  j["food"] = Plain([&] { return p.food(); }, 10);
  j["guanTouShuLiang"] = Plain([&] { return p.guanTouShuLiang(); }, 0);
  return j.dump();
}

bool RolePatDataFromJson(std::string_view json, RolePatData& out, std::string* error) {
  // Starts from the defaults, so a member missing in the JSON does not inherit what the caller's
  // record held before.
  RolePatData p;
  const bool ok = quill::ReadJsonObject(json, error, [&](quill::JsonReader& r) {
    r.Text("patName", p.patName);
    r.ScrambledText("patStar_", p.patStar_);
    r.ScrambledText("patLevel_", p.patLevel_);
    r.ScrambledText("patExp_", p.patExp_);
    r.ScrambledText("patTiLi_", p.patTiLi_);
    r.ScrambledText("food_", p.food_);
    ReadDate(r, "lastRecoveryFoodDateTime", p.lastRecoveryFoodDateTime);
    r.ScrambledText("guanTouShuLiang_", p.guanTouShuLiang_);
    r.IntList("extBonusSkillIdList", p.extBonusSkillIdList);
    ReadDate(r, "startTanBaoDateTime", p.startTanBaoDateTime);
    r.Int("tanBaoCans", p.tanBaoCans);
  });
  if (ok) out = std::move(p);
  return ok;
}

std::string SettingDataToJson(const SettingData& s) {
  ordered_json j;
  j["isOpenSound"] = s.isOpenSound;
  j["isOpenMusic"] = s.isOpenMusic;
  j["isOpenShangHaiShuZi"] = s.isOpenShangHaiShuZi;
  j["isOpenShangHaiTeXiao"] = s.isOpenShangHaiTeXiao;
  j["language"] = s.language;
  return j.dump();
}

bool SettingDataFromJson(std::string_view json, SettingData& out, std::string* error) {
  // Unlike the other readers, this one starts from the caller's settings: a member missing in the
  // JSON keeps its current value, such as a language chosen before the load.
  SettingData s = out;
  const bool ok = quill::ReadJsonObject(json, error, [&](quill::JsonReader& r) {
    r.Bool("isOpenSound", s.isOpenSound);
    r.Bool("isOpenMusic", s.isOpenMusic);
    r.Bool("isOpenShangHaiShuZi", s.isOpenShangHaiShuZi);
    r.Bool("isOpenShangHaiTeXiao", s.isOpenShangHaiTeXiao);
    r.Int("language", s.language);
  });
  if (ok) out = s;
  return ok;
}

std::string PlayerTuJianToJson(const PlayerTuJian& t) {
  ordered_json j;
  j["shouJiTuJianBuWeiIdList"] = t.shouJiTuJianBuWeiIdList;
  j["jiHuoTuJianIdList"] = t.jiHuoTuJianIdList;
  return j.dump();
}

bool PlayerTuJianFromJson(std::string_view json, PlayerTuJian& out, std::string* error) {
  PlayerTuJian t;
  const bool ok = quill::ReadJsonObject(json, error, [&](quill::JsonReader& r) {
    r.IntList("shouJiTuJianBuWeiIdList", t.shouJiTuJianBuWeiIdList);
    r.IntList("jiHuoTuJianIdList", t.jiHuoTuJianIdList);
  });
  if (ok) out = std::move(t);
  return ok;
}
