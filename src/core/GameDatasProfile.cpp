// [SECTION] The player profile: one Read/Save pair per item over the preferences store.
//
// Damaged values: when a stored value cannot be read (unreadable JSON, a scrambled text that
// does not decode, a bad date text, an odd pair list) the item falls back to its value for a
// missing key, the raw value is copied aside in the store (never deleted), the error log says
// which key and why, the item is noted in damagedSaveItems so the game tells the player once,
// and the fallback is saved so the next start does not find the same damage again.
#include <algorithm>
#include <charconv>

#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "platform/DeviceInfo.h"

namespace {

// Moves the player's profile between the GameDatas fields and the preferences store. A typical
// read first gives the field its value for a missing key, then takes over the stored value if it
// passes its checks; if not, it reports the damage and saves the fallback. ReadPlayerDatas runs
// the start-up reads in one transaction and ends with the migration, so the order of its calls
// matters: later reads use the layout version and the level progress read earlier. The design
// tables must be loaded and the game clock set before it runs, since equipment ids are checked
// against the tables and some missing dates become the current time.
engine::PrefsStore& S() { return GameDatas::Store(); }

// The store operation has already run when this is called, as its result is the argument, so
// LastError() is read straight after the failed call. Failure is logged and passed back; the field
// in memory keeps its new value.
bool Check(bool ok, const char* item) {
  if (!ok) engine::LogError(std::string(item) + ": could not save: " + S().LastError());
  return ok;
}

bool Put(const char* item, const std::string& key, const std::string& value) {
  return Check(S().SetString(key, value), item);
}

bool PutInt(const char* item, const std::string& key, std::int64_t value) { return Check(S().SetInt(key, value), item); }

// A key that is not there counts as removed, so saving an empty list twice succeeds both times.
bool Remove(const char* item, const std::string& key) {
  if (!S().HasKey(key)) return true;
  return Check(S().DeleteKey(key), item);
}

// Compares key and raw text together: the same damage met again adds nothing, while a different
// bad value under the same key gets its own copy. This matters for the equipment stamp mismatch,
// which leaves the stored text in place and so meets it again at the next start.
void KeepAsideOnce(const std::string& key, const std::string& raw, const std::string& why) {
  for (const engine::SetAsideItem& kept : S().SetAsideItems())
    if (kept.key == key && kept.rawValue == raw) return;
  S().KeepAside(key, raw, why);
}

void Damaged(const char* item, const std::string& key, const std::string& raw, const std::string& why) {
  GameDatas::ReportDamagedSave(item, key, raw, why);
}

// Copies are kept as text, so a stored number is written out in decimal first.
std::string RawText(const engine::PrefValue& v) { return v.kind == engine::PrefKind::String ? v.text : std::to_string(v.number); }

// The stored text of `key`; nullopt when absent. A value of the wrong kind is damage.
std::optional<std::string> ReadText(const char* item, const std::string& key, bool* damaged = nullptr) {
  auto v = S().Get(key);
  if (!v) return std::nullopt;
  if (v->kind != engine::PrefKind::String) {
    Damaged(item, key, RawText(*v), "a number where a text was expected");
    // The flag is only ever raised, so the caller has to start it at false. It tells a missing
    // key, which needs no write, from a damaged one, whose fallback has to be saved.
    if (damaged) *damaged = true;
    return std::nullopt;
  }
  return std::move(v->text);
}

// The counterpart of ReadText for values stored as plain numbers. Here the flag is required and
// may not be null.
std::optional<std::int64_t> ReadIntValue(const char* item, const std::string& key, bool* damaged) {
  auto v = S().Get(key);
  if (!v) return std::nullopt;
  if (v->kind != engine::PrefKind::Int) {
    Damaged(item, key, v->text, "a text where a number was expected");
    *damaged = true;
    return std::nullopt;
  }
  return v->number;
}

bool Decode(std::string_view scrambled, std::string& out) {
  return quill::TryDeCrypt(scrambled, CommonDefine::CryptKey(), out);
}

// The whole text is a whole number of type T (no sign of damage allowed: no spaces, no rest).
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  // from_chars skips no spaces and takes no plus sign, but accepts a minus for signed types, so
  // "-1" passes. "12x" stops at the x and fails the end check, and a number too large for T comes
  // back as an error.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// The parts are views into the given text, which must outlive them. An empty text yields one empty
// part, not none, which is why the list readers test for an empty text before splitting; "1,2,"
// yields "1", "2" and an empty part, which then fails as a number.
std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + sep.size();
  }
  return parts;
}

