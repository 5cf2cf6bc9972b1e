/*
 * Converts the ranking, competitor and analytics records to and from JSON. Each record lists its
 * members once in an Own function, and Members walks that list with either a Writer or a Reader as
 * the visitor. Writing builds an ordered JSON object and dumps it; reading parses the text, fills
 * a copy of the caller's record and hands it over only if every member fits. An analytics event
 * takes one step more: its type number is read first, to choose the record that the rest is read
 * into.
 */
#include "QuillCommonDll/WebRequests.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/JsonRead.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Each record's members are named once, here; the writer and the reader below both walk these
// lists, so the two can never disagree on a name or an order.
template <class V>
void Own(V& v, GetCompetitorData& r) {
  // `v` is a Writer or a Reader. Both are called with a JSON name and a field, so a member added
  // to a list is written and read from then on.
  v("userId", r.userId);
  v("matchStage", r.matchStage);
  v("minEquipStage", r.minEquipStage);
  v("maxEquipStage", r.maxEquipStage);
}
template <class V>
void Own(V& v, GetRankData& r) {
  v("userId", r.userId);
}
template <class V>
void Own(V& v, CityRankResponseItem& r) {
  v("cid", r.cid);
  v("score", r.score);
}
template <class V>
void Own(V& v, PlayerRankResponseItem& r) {
  // The cast selects the base record's overload; without it this function would call itself
  // without end. Calling Own and not Members keeps requestOrResponseType from being visited twice.
  Own(v, static_cast<CityRankResponseItem&>(r));
  v("userId", r.userId);
  v("name", r.name);
}
template <class V>
void Own(V& v, RankResponse& r) {
  v("pRankList", r.pRankList);
  v("cityRankScores", r.cityRankScores);
  v("pScore", r.pScore);
  v("pRank", r.pRank);
  v("yd", r.yd);
  v("yr", r.yr);
}
template <class V>
void Own(V& v, ChangePlayerCityRequestData& r) {
  v("userId", r.userId);
  v("cid", r.cid);
  v("nickName", r.nickName);
}
template <class V>
void Own(V& v, NewPlayerAnalytics& r) {
  v("analyticsType", r.analyticsType);
  v("userId", r.userId);
  v("ft", r.ft);
  v("channelId", r.channelId);
  v("version", r.version);
  v("sysl", r.sysl);
  v("setl", r.setl);
}
template <class V>
void Own(V& v, StartGameLevelAnalytics& r) {
  // The common event members come first in the JSON, here and in the other events built on
  // NewPlayerAnalytics.
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("levelId", r.levelId);
  v("eq", r.eq);
}
template <class V>
void Own(V& v, StartGameLevelRoundAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("levelId", r.levelId);
  v("rid", r.rid);
  v("sc", r.sc);
}
template <class V>
void Own(V& v, EndGameLevelAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("levelId", r.levelId);
  v("endRoundId", r.endRoundId);
  v("isVectory", r.isVectory);
  v("isFe", r.isFe);
  v("isCe", r.isCe);
}
template <class V>
void Own(V& v, StartMatchAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("matchStage", r.matchStage);
  v("eq", r.eq);
}
template <class V>
void Own(V& v, EndMatchAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("matchStage", r.matchStage);
  v("endRoundId", r.endRoundId);
  v("isVectory", r.isVectory);
  v("isForcedEnd", r.isForcedEnd);
}
template <class V>
void Own(V& v, StartTrialAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("eq", r.eq);
}
template <class V>
void Own(V& v, EndTrialAnalytics& r) {
  Own(v, static_cast<NewPlayerAnalytics&>(r));
  v("endRoundId", r.endRoundId);
  v("isForcedEnd", r.isForcedEnd);
}

// The entry point for a whole record, nested ones included: its own members first, the shared base
// member last.
template <class V, class R>
void Members(V& v, R& r) {
  Own(v, r);
  v("requestOrResponseType", r.requestOrResponseType);
}

// Collects members into `j` in the order they are visited. The Value overloads call each other, so
// lists, maps and records can nest.
struct Writer {
  ordered_json j = ordered_json::object();

  template <class T>
  static ordered_json Value(const T& x) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<int>(x);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      return static_cast<unsigned>(x);
    } else if constexpr (std::is_base_of_v<WebDataBase, T>) {
      Writer inner;
      Members(inner, const_cast<T&>(x));  // the writer only reads
      return std::move(inner.j);
    } else {
      return x;
    }
  }
  template <class T>
  static ordered_json Value(const std::vector<T>& list) {
    // An explicit array, so that an empty list is written as [] and not as null.
    ordered_json a = ordered_json::array();
    for (const T& e : list) a.push_back(Value(e));
    return a;
  }
  template <class T>
  static ordered_json Value(const std::map<std::int32_t, T>& map) {
    ordered_json o = ordered_json::object();
    // std::map runs in number order and ordered_json keeps it, so key 2 is written before key 10.
    for (const auto& [k, e] : map) o[std::to_string(k)] = Value(e);
    return o;
  }
  template <class T>
  void operator()(const char* name, const T& x) {
    j[name] = Value(x);
  }
};

