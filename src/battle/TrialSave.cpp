/*
 * Turns a trial battle record into JSON text and back, and keeps it under one key of the prefs
 * store as scrambled text. Saving runs ToJson, then the encryption, then the store; reading undoes
 * these in reverse and checks each step. FromJson fills a freshly constructed record member by
 * member, so a missing member keeps its constructed value while a badly typed one rejects the
 * whole record. Damage found on reading is reported and the key cleared, and the caller gets null,
 * just as when nothing was saved.
 */
#include "battle/TrialSave.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"

using nlohmann::ordered_json;
using json = nlohmann::ordered_json;

namespace {

// Indexed by the enum's numeric value when writing and searched by KeyMonsterType when reading, so
// the order must follow enMonsterType. The names are part of the saved text: changing one makes
// saves that hold the old name unreadable.
constexpr const char* kMonsterTypeNames[] = {"SmallMonster", "BigMonster", "SmallBoss", "BigBoss"};

// Carries the reason a record is rejected, usually with the path of the bad value, from the
// helpers below up to FromJson, which turns it into its error text.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole key must be consumed: "12" gives 12 and "-3" gives -3, while "12a" stops before its
// end and is rejected, as are an empty key, a leading space or plus sign, and a number too large
// for int.
int KeyInt(const std::string& key, const std::string& where) {
  int v = 0;
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
  if (key.empty() || ec != std::errc() || p != key.data() + key.size())
    throw Bad(where + ": key \"" + key + "\" is not a whole number");
  return v;
}

enMonsterType KeyMonsterType(const std::string& key, const std::string& where) {
  for (int i = 0; i < 4; ++i)
    if (key == kMonsterTypeNames[i]) return static_cast<enMonsterType>(i);
  throw Bad(where + ": \"" + key + "\" is not a monster type");
}

// The JSON library stores non-negative integers as unsigned and negative ones as signed, so each
// form is range-checked in its own type before the cast. For T = int, 3000000000 takes the
// unsigned branch and is rejected instead of wrapping. A value written as 3.0 is a floating number
// and is rejected too.
template <typename T>
T Integer(const json& v, const std::string& where) {
  if (!v.is_number_integer()) throw Bad(where + ": not a whole number");
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw Bad(where + ": out of range");
    return static_cast<T>(u);
  }
  const auto s = v.get<std::int64_t>();
  if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) throw Bad(where + ": out of range");
  return static_cast<T>(s);
}

// Integers are accepted as well, so 1 reads as 1.0.
double Number(const json& v, const std::string& where) {
  if (!v.is_number()) throw Bad(where + ": not a number");
  return v.get<double>();
}

bool Bool(const json& v, const std::string& where) {
  if (!v.is_boolean()) throw Bad(where + ": not true or false");
  return v.get<bool>();
}

// Returns the argument itself, not a copy, so the loops over items() walk the parsed document,
// which outlives them.
const json& Map(const json& v, const std::string& where) {
  if (!v.is_object()) throw Bad(where + ": not a map");
  return v;
}

// JSON keys must be text, so each integer key is written in decimal, in the container's own order.
// Starting from object() makes an empty map come out as {}; a null would be read back as a missing
// member.
template <typename M, typename F>
ordered_json IntKeyed(const M& m, F value) {
  ordered_json o = ordered_json::object();
  for (const auto& [k, v] : m) o[std::to_string(k)] = value(v);
  return o;
}

engine::PrefsStore& S() { return GameDatas::Store(); }

void NoteDamaged(const std::string& raw, const std::string& why) {
  const std::string& key = SaveKeys::TrialZhanDouDatasKey;
  GameDatas::ReportDamagedSave("ReadTrialZhanDouDatas", key, raw, why);
  // The copy aside keeps the evidence; the key itself is cleared so the next start does not
  // report the same damage again.
  if (!S().DeleteKey(key)) engine::LogError("ReadTrialZhanDouDatas: could not clear the key: " + S().LastError());
}

}  // namespace