// A scrambled counter is stored as its scrambled text unchanged; reading checks that it still
// decodes to a whole number so damage shows at start-up, not in the middle of a rule.
void ReadCounter(const char* item, const std::string& key, std::string& field, const std::string& absentField,
                 bool (*save)()) {
  // The fallback goes in first, so each way out except the successful one leaves the field with
  // it.
  field = absentField;
  bool damaged = false;
  auto raw = ReadText(item, key, &damaged);
  if (raw) {
    std::string plain;
    int value = 0;
    // An empty text is accepted as it stands. Otherwise the decoded number must also fit an int,
    // so 3000000000 counts as damage even though it is a whole number.
    if (raw->empty() || (Decode(*raw, plain) && ParseWhole(plain, value))) {
      field = std::move(*raw);
      return;
    }
    Damaged(item, key, *raw, "not a scrambled whole number");
    damaged = true;
  }
  // save takes its value from the profile, so it must be the Save function of the very item that
  // field belongs to; it then writes the fallback set above. A key that was merely missing is not
  // written here.
  if (damaged) save();
}

std::string Scrambled(int value) { return CommonDefine::EnCrypt(std::to_string(value)); }

// Works like ReadCounter but turns the text into a DateTime. The caller chooses what a missing
// date means: the earliest date or the current time. For a missing key that choice stays in memory
// until something saves the item.
void ReadDate(const char* item, const std::string& key, DateTime& field, DateTime absent, bool (*save)()) {
  field = absent;
  bool damaged = false;
  if (auto raw = ReadText(item, key, &damaged)) {
    if (auto dt = DateTime::ParseStoredText(*raw)) {
      field = *dt;
      return;
    }
    Damaged(item, key, *raw, "not a date in the form yyyy/MM/dd HH:mm:ss");
    damaged = true;
  }
  if (damaged) save();
}

// Applies the rule of ReadCounter, empty text included, to scrambled numbers held inside a larger
// record.
bool DecodesAsInt(const std::string& field) {
  if (field.empty()) return true;
  std::string plain;
  int v = 0;
  return Decode(field, plain) && ParseWhole(plain, v);
}

}  // namespace

void GameDatas::ReportDamagedSave(const char* item, const std::string& key, const std::string& raw,
                                  const std::string& why) {
  // The copy is made here, before the caller saves its fallback over the key; a caller that saved
  // first would leave the damaged text only in this copy's argument, so report first and save
  // afterwards.
  KeepAsideOnce(key, raw, why);
  damagedSaveItems.push_back({item, key, why});
  engine::LogError(std::string(item) + ": the value under key " + key + " is damaged (" + why +
                   "); it was kept aside and the item starts as for a new profile");
}

// [SECTION] Reading everything

std::string GameDatas::ReadPlayerDatas() {
  // The list then describes this read alone; damage noted by an earlier read drops out.
  damagedSaveItems.clear();
  // One transaction for the whole read and migration: the reads that write (an old equipment
  // list rewritten in the stamped form, the first-open time, a damaged value's fallback) and
  // every migration step land together with the version stamp, or not at all. A start that is
  // killed half-way leaves the old save exactly as it was, and the next start migrates it once.
  engine::PrefsTransaction transaction(Store());
  // Has to come first: ReadPlayerEquipments picks the stored form by this version, and
  // ReadFirstOpenDateTime decides by it whether to estimate the time.
  ReadPlayerDataVersion();
  ReadPlayerCountry();
  ReadNickName();
  ReadPlayerEquipments();
  ReadEquipmentSoul();
  ReadRolePatData();
  // Must come before ReadFirstOpenDateTime and ReadCurrentZhiDao, which both work from the level
  // progress.
  ReadPassGameLevel();
  ReadPlayerGold();
  ReadPlayerTalentLevel();
  ReadAchievStatus();
  ReadFreeRecastCount();
  ReadLastAdAddFreeRecastDateTime();
  ReadPlayerTiLi();
  ReadLastRecoveryTiLiDateTime();
  ReadMatchShengYuCiShu();
  ReadLastRecoveryMatchShengYuCiShuDateTime();
  ReadTuJianDatas();
  ReadYiLingQuLiBaoIdList();
  ReadFirstOpenDateTime();
  ReadYiQianDaoDate();
  ReadPlayerGemsData();
  ReadIsCheat();
  ReadTrialMaxRound();
  ReadCurrentZhiDao();
  // Comes last because the migration works on the achievements, souls, level and gems loaded
  // above. It also sets localPlayerDataVersion to the current layout, after which the reads could
  // no longer recognise an older save.
  std::string message = SavePlayerDataVersion();
  // A failed commit is logged but does not stop the start: the fields keep what was read and
  // migrated, and the message is still returned.
  if (!transaction.Commit()) engine::LogError("ReadPlayerDatas: could not commit: " + Store().LastError());
  return message;
}