// Thrown by Reader at the first member that does not fit, with its path in the message. ReadInto
// turns it into a false result, so it does not leave this file.
struct BadMember : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Looks up each visited name in one JSON object and checks its type before storing it. `j` is a
// reference, so the parsed JSON must outlive the reader.
struct Reader {
  const json& j;
  std::string path;
  // Accepts the numbers 0 and 1 for true and false; nested readers inherit it. Only analytics
  // events are read this way.
  bool lenientBools = false;

  template <class I>
  static I Integer(const json& v, const std::string& where) {
    if (!v.is_number_integer()) throw BadMember(where + ": not a whole number");
    // The JSON library keeps non-negative numbers as unsigned and negative ones as signed, so each
    // kind is compared in its own 64-bit type. 3000000000 for a 32-bit signed member is refused
    // here instead of wrapping to a negative number.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) throw BadMember(where + ": out of range");
      return static_cast<I>(u);
    }
    const auto s = v.get<std::int64_t>();
    if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        s > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
      throw BadMember(where + ": out of range");
    return static_cast<I>(s);
  }

  template <class T>
  void Read(const json& v, T& out, const std::string& where) const {
    // The branch is chosen at compile time. bool has to come before the integral branch, because
    // bool is an integral type as well.
    if constexpr (std::is_same_v<T, bool>) {
      if (v.is_boolean()) {
        out = v.get<bool>();
      } else if (lenientBools && v.is_number_integer() && (v == 0 || v == 1)) {
        out = v == 1;
      } else {
        throw BadMember(where + ": not true or false");
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (v.is_null()) {
        out.clear();
      } else if (v.is_string()) {
        out = v.get<std::string>();
      } else {
        throw BadMember(where + ": not a text");
      }
    } else if constexpr (std::is_enum_v<T>) {
      // Checks only that the number fits the enum's underlying type, not that it names an
      // enumerator.
      out = static_cast<T>(Integer<std::underlying_type_t<T>>(v, where));
    } else if constexpr (std::is_integral_v<T>) {
      out = Integer<T>(v, where);
    } else if constexpr (std::is_base_of_v<WebDataBase, T>) {
      if (!v.is_object()) throw BadMember(where + ": not an object");
      // Passing `where` on as the path makes an error inside a nested record name the whole way
      // down to the member.
      Reader inner{v, where, lenientBools};
      Members(inner, out);
    } else {
      // The condition depends on T, so it fails only when a record with an unsupported member,
      // such as a double, is compiled for reading.
      static_assert(sizeof(T) == 0, "no reader for this member type");
    }
  }
  template <class T>
  void Read(const json& v, std::vector<T>& out, const std::string& where) const {
    // The record being filled is a copy of the caller's, so old elements must go first or the new
    // ones would be appended to them.
    out.clear();
    if (v.is_null()) return;
    if (!v.is_array()) throw BadMember(where + ": not a list");
    for (std::size_t i = 0; i < v.size(); ++i) {
      T e{};
      Read(v[i], e, where + "[" + std::to_string(i) + "]");
      out.push_back(std::move(e));
    }
  }
  template <class T>
  void Read(const json& v, std::map<std::int32_t, T>& out, const std::string& where) const {
    out.clear();
    if (v.is_null()) return;
    if (!v.is_object()) throw BadMember(where + ": not a map");
    for (const auto& [key, e] : v.items()) {
      std::int32_t k = 0;
      auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
      // from_chars stops at the first character that does not belong to the number, so the end
      // check is what refuses "12a". A key too large for 32 bits fails through `ec`.
      if (key.empty() || ec != std::errc() || p != key.data() + key.size())
        throw BadMember(where + ": key \"" + key + "\" is not a whole number");
      // "07" and "7" name the same entry. The parsed object is sorted by key text, so "7" is read
      // last.
      Read(e, out[k], where + "." + key);
    }
  }

  template <class T>
  void operator()(const char* name, T& out) const {
    auto it = j.find(name);
    // A missing member is no error; the field keeps the value it had before the read.
    if (it == j.end()) return;
    Read(*it, out, path.empty() ? std::string(name) : path + "." + name);
  }
};

template <class R>
std::string Write(const R& r) {
  Writer w;
  // Members takes a non-const record because the Reader shares it; the Writer takes each field by
  // const reference and changes nothing.
  Members(w, const_cast<R&>(r));
  return w.j.dump();
}

template <class R>
bool ReadInto(const json& j, R& out, std::string* error, bool lenientBools) {
  // Works on a copy so that a failure halfway leaves `out` unchanged. The copy also carries the
  // caller's values, so missing members keep those and not the type's defaults; pass a fresh
  // record where defaults are wanted.
  R r = out;
  try {
    Reader reader{j, "", lenientBools};
    Members(reader, r);
  } catch (const BadMember& e) {
    if (error) *error = e.what();
    return false;
  }
  out = std::move(r);
  return true;
}

