/*
 * Holds the rules for reaching and claiming achievements and for collecting and activating codex
 * entries. An achievement moves from no stored state to Reached when a match or level qualifies,
 * and to Finish when its reward is claimed. Codex parts are drawn at random until none is missing,
 * and an entry can be activated once all its parts are collected. The rules work on the shared
 * profile data in GameDatas and save what they change, while the two Has queries only read it.
 */
#include "rules/GameCoreAchiev.h"

#include <algorithm>
#include <map>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreEquipment.h"

namespace {

// True for Finish as well as Reached, so the callers never set a claimed achievement back to
// Reached.
bool HasState(int id) { return GameDatas::playerAchievStatus.count(id) > 0; }

}  // namespace

// Pays the rewards and marks the achievement finished as one unit: either everything is committed,
// or the values in memory are put back.
bool GameCoreAchiev::DoFinishAchiev(int achievId) {
  auto row = GameDatas::achievDatas.find(achievId);
  auto state = GameDatas::playerAchievStatus.find(achievId);
  // Paying twice would create value; the entry never offers it, but a stale screen could.
  if (row == GameDatas::achievDatas.end() || state == GameDatas::playerAchievStatus.end() ||
      state->second != enAchievStatus::Reached) {
    engine::LogWarning("DoFinishAchiev: achievement " + std::to_string(achievId) + " is not reached");
    return false;
  }
  auto& role = GameDatas::roleEnCryptData;
  // These copies are taken before the first reward because the loop changes the role and the gems
  // in place; a failed commit restores them.
  const RoleEnCryptData roleBefore = role;
  const std::map<int, int> gemsBefore = GameDatas::playerGems;
  engine::PrefsTransaction t(GameDatas::Store());
  for (const auto& [type, text] : row->second.rewardList) {
    // Amounts are kept as encrypted text in the table, so each is decrypted and then parsed as a
    // whole number.
    const int amount = quill::ParseNumber<int>(quill::DeCrypt(text, GameCryptKey()));
    switch (type) {
      case enAchievRewardType::Gold:
        role.playerGold(role.playerGold() + amount);
        GameDatas::SavePlayerGold();
        break;
      case enAchievRewardType::Soul:
        role.equipmentSoul(role.equipmentSoul() + amount);
        GameDatas::SaveEquipmentSoul();
        break;
      case enAchievRewardType::Gem:
        GameCoreEquipment::DoChangePlayerGems(amount, GameDatas::AchievRewardGemCount);
        break;
      case enAchievRewardType::InitFreeRefreshCount:
        break;  // counted by every battle while the achievement is finished
    }
  }
  state->second = enAchievStatus::Finish;
  GameDatas::SaveAchievStatus();
  if (!t.Commit()) {
    // Not kept on disk (a full disk), so not kept in play: still reached, still claimable.
    engine::LogError("DoFinishAchiev: the claim could not be saved (" + GameDatas::Store().LastError() + ")");
    role = roleBefore;
    GameDatas::playerGems = gemsBefore;
    state->second = enAchievStatus::Reached;
    return false;
  }
  return true;
}

// Stops at the first match row, whether or not it already has a state, so repeated calls change
// nothing.
void GameCoreAchiev::DoReachMatchAchiev() {
  for (const auto& [id, row] : GameDatas::achievDatas) {
    if (row.achievType != enAchievType::Match) continue;
    // Only the first match achievement can ever be reached.
    if (!HasState(id)) {
      GameDatas::playerAchievStatus[id] = enAchievStatus::Reached;
      GameDatas::SaveAchievStatus();
    }
    return;
  }
}

void GameCoreAchiev::DoReachPassLevelAchiev(int levelId) {
  // Call this before passGameLevel is raised to the new level; afterwards the level counts as
  // already passed and nothing is reached.
  if (levelId <= GameDatas::roleEnCryptData.passGameLevel()) return;
  bool changed = false;
  for (const auto& [id, row] : GameDatas::achievDatas) {
    if (HasState(id)) continue;
    const int condition = row.achievCondition();
    // A chapter counts as passed with its last level: with 5 levels per chapter, chapter 1 needs
    // level 1 * 5 + 5 - 1 = 9. Both conditions compare for equality, so a call covers just the
    // level it names.
    const bool reached =
        (row.achievType == enAchievType::PassLevel && condition == levelId) ||
        (row.achievType == enAchievType::PassChapter &&
         condition * GameDatas::GameLevelCountPerChapter + GameDatas::GameLevelCountPerChapter - 1 == levelId);
    if (reached) {
      GameDatas::playerAchievStatus[id] = enAchievStatus::Reached;
      changed = true;
    }
  }
  // One save after the loop covers a level that completes several achievements at once.
  if (changed) GameDatas::SaveAchievStatus();
}