// [SECTION] Items

void GameDatas::ReadPlayerDataVersion() {
  // -1 means that no stamp was found, as with a new player. The migration leaves out its first
  // text for it, and with no level passed and no souls the later steps grant nothing.
  localPlayerDataVersion = -1;
  bool damaged = false;
  if (auto v = ReadIntValue("ReadPlayerDataVersion", SaveKeys::LocalPlayerDataVersionKey, &damaged))
    localPlayerDataVersion = static_cast<int>(*v);
  // A stamp that is there but unreadable is not a new player: read as one, the migration would
  // divide the souls again, grant the gems again and read the current equipment list in the old
  // form (losing it). The current layout is by far the likelier; the stamp is written again.
  if (damaged) localPlayerDataVersion = PlayerDataVersion;
}

void GameDatas::ReadPlayerCountry() {
  playerCountryId = -1;
  bool damaged = false;
  if (auto v = ReadIntValue("ReadPlayerCountry", SaveKeys::PlayerCountryIdKey, &damaged))
    playerCountryId = static_cast<int>(*v);
  if (damaged) SavePlayerCountry();
}
bool GameDatas::SavePlayerCountry() { return PutInt("SavePlayerCountry", SaveKeys::PlayerCountryIdKey, playerCountryId); }

void GameDatas::ReadNickName() {
  nickName.clear();
  bool damaged = false;
  if (auto v = ReadText("ReadNickName", SaveKeys::NickNameKey, &damaged)) nickName = std::move(*v);
  if (damaged) SaveNickName();
}
bool GameDatas::SaveNickName() { return Put("SaveNickName", SaveKeys::NickNameKey, nickName); }

// Reads one of two stored forms, chosen by the layout version: one scrambled text for older saves,
// or JSON lines followed by an MD5 stamp. In both, a single bad piece rejects the whole list.
void GameDatas::ReadPlayerEquipments() {
  static constexpr const char* kItem = "ReadPlayerEquipments";
  playerEquipmentList.clear();
  bool damaged = false;
  auto raw = ReadText(kItem, SaveKeys::PlayerEquipmentKey, &damaged);
  if (!raw) {
    if (damaged) SavePlayerEquipments();
    return;
  }
  auto parseLines = [&](const std::vector<std::string_view>& lines, std::string& why) {
    // Pieces are gathered in a local list and handed over at the end, so a failure half-way leaves
    // playerEquipmentList empty, not partly filled.
    std::vector<EquipmentPtr> pieces;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto piece = std::make_shared<Equipment>();
      std::string error;
      if (!EquipmentFromJson(lines[i], *piece, &error)) {
        why = "piece " + std::to_string(i + 1) + ": " + error;
        return false;
      }
      // The design tables must be loaded by now. With equipmentDatas empty, the first piece would
      // count as unknown and the player's list would be dropped.
      if (!equipmentDatas.count(piece->equipmentId)) {
        why = "piece " + std::to_string(i + 1) + ": unknown equipment id " + std::to_string(piece->equipmentId);
        return false;
      }
      // The levels stay scrambled in the piece, so a broken one would otherwise come to light only
      // when a rule decodes it.
      if (!DecodesAsInt(piece->enhanceLevel_) || !DecodesAsInt(piece->rechargeLevel_) ||
          !DecodesAsInt(piece->recastCount_)) {
        why = "piece " + std::to_string(i + 1) + ": a scrambled level does not decode";
        return false;
      }
      pieces.push_back(std::move(piece));
    }
    playerEquipmentList = std::move(pieces);
    return true;
  };
  std::string why;
  // A missing version stamp, held as -1, also falls on this side, so a stored list without a
  // version is read in the old form.
  if (localPlayerDataVersion < 5) {
    // Older saves kept the whole list as one scrambled text without a stamp; rewrite it in
    // the stamped form at once.
    std::string plain;
    if (!Decode(*raw, plain)) {
      Damaged(kItem, SaveKeys::PlayerEquipmentKey, *raw, "the old equipment list does not decode");
    } else if (!plain.empty() && !parseLines(Split(plain, "\r\n"), why)) {
      Damaged(kItem, SaveKeys::PlayerEquipmentKey, *raw, why);
    }
    // Runs after success and failure alike. A parsed list is stored with its stamp; an empty one,
    // including one that failed to parse, makes SavePlayerEquipments remove the key.
    SavePlayerEquipments();
    return;
  }
  // The stamp follows the last line break, so the search runs from the end: "A\r\nB\r\nstamp"
  // gives the list "A\r\nB" and the stamp "stamp".
  const std::size_t stampAt = raw->rfind("\r\n");
  if (stampAt == std::string::npos) {
    Damaged(kItem, SaveKeys::PlayerEquipmentKey, *raw, "no integrity stamp");
    SavePlayerEquipments();
    return;
  }
  const std::string joined = raw->substr(0, stampAt);
  const std::string stamp = raw->substr(stampAt + 2);
  // The hash covers the stored text itself followed by the salt, in the same order as in
  // SavePlayerEquipments. Since the pieces are not written out again for the check, a later change
  // to EquipmentToJson does not invalidate lists already stored.
  if (CommonDefine::MD5Code(joined + SaveDataMd5Key()) != stamp) {
    // The list was changed outside the game: it is treated as lost. The stored text stays
    // until the next equipment save, and a copy is kept aside for support.
    KeepAsideOnce(SaveKeys::PlayerEquipmentKey, *raw, "equipment integrity stamp mismatch");
    // Unlike the other failures, this one does not go through ReportDamagedSave, so
    // damagedSaveItems gets no entry for it.
    engine::LogWarning("ReadPlayerEquipments: the equipment integrity stamp does not match; the list is emptied");
    return;
  }
  // A list with a matching stamp can still be rejected, for example when one of its equipment ids
  // is no longer in the tables.
  if (!parseLines(Split(joined, "\r\n"), why)) {
    Damaged(kItem, SaveKeys::PlayerEquipmentKey, *raw, why);
    SavePlayerEquipments();
  }
}