std::string TrialSave::ToJson(const TrialZhanDouDatas& z) {
  auto same = [](const auto& v) { return v; };
  ordered_json j;
  j["zhanDouId"] = z.zhanDouId;
  // Null means no selection was set and is skipped on reading; an empty list is written as [] and
  // comes back as a set but empty selection.
  j["selectSkillIdList"] = z.selectSkillIdList ? ordered_json(*z.selectSkillIdList) : ordered_json(nullptr);
  j["restoreCount"] = z.restoreCount;
  j["zhanDouType"] = static_cast<int>(z.zhanDouType);
  // Two levels, the outer integer key and then the monster type's name, for example
  // {"3":{"BigBoss":5000}}.
  j["monsterHpDatas"] = IntKeyed(z.monsterHpDatas, [](const std::map<enMonsterType, std::int64_t>& byType) {
    ordered_json o = ordered_json::object();
    for (const auto& [t, hp] : byType) o[kMonsterTypeNames[static_cast<int>(t)]] = hp;
    return o;
  });
  j["maxPlayerHp"] = z.maxPlayerHp;
  // The level and purchase count go out as plain numbers through their getters. The id appears
  // both as the key and inside the entry, and FromJson insists that the two agree.
  j["playerSkills"] = IntKeyed(z.playerSkills, [](const SkillBase& s) {
    ordered_json o;
    o["skillId"] = s.skillId;
    o["skillLevel"] = s.skillLevel();
    o["skillExp"] = s.skillExp();
    // Saved only while skills are stopped, so no projectile is alive.
    o["skillItemList"] = ordered_json::array();
    return o;
  });
  j["isPatFight"] = z.isPatFight;
  j["skillBonus"] = IntKeyed(z.skillBonus, same);
  j["gemAdditionalDamageRate"] = z.gemAdditionalDamageRate;
  j["gameTime"] = z.gameTime;
  j["skillDamages"] = IntKeyed(z.skillDamages, same);
  j["addFreeRefreshCount"] = z.addFreeRefreshCount;
  j["roundRefreshCounts"] = IntKeyed(z.roundRefreshCounts, same);
  // Skill id, then skill level, then the largest hit, as GetDamage records it:
  // {"4":{"1":120,"2":260}}.
  j["skd"] = IntKeyed(z.skd, [&](const std::map<int, std::int64_t>& levels) { return IntKeyed(levels, same); });
  j["isFirstRefreshSkill"] = z.isFirstRefreshSkill;
  j["currentPlayerHp"] = z.currentPlayerHp();
  j["currentRoundId"] = z.currentRoundId();
  j["currentLoopId"] = z.currentLoopId();
  j["sumCreateMonsterCount"] = z.sumCreateMonsterCount();
  j["killMonsterCountInRound"] = z.killMonsterCountInRound();
  j["playerCoin"] = z.playerCoin();
  j["freeRefreshCount"] = z.freeRefreshCount();
  return j.dump();
}

