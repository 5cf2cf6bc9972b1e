/*
 * Turns an OldSave into stored keys and values inside one transaction. Progress goes under hashed
 * key names with scrambled values, while the data version and first-open time are stored
 * unscrambled under the SaveKeys names. One flag gathers the results and decides whether to
 * commit.
 */
#include "OldSaveWriter.h"

#include "core/CommonDefine.h"
#include "core/SaveKeys.h"
#include "engine/store/PrefsStore.h"

namespace {

std::string Key(const OldSave& save, const char* name) {
  // The version is part of the hashed text: PlayerGoldKey with version 2 hashes "PlayerGoldKey2",
  // so another version gives another key.
  return CommonDefine::MD5Code(std::string(name) + std::to_string(save.progressKeysVersion));
}

std::string Scrambled(int v) { return CommonDefine::EnCrypt(std::to_string(v)); }

}  // namespace

bool WriteOldSave(engine::PrefsStore& store, const OldSave& save, std::string* error) {
  engine::PrefsTransaction t(store);
  bool ok = true;
  // Unlike &&, &= still runs the later writes after a failure.
  if (save.version) ok &= store.SetInt(SaveKeys::LocalPlayerDataVersionKey, *save.version);
  ok &= store.SetString(Key(save, "PassGameLevelKey"), Scrambled(save.passGameLevel));
  ok &= store.SetString(Key(save, "EquipmentSoulKey"), Scrambled(save.equipmentSoul));
  ok &= store.SetString(Key(save, "PlayerGoldKey"), Scrambled(save.playerGold));
  if (!save.achievStates.empty()) {
    std::string pairs;
    for (const auto& [id, state] : save.achievStates) {
      if (!pairs.empty()) pairs += ",";
      // States {1: 2, 5: 0} become "1,2,5,0".
      pairs += std::to_string(id) + "," + std::to_string(state);
    }
    ok &= store.SetString(Key(save, "AchievStatusKey"), CommonDefine::EnCrypt(pairs));
  }
  if (!save.equipmentLines.empty()) {
    std::string joined;
    for (const std::string& line : save.equipmentLines) {
      if (!joined.empty()) joined += "\r\n";
      joined += line;
    }
    ok &= store.SetString(Key(save, "PlayerEquipmentKey"), CommonDefine::EnCrypt(joined));
  }
  if (save.firstOpenTime) ok &= store.SetString(SaveKeys::FirstOpenDateTimeKey, std::to_string(*save.firstOpenTime));
  // Commit is skipped once any write has failed.
  ok = ok && t.Commit();
  if (!ok && error) *error = store.LastError();
  return ok;
}