bool GameDatas::SavePlayerEquipments() {
  static constexpr const char* kItem = "SavePlayerEquipments";
  // An empty list is stored as no key at all, so the reader does not have to deal with a stamp
  // that has no pieces before it.
  if (playerEquipmentList.empty()) return Remove(kItem, SaveKeys::PlayerEquipmentKey);
  std::string joined;
  for (std::size_t i = 0; i < playerEquipmentList.size(); ++i) {
    if (i) joined += "\r\n";
    joined += EquipmentToJson(*playerEquipmentList[i]);
  }
  const std::string stamp = CommonDefine::MD5Code(joined + SaveDataMd5Key());
  return Put(kItem, SaveKeys::PlayerEquipmentKey, joined + "\r\n" + stamp);
}

void GameDatas::ReadEquipmentSoul() {
  ReadCounter("ReadEquipmentSoul", SaveKeys::EquipmentSoulKey, roleEnCryptData.equipmentSoul_, Scrambled(0),
              &SaveEquipmentSoul);
}
bool GameDatas::SaveEquipmentSoul() {
  return Put("SaveEquipmentSoul", SaveKeys::EquipmentSoulKey, roleEnCryptData.equipmentSoul_);
}

void GameDatas::ReadRolePatData() {
  static constexpr const char* kItem = "ReadRolePatData";
  // An empty optional means the player has no pet; SaveRolePatData mirrors this by removing the
  // key.
  rolePatData.reset();
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::RolePatDataKey, &damaged)) {
    // Filled and checked as a local, so a pet with one undecodable number does not reach the
    // profile.
    RolePatData pet;
    std::string why;
    if (!RolePatDataFromJson(*raw, pet, &why)) {
      Damaged(kItem, SaveKeys::RolePatDataKey, *raw, why);
      damaged = true;
    } else if (!DecodesAsInt(pet.patStar_) || !DecodesAsInt(pet.patLevel_) || !DecodesAsInt(pet.patExp_) ||
               !DecodesAsInt(pet.patTiLi_) || !DecodesAsInt(pet.food_) || !DecodesAsInt(pet.guanTouShuLiang_)) {
      Damaged(kItem, SaveKeys::RolePatDataKey, *raw, "a scrambled number of the pet does not decode");
      damaged = true;
    } else {
      rolePatData = std::move(pet);
    }
  }
  if (damaged) SaveRolePatData();
}
bool GameDatas::SaveRolePatData() {
  if (!rolePatData) return Remove("SaveRolePatData", SaveKeys::RolePatDataKey);
  return Put("SaveRolePatData", SaveKeys::RolePatDataKey, RolePatDataToJson(*rolePatData));
}

// The fallback is -1, not 0, because level numbers start at 0: the migration counts level + 1
// levels as passed, so 0 would already stand for one.
void GameDatas::ReadPassGameLevel() {
  ReadCounter("ReadPassGameLevel", SaveKeys::PassGameLevelKey, roleEnCryptData.passGameLevel_, Scrambled(-1),
              &SavePassGameLevel);
}
bool GameDatas::SavePassGameLevel() {
  return Put("SavePassGameLevel", SaveKeys::PassGameLevelKey, roleEnCryptData.passGameLevel_);
}