// Returns null on failure, with the reason in `error` if the caller passed one; on success `error`
// is left untouched. Members it does not know are ignored.
std::unique_ptr<TrialZhanDouDatas> TrialSave::FromJson(std::string_view text, std::string* error) {
  // Parsed in text order: the owned skills come back in the order they were bought.
  const json j = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) -> std::unique_ptr<TrialZhanDouDatas> {
    if (error) *error = why;
    return nullptr;
  };
  if (j.is_discarded()) return fail("not JSON");
  if (!j.is_object()) return fail("not a JSON object");
  auto z = std::make_unique<TrialZhanDouDatas>(0);
  try {
    // An explicit null counts as absent. The pointer refers into `j`, so it is good only while `j`
    // lives.
    auto member = [&](const char* name) -> const json* {
      auto it = j.find(name);
      return it == j.end() || it->is_null() ? nullptr : &*it;
    };
    if (auto* v = member("zhanDouId")) {
      if (!v->is_string()) throw Bad("zhanDouId: not a text");
      z->zhanDouId = v->get<std::string>();
    }
    if (auto* v = member("selectSkillIdList")) {
      if (!v->is_array()) throw Bad("selectSkillIdList: not a list");
      std::vector<int> ids;
      for (const json& e : *v) ids.push_back(Integer<int>(e, "selectSkillIdList[]"));
      z->selectSkillIdList = std::move(ids);
    }
    if (auto* v = member("restoreCount")) z->restoreCount = Integer<int>(*v, "restoreCount");
    // Checked but not stored; a record without this member is accepted.
    if (auto* v = member("zhanDouType")) {
      // Only a trial is ever saved; anything else is not this record.
      if (Integer<int>(*v, "zhanDouType") != static_cast<int>(enZhanDouType::Trial))
        throw Bad("zhanDouType: not a trial");
    }
    // Cleared first so that the saved map replaces whatever the constructor put there instead of
    // merging with it. The other maps below do the same, and a map missing from the text leaves
    // the constructed one alone.
    if (auto* v = member("monsterHpDatas")) {
      z->monsterHpDatas.clear();
      for (const auto& [rk, byType] : Map(*v, "monsterHpDatas").items()) {
        // The row is created before its types are read, so a saved {"5":{}} still yields an empty
        // row 5.
        auto& row = z->monsterHpDatas[KeyInt(rk, "monsterHpDatas")];
        for (const auto& [tk, hp] : Map(byType, "monsterHpDatas." + rk).items())
          row[KeyMonsterType(tk, "monsterHpDatas." + rk)] = Integer<std::int64_t>(hp, "monsterHpDatas." + rk + "." + tk);
      }
    }
    if (auto* v = member("maxPlayerHp")) z->maxPlayerHp = Integer<std::int64_t>(*v, "maxPlayerHp");
    if (auto* v = member("playerSkills")) {
      z->playerSkills.clear();
      for (const auto& [k, s] : Map(*v, "playerSkills").items()) {
        const std::string where = "playerSkills." + k;
        const int id = KeyInt(k, "playerSkills");
        // Called only for its check. Without it, find() on a value that is not an object would
        // simply find nothing, and an entry such as 7 would pass as a level 1 skill.
        Map(s, where);
        // The constructor sets level 1 and no purchases, which stand when those members are
        // missing. Unlike at the top level, a null here is rejected, because the lookups do not go
        // through member(). The saved skillItemList is not read.
        SkillBase skill(id);
        if (auto it = s.find("skillId"); it != s.end()) skill.skillId = Integer<int>(*it, where + ".skillId");
        if (auto it = s.find("skillLevel"); it != s.end()) skill.skillLevel(Integer<int>(*it, where + ".skillLevel"));
        if (auto it = s.find("skillExp"); it != s.end()) skill.skillExp(Integer<int>(*it, where + ".skillExp"));
        if (skill.skillId != id) throw Bad(where + ": skillId does not match its key");
        z->playerSkills.emplace(id, std::move(skill));
      }
    }
    if (auto* v = member("isPatFight")) z->isPatFight = Bool(*v, "isPatFight");
    if (auto* v = member("skillBonus")) {
      z->skillBonus.clear();
      for (const auto& [k, b] : Map(*v, "skillBonus").items())
        z->skillBonus[KeyInt(k, "skillBonus")] = Number(b, "skillBonus." + k);
    }
    if (auto* v = member("gemAdditionalDamageRate")) z->gemAdditionalDamageRate = Number(*v, "gemAdditionalDamageRate");
    if (auto* v = member("gameTime")) z->gameTime = Number(*v, "gameTime");
    if (auto* v = member("skillDamages")) {
      z->skillDamages.clear();
      for (const auto& [k, d] : Map(*v, "skillDamages").items())
        z->skillDamages[KeyInt(k, "skillDamages")] = Integer<std::int64_t>(d, "skillDamages." + k);
    }
    if (auto* v = member("addFreeRefreshCount")) z->addFreeRefreshCount = Integer<int>(*v, "addFreeRefreshCount");
    if (auto* v = member("roundRefreshCounts")) {
      z->roundRefreshCounts.clear();
      for (const auto& [k, c] : Map(*v, "roundRefreshCounts").items())
        z->roundRefreshCounts[KeyInt(k, "roundRefreshCounts")] = Integer<int>(c, "roundRefreshCounts." + k);
    }
    if (auto* v = member("skd")) {
      z->skd.clear();
      for (const auto& [k, levels] : Map(*v, "skd").items()) {
        auto& inner = z->skd[KeyInt(k, "skd")];
        for (const auto& [lk, hit] : Map(levels, "skd." + k).items())
          inner[KeyInt(lk, "skd." + k)] = Integer<std::int64_t>(hit, "skd." + k + "." + lk);
      }
    }
    if (auto* v = member("isFirstRefreshSkill")) z->isFirstRefreshSkill = Bool(*v, "isFirstRefreshSkill");
    if (auto* v = member("currentPlayerHp")) z->currentPlayerHp(Integer<std::int64_t>(*v, "currentPlayerHp"));
    if (auto* v = member("currentRoundId")) {
      // Held in a local so the record's setter runs only once the value is known not to be
      // negative.
      const int round = Integer<int>(*v, "currentRoundId");
      if (round < 0) throw Bad("currentRoundId: negative");
      z->currentRoundId(round);
    }
    if (auto* v = member("currentLoopId")) z->currentLoopId(Integer<int>(*v, "currentLoopId"));
    if (auto* v = member("sumCreateMonsterCount")) z->sumCreateMonsterCount(Integer<int>(*v, "sumCreateMonsterCount"));
    if (auto* v = member("killMonsterCountInRound"))
      z->killMonsterCountInRound(Integer<int>(*v, "killMonsterCountInRound"));
    if (auto* v = member("playerCoin")) z->playerCoin(Integer<int>(*v, "playerCoin"));
    if (auto* v = member("freeRefreshCount")) z->freeRefreshCount(Integer<int>(*v, "freeRefreshCount"));
  } catch (const Bad& e) {
    // The partly filled record is destroyed with `z`, so a caller never sees half a battle.
    return fail(e.what());
  }
  return z;
}