template <class R>
bool Read(std::string_view text, R& out, std::string* error) {
  json j;
  return quill::ParseJsonObject(text, j, error) && ReadInto(j, out, error, false);
}

// 8 and 16 lie inside the range but belong to no event.
bool KnownAnalyticsType(std::int64_t n) { return n >= 0 && n <= kMaxAnalyticsType && n != 8 && n != 16; }

}  // namespace

// Makes an empty event of the record type that belongs to `type`. Types without a case use the
// common record alone, so a new event with members of its own needs a case here, or those members
// are neither written nor read.
AnyAnalytics MakeAnalytics(enAnalyticsType type) {
  AnyAnalytics event;
  switch (type) {
    case enAnalyticsType::StartGameLevel: event = StartGameLevelAnalytics{}; break;
    case enAnalyticsType::StartGameLevelRound: event = StartGameLevelRoundAnalytics{}; break;
    case enAnalyticsType::EndGameLevel: event = EndGameLevelAnalytics{}; break;
    case enAnalyticsType::StartMatch: event = StartMatchAnalytics{}; break;
    case enAnalyticsType::EndMatch: event = EndMatchAnalytics{}; break;
    case enAnalyticsType::StartTrial: event = StartTrialAnalytics{}; break;
    case enAnalyticsType::EndTrial: event = EndTrialAnalytics{}; break;
    default: event = NewPlayerAnalytics{}; break;
  }
  // Set after the switch, because each assignment there replaces the whole event.
  AnalyticsCommon(event).analyticsType = type;
  return event;
}

// Works because every alternative is a NewPlayerAnalytics or derives from it. The written-out
// return type gives all alternatives one reference type and avoids a copy. The reference points
// into `event` and is no longer valid once another kind of record is assigned to it.
const NewPlayerAnalytics& AnalyticsCommon(const AnyAnalytics& event) {
  return std::visit([](const auto& e) -> const NewPlayerAnalytics& { return e; }, event);
}
NewPlayerAnalytics& AnalyticsCommon(AnyAnalytics& event) {
  return std::visit([](auto& e) -> NewPlayerAnalytics& { return e; }, event);
}

std::string WebRecordToJson(const GetCompetitorData& r) { return Write(r); }
std::string WebRecordToJson(const GetRankData& r) { return Write(r); }
std::string WebRecordToJson(const CityRankResponseItem& r) { return Write(r); }
std::string WebRecordToJson(const PlayerRankResponseItem& r) { return Write(r); }
std::string WebRecordToJson(const RankResponse& r) { return Write(r); }
std::string WebRecordToJson(const ChangePlayerCityRequestData& r) { return Write(r); }
std::string WebRecordToJson(const AnyAnalytics& r) {
  // Writes the members of the record the variant holds. No separate tag is added: analyticsType is
  // what the reader chooses the record by.
  return std::visit([](const auto& e) { return Write(e); }, r);
}

bool WebRecordFromJson(std::string_view j, GetCompetitorData& out, std::string* e) { return Read(j, out, e); }
bool WebRecordFromJson(std::string_view j, GetRankData& out, std::string* e) { return Read(j, out, e); }
bool WebRecordFromJson(std::string_view j, CityRankResponseItem& out, std::string* e) { return Read(j, out, e); }
bool WebRecordFromJson(std::string_view j, PlayerRankResponseItem& out, std::string* e) { return Read(j, out, e); }
bool WebRecordFromJson(std::string_view j, RankResponse& out, std::string* e) { return Read(j, out, e); }
bool WebRecordFromJson(std::string_view j, ChangePlayerCityRequestData& out, std::string* e) {
  return Read(j, out, e);
}

// Reads in two passes over the same parsed object: first analyticsType alone, then all members
// into the record that type calls for. `out` is replaced only when both succeed, and may then hold
// another kind of record than before.
bool WebRecordFromJson(std::string_view text, AnyAnalytics& out, std::string* error) {
  json j;
  if (!quill::ParseJsonObject(text, j, error)) return false;
  auto it = j.find("analyticsType");
  if (it == j.end() || !it->is_number_integer()) {
    if (error) *error = "analyticsType: missing or not a whole number";
    return false;
  }
  // Capped before the cast, so that a number beyond the signed 64-bit range cannot turn negative.
  // A refused 5000 is therefore reported as type 1000.
  const std::int64_t n = it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                        it->get<std::uint64_t>(), 1000))
                                                  : it->get<std::int64_t>();
  // Has to come before MakeAnalytics, whose default case would take an unknown number for a common
  // event.
  if (!KnownAnalyticsType(n)) {
    if (error) *error = "analyticsType: no event has type " + std::to_string(n);
    return false;
  }
  AnyAnalytics event = MakeAnalytics(static_cast<enAnalyticsType>(n));
  // The event is freshly made, so members missing from the text end up with their defaults.
  const bool ok = std::visit([&](auto& e) { return ReadInto(j, e, error, true); }, event);
  if (ok) out = std::move(event);
  return ok;
}
