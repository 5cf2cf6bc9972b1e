/*
 * Converts fight snapshots and whole match records to JSON text and back. Writing goes through
 * ordered_json, so members appear in the order they are assigned. Reading parses the text, then
 * fills a copy of the caller's record through small helpers that throw BadMember at the first
 * wrong form. The public functions catch that, turn it into the error text and return false, and
 * they assign the copy to the output only on success, so a failed read leaves the caller's record
 * unchanged.
 */
#include "QuillCommonDll/PlayerMatchRecord.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/JsonRead.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A read that stops at the first member of the wrong form, naming it.
struct BadMember : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole key must be consumed: "-3" is accepted, while "", "+3", " 3", "3a" and values beyond
// 32 bits throw.
std::int32_t KeyInt(const std::string& key, const std::string& where) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
  if (key.empty() || ec != std::errc() || p != key.data() + key.size())
    throw BadMember(where + ": key \"" + key + "\" is not a whole number");
  return v;
}

template <typename T>
T Integer(const json& v, const std::string& where) {
  // Stricter than JsonReader::Int64: a float such as 5.0 is refused here even though it is whole.
  if (!v.is_number_integer()) throw BadMember(where + ": not a whole number");
  // The parser holds non-negative integers as unsigned. Comparing them unsigned keeps huge values
  // from wrapping to negative: for int32, 2147483647 passes and 2147483648 is out of range.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw BadMember(where + ": out of range");
    return static_cast<T>(u);
  }
  const auto s = v.get<std::int64_t>();
  if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) throw BadMember(where + ": out of range");
  return static_cast<T>(s);
}

double Number(const json& v, const std::string& where) {
  if (!v.is_number()) throw BadMember(where + ": not a number");
  return v.get<double>();
}

std::string Text(const json& v, const std::string& where) {
  // A null text reads as empty, unlike numbers and booleans, where null is refused.
  if (v.is_null()) return {};
  if (!v.is_string()) throw BadMember(where + ": not a text");
  return v.get<std::string>();
}

bool Bool(const json& v, const std::string& where) {
  if (!v.is_boolean()) throw BadMember(where + ": not true or false");
  return v.get<bool>();
}

// Unlike JsonReader::Member, this returns a JSON null as a present member, so each caller decides
// what null means.
const json* Member(const json& o, const char* name) {
  auto it = o.find(name);
  return it == o.end() ? nullptr : &*it;
}

// Members missing from the object keep the values `f` came with.
void ReadFight(const json& o, FightData& f, const std::string& where) {
  if (!o.is_object()) throw BadMember(where + ": not an object");
  if (auto* v = Member(o, "t")) f.t = Number(*v, where + ".t");
  if (auto* v = Member(o, "hp")) f.hp = Integer<std::int64_t>(*v, where + ".hp");
  if (auto* v = Member(o, "rid")) f.rid = Integer<std::int32_t>(*v, where + ".rid");
  if (auto* v = Member(o, "km")) f.km = Integer<std::int32_t>(*v, where + ".km");
}

ordered_json FightJson(const FightData& f) {
  ordered_json j;
  j["t"] = f.t;
  j["hp"] = f.hp;
  j["rid"] = f.rid;
  j["km"] = f.km;
  return j;
}

}  // namespace

std::string FightDataToJson(const FightData& f) { return FightJson(f).dump(); }

bool FightDataFromJson(std::string_view text, FightData& out, std::string* error) {
  json j;
  if (!quill::ParseJsonObject(text, j, error)) return false;
  // Starting from the caller's value keeps its fields for members the text lacks.
  FightData f = out;
  try {
    ReadFight(j, f, "FightData");
  } catch (const BadMember& e) {
    if (error) *error = e.what();
    return false;
  }
  out = f;
  return true;
}

// dump() throws when a text is not valid UTF-8, so the record's strings must be UTF-8.
std::string PlayerMatchRecordToJson(const PlayerMatchRecord& r, const std::vector<std::string>& excluded) {
  ordered_json j;
  j["requestOrResponseType"] = r.requestOrResponseType;
  j["matchId"] = r.matchId;
  j["userId"] = r.userId;
  j["recordDateTime"] = r.recordDateTime;
  j["userIp"] = r.userIp;
  j["nickname"] = r.nickname;
  j["cid"] = r.cid;
  j["matchStage"] = r.matchStage;
  // Each piece stays a JSON string holding its own text rather than becoming a nested object,
  // which is the form the reader expects back.
  j["eq"] = r.eq;
  ordered_json fd = ordered_json::array();
  for (const FightData& f : r.fd) fd.push_back(FightJson(f));
  j["fd"] = std::move(fd);
  // Created as an object so that an empty map is written as {} and not null. Keys must be texts in
  // JSON, so round 3 with count 7 becomes {"3":7}.
  ordered_json rc = ordered_json::object();
  for (const auto& [round, count] : r.rc) rc[std::to_string(round)] = count;
  j["rc"] = std::move(rc);
  j["isVictory"] = r.isVictory;
  j["tl"] = r.tl;
  j["mp"] = r.mp;
  j["ft"] = r.ft;
  j["pl"] = r.pl;
  j["ps"] = r.ps;
  j["cc"] = r.cc;
  j["psk"] = r.psk;
  ordered_json skd = ordered_json::object();
  for (const auto& [skill, levels] : r.skd) {
    ordered_json inner = ordered_json::object();
    for (const auto& [level, hit] : levels) inner[std::to_string(level)] = hit;
    skd[std::to_string(skill)] = std::move(inner);
  }
  j["skd"] = std::move(skd);
  j["lockString"] = r.lockString;
  // Excluded names are removed after everything is written, so they apply to top-level members
  // only; a name that is not there changes nothing.
  for (const std::string& name : excluded) j.erase(name);
  return j.dump();
}