// Adds up the bonus of claimed achievements only; a reached but unclaimed one gives nothing yet,
// and states without a table row are skipped.
int GameCoreAchiev::GetInitFreeRefreshCount() {
  int sum = 0;
  for (const auto& [id, state] : GameDatas::playerAchievStatus) {
    if (state != enAchievStatus::Finish) continue;
    auto row = GameDatas::achievDatas.find(id);
    if (row == GameDatas::achievDatas.end()) continue;
    auto reward = row->second.rewardList.find(enAchievRewardType::InitFreeRefreshCount);
    if (reward != row->second.rewardList.end())
      sum += quill::ParseNumber<int>(quill::DeCrypt(reward->second, GameCryptKey()));
  }
  return sum;
}

int GameCoreAchiev::DoGetTuJianBuWei() {
  // The rate is scaled to millionths: a rate of 0.01 lets rolls from 1 to 10000 through. The
  // result -1 means no part dropped.
  if (CommonDefine::RandomInt(1, 1'000'000) > static_cast<int>(GameDatas::TuJianDiaoLuoGaiLv * 1'000'000)) return -1;
  auto& collected = GameDatas::playerTuJian.shouJiTuJianBuWeiIdList;
  std::vector<int> candidates;
  for (const auto& [skillId, skill] : GameDatas::gameSkillDatas)
    for (int part = 0; part < GameDatas::TuJianBuWeiCount; ++part) {
      // Packs skill and part into one number: with 4 parts per skill, part 2 of skill 3 is 3 * 4 +
      // 2 = 14. Changing the part count would give saved ids another meaning.
      const int id = skillId * GameDatas::TuJianBuWeiCount + part;
      if (std::find(collected.begin(), collected.end(), id) == collected.end()) candidates.push_back(id);
    }
  // With every part collected there is nothing to draw, and the range below would end at -1.
  if (candidates.empty()) return -1;
  const int id = candidates[static_cast<std::size_t>(CommonDefine::RandomInt(0, static_cast<int>(candidates.size()) - 1))];
  collected.push_back(id);
  GameDatas::SaveTuJianDatas();
  return id;
}

bool GameCoreAchiev::DoJiHuoTuJian(int tuJianId) {
  auto& codex = GameDatas::playerTuJian;
  if (codex.GetShouJiTuJianBuWeiCount(tuJianId) < GameDatas::TuJianBuWeiCount) {
    Dialogs::ShowPrompt(Localization_Text::TuJianWeiShouJiManText(), true);
    return false;
  }
  if (std::find(codex.jiHuoTuJianIdList.begin(), codex.jiHuoTuJianIdList.end(), tuJianId) !=
      codex.jiHuoTuJianIdList.end()) {
    Dialogs::ShowPrompt(Localization_Text::TuJianYiChuYuJiHuoText(), true);
    return false;
  }
  codex.jiHuoTuJianIdList.push_back(tuJianId);
  if (!GameDatas::SaveTuJianDatas()) {
    // Not kept on disk (a full disk), so not kept in play: the entry can be activated again.
    engine::LogError("DoJiHuoTuJian: the activation could not be saved (" + GameDatas::Store().LastError() + ")");
    // The new id was appended last, so removing the last element undoes exactly this activation.
    codex.jiHuoTuJianIdList.pop_back();
    return false;
  }
  Dialogs::ShowPrompt(Localization_Text::TuJianJiHuoChengGongText(), false);
  return true;
}

bool GameCoreAchiev::HasAchievToClaim() {
  // A state kept for a row the table no longer has cannot be claimed, so it calls for nothing.
  return std::any_of(GameDatas::playerAchievStatus.begin(), GameDatas::playerAchievStatus.end(), [](const auto& entry) {
    return entry.second == enAchievStatus::Reached && GameDatas::achievDatas.count(entry.first) > 0;
  });
}

// True as soon as one complete entry is not yet activated. It tries ids from 0 up to one below the
// number of skill rows, so it relies on ids that start at 0 and have no gaps.
bool GameCoreAchiev::HasTuJianToJiHuo() {
  const auto& codex = GameDatas::playerTuJian;
  const int entries = static_cast<int>(GameDatas::gameSkillDatas.size());
  for (int id = 0; id < entries; ++id) {
    if (codex.GetShouJiTuJianBuWeiCount(id) < GameDatas::TuJianBuWeiCount) continue;
    if (std::find(codex.jiHuoTuJianIdList.begin(), codex.jiHuoTuJianIdList.end(), id) == codex.jiHuoTuJianIdList.end())
      return true;
  }
  return false;
}
