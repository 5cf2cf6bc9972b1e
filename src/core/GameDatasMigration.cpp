// [SECTION] Bringing older saves up to the current layout.
//
// Runs at the end of ReadPlayerDatas, inside its transaction, so the steps and the version
// stamp are committed together: a start that dies after the soul step cannot divide the souls
// again or grant the gems twice at the next start.
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/store/PrefsStore.h"
#include "rules/GameCore.h"

namespace {

void Append(std::string& text, const std::string& message) {
  if (!text.empty()) text += "\r\n\r\n";
  text += message;
}

}  // namespace

std::string GameDatas::SavePlayerDataVersion() {
  std::string text;
  const int found = localPlayerDataVersion;
  if (found >= 0 && found <= 2) Append(text, coreTexts.GuoJiBanTiShiText());
  if (found <= 3) {
    // Chapters cleared before chapter achievements existed are granted now.
    bool achievementsChanged = false;
    for (const auto& [id, achiev] : achievDatas) {
      if (achiev.achievType != enAchievType::PassChapter || playerAchievStatus.count(id)) continue;
      if (roleEnCryptData.passGameLevel() >= achiev.achievCondition() * 100 + 99) {
        playerAchievStatus[id] = enAchievStatus::Reached;
        achievementsChanged = true;
      }
    }
    if (achievementsChanged) SaveAchievStatus();
    if (migrationStepHook) migrationStepHook("achievements");

    // Souls were fifty times larger before.
    if (roleEnCryptData.equipmentSoul() > 0) {
      roleEnCryptData.equipmentSoul(roleEnCryptData.equipmentSoul() / 50);
      SaveEquipmentSoul();
      Append(text, coreTexts.BanBenWuHunZhuanHuanText());
    }
    if (migrationStepHook) migrationStepHook("souls");

    // Gems did not exist: one level-1 gem per level passed.
    if (roleEnCryptData.passGameLevel() >= 0) {
      const int count = roleEnCryptData.passGameLevel() + 1;
      GameCore::DoChangePlayerGems(1, count);
      std::string message = coreTexts.LaoBanBenZengSongBaoShiText();
      if (auto star = message.find('*'); star != std::string::npos) message.replace(star, 1, std::to_string(count));
      Append(text, message);
    }
    if (migrationStepHook) migrationStepHook("gems");
  }
  localPlayerDataVersion = PlayerDataVersion;
  if (!Store().SetInt(SaveKeys::LocalPlayerDataVersionKey, PlayerDataVersion))
    engine::LogError("SavePlayerDataVersion: could not stamp the save: " + Store().LastError());
  return text;
}