bool PlayerMatchRecordFromJson(std::string_view text, PlayerMatchRecord& out, std::string* error) {
  json j;
  if (!quill::ParseJsonObject(text, j, error)) return false;
  // Works on a copy, so members absent from the text keep the caller's values and a failure
  // halfway loses nothing.
  PlayerMatchRecord r = out;
  try {
    auto text_ = [&](const char* name, std::string& field) {
      if (auto* v = Member(j, name)) field = Text(*v, name);
    };
    auto int32 = [&](const char* name, std::int32_t& field) {
      if (auto* v = Member(j, name)) field = Integer<std::int32_t>(*v, name);
    };
    int32("requestOrResponseType", r.requestOrResponseType);
    text_("matchId", r.matchId);
    text_("userId", r.userId);
    text_("recordDateTime", r.recordDateTime);
    text_("userIp", r.userIp);
    text_("nickname", r.nickname);
    int32("cid", r.cid);
    int32("matchStage", r.matchStage);
    // The lists and maps share one rule: absent keeps the old contents, null empties them, and a
    // value of the right form replaces them instead of adding to them.
    if (auto* v = Member(j, "eq")) {
      r.eq.clear();
      if (!v->is_null()) {
        if (!v->is_array()) throw BadMember("eq: not a list");
        for (const json& e : *v) r.eq.push_back(Text(e, "eq[]"));
      }
    }
    if (auto* v = Member(j, "fd")) {
      r.fd.clear();
      if (!v->is_null()) {
        if (!v->is_array()) throw BadMember("fd: not a list");
        for (const json& e : *v) {
          // A new snapshot for each element, so a missing member takes the default and not the
          // previous element's value.
          FightData f;
          ReadFight(e, f, "fd[]");
          r.fd.push_back(f);
        }
      }
    }
    if (auto* v = Member(j, "rc")) {
      r.rc.clear();
      if (!v->is_null()) {
        if (!v->is_object()) throw BadMember("rc: not a map");
        // Keys that read as the same number, such as "01" and "1", share one entry, and the one
        // visited later wins.
        for (const auto& [k, e] : v->items()) r.rc[KeyInt(k, "rc")] = Integer<std::int32_t>(e, "rc." + k);
      }
    }
    if (auto* v = Member(j, "isVictory")) r.isVictory = Bool(*v, "isVictory");
    int32("tl", r.tl);
    int32("mp", r.mp);
    if (auto* v = Member(j, "ft")) r.ft = Integer<std::int64_t>(*v, "ft");
    int32("pl", r.pl);
    int32("ps", r.ps);
    int32("cc", r.cc);
    if (auto* v = Member(j, "psk")) {
      r.psk.clear();
      if (!v->is_null()) {
        if (!v->is_array()) throw BadMember("psk: not a list");
        for (const json& e : *v) r.psk.push_back(Integer<std::int32_t>(e, "psk[]"));
      }
    }
    if (auto* v = Member(j, "skd")) {
      r.skd.clear();
      if (!v->is_null()) {
        if (!v->is_object()) throw BadMember("skd: not a map");
        for (const auto& [k, levels] : v->items()) {
          if (!levels.is_object()) throw BadMember("skd." + k + ": not a map");
          // The entry is created before its levels are read, so a skill with an empty map is kept.
          // {"7":{"1":250}} gives skd[7][1] = 250, and a bad hit value there is reported under
          // "skd.7.1".
          auto& inner = r.skd[KeyInt(k, "skd")];
          for (const auto& [lk, hit] : levels.items())
            inner[KeyInt(lk, "skd." + k)] = Integer<std::int64_t>(hit, "skd." + k + "." + lk);
        }
      }
    }
    text_("lockString", r.lockString);
  } catch (const BadMember& e) {
    if (error) *error = e.what();
    return false;
  }
  // Reached only when every member present was accepted.
  out = std::move(r);
  return true;
}