// Null means there is no trial to keep and removes the save. A key that is already absent counts
// as success without a delete. A store failure is logged and returned as false.
bool TrialSave::SaveTrialZhanDouDatas(const TrialZhanDouDatas* trial) {
  const std::string& key = SaveKeys::TrialZhanDouDatasKey;
  bool ok = true;
  if (!trial)
    ok = !S().HasKey(key) || S().DeleteKey(key);
  else
    ok = S().SetString(key, CommonDefine::EnCrypt(ToJson(*trial)));
  if (!ok) engine::LogError("SaveTrialZhanDouDatas: could not save: " + S().LastError());
  return ok;
}

std::unique_ptr<TrialZhanDouDatas> TrialSave::ReadTrialZhanDouDatas() {
  auto v = S().Get(SaveKeys::TrialZhanDouDatasKey);
  if (!v) return nullptr;
  // A number under this key cannot be a record, so it is reported as its decimal text.
  if (v->kind != engine::PrefKind::String) {
    NoteDamaged(std::to_string(v->number), "a number where a text was expected");
    return nullptr;
  }
  std::string plain;
  // Decrypting without an error is not enough: the stored text's length must also be a multiple of
  // three, so one of 8 characters is damaged either way.
  if (!quill::TryDeCrypt(v->text, CommonDefine::CryptKey(), plain) || v->text.size() % 3 != 0) {
    NoteDamaged(v->text, "not a scrambled text");
    return nullptr;
  }
  std::string why;
  auto trial = FromJson(plain, &why);
  if (!trial) NoteDamaged(v->text, why);
  return trial;
}

// The selection is on the record only while it is being written. It is reset whether or not the
// save succeeded, so afterwards only the stored copy carries it.
bool TrialZhanDouDatas::SaveTrialZhanDouDatas(const std::vector<int>& skillIdList) {
  selectSkillIdList = skillIdList;
  const bool ok = TrialSave::SaveTrialZhanDouDatas(this);
  selectSkillIdList.reset();
  return ok;
}

// Forwards unchanged, so a null here deletes the save as well.
bool GameDatas::SaveTrialZhanDouDatas(const TrialZhanDouDatas* trial) { return TrialSave::SaveTrialZhanDouDatas(trial); }

std::unique_ptr<TrialZhanDouDatas> GameDatas::ReadTrialZhanDouDatas() { return TrialSave::ReadTrialZhanDouDatas(); }