void GameDatas::ReadPlayerGold() {
  ReadCounter("ReadPlayerGold", SaveKeys::PlayerGoldKey, roleEnCryptData.playerGold_, Scrambled(0), &SavePlayerGold);
}
bool GameDatas::SavePlayerGold() { return Put("SavePlayerGold", SaveKeys::PlayerGoldKey, roleEnCryptData.playerGold_); }

void GameDatas::ReadPlayerTalentLevel() {
  ReadCounter("ReadPlayerTalentLevel", SaveKeys::PlayerTalentLevelKey, roleEnCryptData.playerTalentLevel_, Scrambled(0),
              &SavePlayerTalentLevel);
}
bool GameDatas::SavePlayerTalentLevel() {
  return Put("SavePlayerTalentLevel", SaveKeys::PlayerTalentLevelKey, roleEnCryptData.playerTalentLevel_);
}

// The stored text is one scrambled list of ids and states in turn: "101,1,102,2" gives achievement
// 101 state 1 and achievement 102 state 2. If an id occurs twice, the later pair wins.
void GameDatas::ReadAchievStatus() {
  static constexpr const char* kItem = "ReadAchievStatus";
  playerAchievStatus.clear();
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::AchievStatusKey, &damaged)) {
    std::string plain;
    std::map<int, enAchievStatus> states;
    std::string why;
    if (!Decode(*raw, plain)) {
      why = "does not decode";
    } else if (!plain.empty()) {
      const auto parts = Split(plain, ",");
      if (parts.size() % 2 != 0) why = "an odd number of parts in the pair list";
      // A reason in why ends the loop, so an odd list is not parsed at all and the first bad pair
      // is the one reported. The reported number counts from 1: i = 2 is pair 2.
      for (std::size_t i = 0; why.empty() && i + 1 < parts.size(); i += 2) {
        int id = 0, status = 0;
        // The range check comes before the cast, so a number outside 0 to 2 cannot become an
        // enAchievStatus.
        if (!ParseWhole(parts[i], id) || !ParseWhole(parts[i + 1], status) || status < 0 || status > 2)
          why = "pair " + std::to_string(i / 2 + 1) + " is not an id and a state";
        else
          states[id] = static_cast<enAchievStatus>(status);
      }
    }
    if (why.empty()) {
      playerAchievStatus = std::move(states);
    } else {
      Damaged(kItem, SaveKeys::AchievStatusKey, *raw, why);
      damaged = true;
    }
  }
  if (damaged) SaveAchievStatus();
}
bool GameDatas::SaveAchievStatus() {
  if (playerAchievStatus.empty()) return Remove("SaveAchievStatus", SaveKeys::AchievStatusKey);
  std::string plain;
  for (const auto& [id, status] : playerAchievStatus) {
    if (!plain.empty()) plain += ",";
    plain += std::to_string(id) + "," + std::to_string(static_cast<int>(status));
  }
  // The finished list is scrambled as a whole, unlike the gems, where each number is scrambled by
  // itself. The reader depends on this difference.
  return Put("SaveAchievStatus", SaveKeys::AchievStatusKey, CommonDefine::EnCrypt(plain));
}

// A profile without this key starts with 3 free recasts.
void GameDatas::ReadFreeRecastCount() {
  ReadCounter("ReadFreeRecastCount", SaveKeys::FreeRecastCountKey, roleEnCryptData.freeRecastCount_, Scrambled(3),
              &SaveFreeRecastCount);
}
bool GameDatas::SaveFreeRecastCount() {
  return Put("SaveFreeRecastCount", SaveKeys::FreeRecastCountKey, roleEnCryptData.freeRecastCount_);
}

void GameDatas::ReadLastAdAddFreeRecastDateTime() {
  ReadDate("ReadLastAdAddFreeRecastDateTime", SaveKeys::LastAdAddFreeRecastDateTimeKey, lastAdAddFreeRecastDateTime,
           DateTime::MinValue(), &SaveLastAdAddFreeRecastDateTime);
}
bool GameDatas::SaveLastAdAddFreeRecastDateTime() {
  return Put("SaveLastAdAddFreeRecastDateTime", SaveKeys::LastAdAddFreeRecastDateTimeKey,
             lastAdAddFreeRecastDateTime.ToStoredText());
}

