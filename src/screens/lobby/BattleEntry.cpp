#include "screens/lobby/BattleEntry.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/MainPanel.h"

namespace {

// What the player knows a saved item as, by the read that found it damaged ("ReadPlayerGold"
// reads as the text SaveItemPlayerGoldText); an item the table does not name shows its own name.
std::string SaveItemName(const std::string& item) {
  const std::string name = item.rfind("Read", 0) == 0 ? item.substr(4) : item;
  std::string text;
  if (Localization_Text::ByKey("SaveItem" + name + "Text", text)) return text;
  return name;
}

bool TrialUnlocked() { return GameDatas::roleEnCryptData.passGameLevel() >= GameDatas::UnlockTrialGameLevel; }

GameManager* Manager() { return GameManager::gameManagerInsta; }

bool LobbyShowing() {
  GameManager* gm = Manager();
  return gm && gm->mainPanel && gm->mainPanel->IsShowing();
}

void HideLobby() {
  if (GameManager* gm = Manager(); gm && gm->mainPanel) gm->mainPanel->HidePanel();
}

}  // namespace

bool BattleEntry::StartLevel(int levelId) {
  // An id past the game's levels must not take stamina for a level that cannot be built.
  if (levelId < 0 || levelId >= GameDatas::GameLevelCount) return false;
  if (!GameCore::DoStartGameLevel(levelId)) return false;
  HideLobby();
  if (GameManager* gm = Manager()) gm->DoStartGameLevel(levelId);
  return true;
}

bool BattleEntry::StartTrial() {
  if (!TrialUnlocked()) {
    Dialogs::ShowSelect({Localization_Text::UnlockTrialText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
    return false;
  }
  GameManager* gm = Manager();
  if (!gm) return false;
  // A refused run changes nothing, so the lobby stays as it was until the battle is certain.
  if (!gm->DoStartTrial()) {
    // The continued run would start without hit points.
    Dialogs::ShowSelect({Localization_Text::ShengMingXiaoYuLingText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
    return false;
  }
  HideLobby();
  return true;
}

bool BattleEntry::StartMatch() {
  if (!startMatchHook) return false;
  // The rule shows its own refusal when the profile changed since the button was shown.
  if (!GameCore::DoStartMatch(matchStage, true)) return false;
  startMatchHook();
  return !LobbyShowing();
}

bool BattleEntry::CanStartMatch(int stage) {
  if (GameDatas::matchShengYuCiShu <= 0 || GameDatas::nickName.empty()) return false;
  int worn = 0;
  int lowestStage = INT_MAX;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    if (!e || !e->isEquip) continue;
    ++worn;
    lowestStage = std::min(lowestStage, e->equipmentStage);
  }
  return worn >= 4 && lowestStage >= stage;
}

void BattleEntry::ShowStartUpNotices() {
  auto& damaged = GameDatas::damagedSaveItems;
  std::string& keptAside = GameDatas::keptAsideStoreFile;
  if (damaged.empty() && keptAside.empty()) return;
  std::string text;
  // A save set aside whole comes first: the player must know where the old one went.
  if (!keptAside.empty()) text = CommonDefine::ReplaceAll(Localization_Text::SaveKeptAsideText(), "*", keptAside);
  if (!damaged.empty()) {
    if (!text.empty()) text += std::string(CommonDefine::LineString) + std::string(CommonDefine::LineString);
    text += Localization_Text::DamagedSaveTitleText();
  }
  std::vector<std::string> shown;
  for (const DamagedSaveItem& d : damaged) {
    std::string name = SaveItemName(d.item);
    if (std::find(shown.begin(), shown.end(), name) != shown.end()) continue;
    shown.push_back(name);
    text += std::string(CommonDefine::LineString) + "\u00B7 " + name;
  }
  // Told once: the next start-up has nothing to tell unless something else breaks.
  damaged.clear();
  keptAside.clear();
  Dialogs::ShowSelect({text, {Localization_Text::QueDingButtonText()}, nullptr, false});
}