// A profile without this key starts with the full amount, MaxTiLi.
void GameDatas::ReadPlayerTiLi() {
  ReadCounter("ReadPlayerTiLi", SaveKeys::PlayerTiLiKey, roleEnCryptData.playerTiLi_, Scrambled(MaxTiLi),
              &SavePlayerTiLi);
}
bool GameDatas::SavePlayerTiLi() { return Put("SavePlayerTiLi", SaveKeys::PlayerTiLiKey, roleEnCryptData.playerTiLi_); }

// A missing date becomes the current game time, so SetServerDateTime has to run before the profile
// is read; until then the clock counts up from the earliest date.
void GameDatas::ReadLastRecoveryTiLiDateTime() {
  ReadDate("ReadLastRecoveryTiLiDateTime", SaveKeys::LastRecoveryTiLiDateTimeKey, lastRecoveryTiLiDateTime,
           GetDateTimeNow(), &SaveLastRecoveryTiLiDateTime);
}
bool GameDatas::SaveLastRecoveryTiLiDateTime() {
  return Put("SaveLastRecoveryTiLiDateTime", SaveKeys::LastRecoveryTiLiDateTimeKey,
             lastRecoveryTiLiDateTime.ToStoredText());
}

void GameDatas::ReadMatchShengYuCiShu() {
  matchShengYuCiShu = MaxMatchShengYuCiShu;
  bool damaged = false;
  if (auto v = ReadIntValue("ReadMatchShengYuCiShu", SaveKeys::MatchShengYuCiShuKey, &damaged))
    matchShengYuCiShu = static_cast<int>(*v);
  if (damaged) SaveMatchShengYuCiShu();
}
bool GameDatas::SaveMatchShengYuCiShu() {
  return PutInt("SaveMatchShengYuCiShu", SaveKeys::MatchShengYuCiShuKey, matchShengYuCiShu);
}

void GameDatas::ReadLastRecoveryMatchShengYuCiShuDateTime() {
  ReadDate("ReadLastRecoveryMatchShengYuCiShuDateTime", SaveKeys::LastRecoveryMatchShengYuCiShuDateTimeKey,
           lastRecoveryMatchShengYuCiShuDateTime, GetDateTimeNow(), &SaveLastRecoveryMatchShengYuCiShuDateTime);
}
bool GameDatas::SaveLastRecoveryMatchShengYuCiShuDateTime() {
  return Put("SaveLastRecoveryMatchShengYuCiShuDateTime", SaveKeys::LastRecoveryMatchShengYuCiShuDateTimeKey,
             lastRecoveryMatchShengYuCiShuDateTime.ToStoredText());
}

void GameDatas::ReadTuJianDatas() {
  static constexpr const char* kItem = "ReadTuJianDatas";
  playerTuJian = PlayerTuJian{};
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::TuJianDatasKey, &damaged)) {
    std::string plain, why;
    PlayerTuJian t;
    if (!Decode(*raw, plain))
      why = "does not decode";
    else if (!PlayerTuJianFromJson(plain, t, &why)) {
    }
    // Success is judged by why alone, so PlayerTuJianFromJson has to give a reason whenever it
    // returns false; a failure without one would be taken over as the player's data.
    if (why.empty()) {
      playerTuJian = std::move(t);
    } else {
      Damaged(kItem, SaveKeys::TuJianDatasKey, *raw, why);
      damaged = true;
    }
  }
  if (damaged) SaveTuJianDatas();
}
bool GameDatas::SaveTuJianDatas() {
  return Put("SaveTuJianDatas", SaveKeys::TuJianDatasKey, CommonDefine::EnCrypt(PlayerTuJianToJson(playerTuJian)));
}

void GameDatas::ReadYiLingQuLiBaoIdList() {
  static constexpr const char* kItem = "ReadYiLingQuLiBaoIdList";
  yiLingQuLiBaoIdList.clear();
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::YiLingQuLiBaoKey, &damaged)) {
    std::string plain, why;
    std::vector<enLiBaoType> gifts;
    if (!Decode(*raw, plain)) {
      why = "does not decode";
    } else if (!plain.empty()) {
      for (std::string_view part : Split(plain, ",")) {
        int v = 0;
        // An empty part, as in "1,,2", fails here too, and one bad part rejects the whole list.
        // Repeated gift types are kept as stored.
        if (!ParseWhole(part, v) || v < 0 || v > 2) {
          // Only the first 12 characters are quoted, which keeps a long damaged text out of the
          // message; the full raw value goes aside with the report.
          why = "\"" + std::string(part.substr(0, 12)) + "\" is not a gift type";
          break;
        }
        gifts.push_back(static_cast<enLiBaoType>(v));
      }
    }
    if (why.empty()) {
      yiLingQuLiBaoIdList = std::move(gifts);
    } else {
      Damaged(kItem, SaveKeys::YiLingQuLiBaoKey, *raw, why);
      damaged = true;
    }
  }
  if (damaged) SaveYiLingQuLiBaoIdList();
}
bool GameDatas::SaveYiLingQuLiBaoIdList() {
  if (yiLingQuLiBaoIdList.empty()) return Remove("SaveYiLingQuLiBaoIdList", SaveKeys::YiLingQuLiBaoKey);
  std::string plain;
  for (enLiBaoType g : yiLingQuLiBaoIdList) {
    if (!plain.empty()) plain += ",";
    plain += std::to_string(static_cast<int>(g));
  }
  return Put("SaveYiLingQuLiBaoIdList", SaveKeys::YiLingQuLiBaoKey, CommonDefine::EnCrypt(plain));
}

void GameDatas::ReadYiQianDaoDate() {
  yiQianDaoDate.clear();
  bool damaged = false;
  if (auto raw = ReadText("ReadYiQianDaoDate", SaveKeys::QianDaoKey, &damaged)) {
    // Only the day is stored, so midnight is appended to let the parser for full dates check it.
    // The field keeps the day text without that addition. Empty means no day is recorded, and it
    // is accepted because SaveYiQianDaoDate writes the field even when empty.
    if (raw->empty() || DateTime::ParseStoredText(*raw + " 00:00:00")) {
      yiQianDaoDate = std::move(*raw);
    } else {
      Damaged("ReadYiQianDaoDate", SaveKeys::QianDaoKey, *raw, "not a day in the form yyyy/MM/dd");
      damaged = true;
    }
  }
  if (damaged) SaveYiQianDaoDate();
}
bool GameDatas::SaveYiQianDaoDate() { return Put("SaveYiQianDaoDate", SaveKeys::QianDaoKey, yiQianDaoDate); }

// Level and count are scrambled separately and joined by commas, so the text is split first and
// decoded afterwards. This needs scrambled text that contains no comma.
void GameDatas::ReadPlayerGemsData() {
  static constexpr const char* kItem = "ReadPlayerGemsData";
  playerGems.clear();
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::PlayerGemsKey, &damaged)) {
    std::map<int, int> gems;
    std::string why;
    if (!raw->empty()) {
      const auto parts = Split(*raw, ",");
      if (parts.size() % 2 != 0) why = "an odd number of parts in the pair list";
      for (std::size_t i = 0; why.empty() && i + 1 < parts.size(); i += 2) {
        std::string level, count;
        int l = 0, c = 0;
        // Both halves of a pair must decode before it is stored, and one bad pair rejects the
        // whole list. For a level that occurs twice, the later count wins.
        if (!Decode(parts[i], level) || !Decode(parts[i + 1], count) || !ParseWhole(level, l) || !ParseWhole(count, c))
          why = "pair " + std::to_string(i / 2 + 1) + " does not decode to a level and a count";
        else
          gems[l] = c;
      }
    }
    if (why.empty()) {
      playerGems = std::move(gems);
    } else {
      Damaged(kItem, SaveKeys::PlayerGemsKey, *raw, why);
      damaged = true;
    }
  }
  if (damaged) SavePlayerGemsData();
}
bool GameDatas::SavePlayerGemsData() {
  if (playerGems.empty()) return Remove("SavePlayerGemsData", SaveKeys::PlayerGemsKey);
  std::string text;
  for (const auto& [level, count] : playerGems) {
    if (!text.empty()) text += ",";
    text += Scrambled(level) + "," + Scrambled(count);
  }
  return Put("SavePlayerGemsData", SaveKeys::PlayerGemsKey, text);
}

// The presence of the key is the whole flag; its value is not read.
void GameDatas::ReadIsCheat() { isCheat = S().HasKey(SaveKeys::IsCheatKey); }

// Does not use ReadCounter, because trialMaxRound holds the plain number while the counters hold
// scrambled text. It is scrambled again on saving.
void GameDatas::ReadTrialMaxRound() {
  static constexpr const char* kItem = "ReadTrialMaxRound";
  trialMaxRound = -1;
  bool damaged = false;
  if (auto raw = ReadText(kItem, SaveKeys::TrialMaxRoundKey, &damaged)) {
    std::string plain;
    int v = 0;
    if (Decode(*raw, plain) && ParseWhole(plain, v)) {
      trialMaxRound = v;
    } else {
      Damaged(kItem, SaveKeys::TrialMaxRoundKey, *raw, "not a scrambled whole number");
      damaged = true;
    }
  }
  if (damaged) SaveTrialMaxRound();
}
bool GameDatas::SaveTrialMaxRound() {
  return Put("SaveTrialMaxRound", SaveKeys::TrialMaxRoundKey, Scrambled(trialMaxRound));
}

void GameDatas::ReadCurrentZhiDao() {
  // A player who has passed no level starts the tutorial at MatchShuoMing; one with progress but
  // no stored step gets End, so the tutorial does not start over. passGameLevel must already be
  // loaded.
  const enZhiDao absent = roleEnCryptData.passGameLevel() == -1 ? enZhiDao::MatchShuoMing : enZhiDao::End;
  currentZhiDao = absent;
  bool damaged = false;
  if (auto raw = ReadText("ReadCurrentZhiDao", SaveKeys::CurrentZhiDaoKey, &damaged)) {
    if (!ParseZhiDaoName(*raw, currentZhiDao)) {
      // The parser was given the field itself, so the fallback is set again before it is saved.
      currentZhiDao = absent;
      Damaged("ReadCurrentZhiDao", SaveKeys::CurrentZhiDaoKey, *raw, "not a tutorial step");
      damaged = true;
    }
  }
  if (damaged) SaveCurrentZhiDao();
}
bool GameDatas::SaveCurrentZhiDao() {
  return Put("SaveCurrentZhiDao", SaveKeys::CurrentZhiDaoKey, std::string(ZhiDaoName(currentZhiDao)));
}

// ReadPlayerDatas does not call this, so the caller has to, and a fallback saved here is not part
// of that transaction.
void GameDatas::ReadSettingData() {
  settingData = SettingData{};
  settingData.language = DeviceInfo::GetDeviceLanguage();
  bool damaged = false;
  if (auto raw = ReadText("ReadSettingData", SaveKeys::SettingDataKey, &damaged)) {
    // Parsing starts from a copy of the defaults, so a setting the parser leaves alone keeps its
    // default, device language included, and a failed parse does not touch settingData.
    SettingData s = settingData;
    std::string why;
    if (SettingDataFromJson(*raw, s, &why)) {
      settingData = s;
    } else {
      Damaged("ReadSettingData", SaveKeys::SettingDataKey, *raw, why);
      damaged = true;
    }
  }
  if (damaged) SaveSettingData();
}
bool GameDatas::SaveSettingData() { return Put("SaveSettingData", SaveKeys::SettingDataKey, SettingDataToJson(settingData)); }

// Hands the stored text back unchecked, with an empty text for a missing key; nothing is kept in
// the profile.
std::string GameDatas::ReadYiLingQuRankRewardDateTime() {
  return S().GetString(SaveKeys::YiLingQuRankRewardDateTimeKey).value_or(std::string());
}
bool GameDatas::SaveYiLingQuRankRewardDateTime(const std::string& ds) {
  return Put("SaveYiLingQuRankRewardDateTime", SaveKeys::YiLingQuRankRewardDateTimeKey, ds);
}

// The first open is recognised by the key being absent. SaveNotFirstOpen creates it, and its
// content does not matter.
bool GameDatas::GetIsFirstOpen() { return !S().HasKey(SaveKeys::IsFirstOpenKey); }
bool GameDatas::SaveNotFirstOpen() { return Put("SaveNotFirstOpen", SaveKeys::IsFirstOpenKey, ""); }

void GameDatas::ReadFirstOpenDateTime() {
  static constexpr const char* kItem = "ReadFirstOpenDateTime";
  const std::string& key = SaveKeys::FirstOpenDateTimeKey;
  if (localPlayerDataVersion == 0 || localPlayerDataVersion == 1) {
    // These editions kept no first-open time: estimate 800 seconds per level passed, plus one.
    const double back = 800.0 * (roleEnCryptData.passGameLevel() + 1);
    // With level 9 as the last one passed this goes back 800 * 10 = 8000 seconds; with none passed
    // (-1) it goes back 0. The estimate is made once, because the migration raises the version in
    // the same transaction.
    firstOpenDateTime = CommonDefine::GetTimeStamp(GetDateTimeNow().AddSeconds(-back));
    Put(kItem, key, std::to_string(firstOpenDateTime));
    return;
  }
  bool damaged = false;
  auto raw = ReadText(kItem, key, &damaged);
  std::int64_t value = 0;
  if (raw && !ParseWhole(*raw, value)) {
    Damaged(kItem, key, *raw, "not a whole number of seconds");
    // Clearing raw sends a damaged value down the same path as a missing one.
    raw.reset();
  }
  // Here a missing key is written at once, unlike in most reads: if it were not, the first-open
  // time would move forward with each start.
  if (!raw) {
    value = CommonDefine::GetTimeStamp(GetDateTimeNow());
    Put(kItem, key, std::to_string(value));
  }
  firstOpenDateTime = value;
}
