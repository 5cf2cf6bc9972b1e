#include "screens/lobby/BattleEntry.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/StartPanel.h"

namespace {

// [SECTION] The damaged-save notice
// Its words are the start screen's own: the table has no text for it.

struct Words {
  const char* zhHans;
  const char* zhHant;
  const char* en;
};

std::string InLanguage(const Words& w) {
  switch (Localization_Text::CurrentLanguage()) {
    case Localization_Text::Language::SimplifiedChinese: return w.zhHans;
    case Localization_Text::Language::TraditionalChinese: return w.zhHant;
    default: return w.en;
  }
}

const Words kDamagedSaveTitle{"以下存档数据无法读取，已恢复为初始值：", "以下存檔資料無法讀取，已恢復為初始值：",
                              "Some saved data could not be read and was reset:"};

// What the player knows each saved item as, by the read that found it damaged.
const std::map<std::string, Words>& SaveItemNames() {
  static const std::map<std::string, Words> names = {
      {"ReadPlayerDataVersion", {"存档版本", "存檔版本", "Save version"}},
      {"ReadPlayerCountry", {"国家", "國家", "Country"}},
      {"ReadNickName", {"昵称", "暱稱", "Nickname"}},
      {"ReadPlayerEquipments", {"装备", "裝備", "Equipment"}},
      {"ReadEquipmentSoul", {"武魂", "武魂", "Equipment soul"}},
      {"ReadRolePatData", {"宠物", "寵物", "Pet"}},
      {"ReadPassGameLevel", {"通关进度", "通關進度", "Passed levels"}},
      {"ReadPlayerGold", {"金币", "金幣", "Gold"}},
      {"ReadPlayerTalentLevel", {"天赋等级", "天賦等級", "Talent level"}},
      {"ReadAchievStatus", {"成就", "成就", "Achievements"}},
      {"ReadFreeRecastCount", {"免费重铸次数", "免費重鑄次數", "Free recasts"}},
      {"ReadLastAdAddFreeRecastDateTime", {"免费重铸计时", "免費重鑄計時", "Free recast timer"}},
      {"ReadPlayerTiLi", {"体力", "體力", "Stamina"}},
      {"ReadLastRecoveryTiLiDateTime", {"体力恢复计时", "體力恢復計時", "Stamina refill timer"}},
      {"ReadMatchShengYuCiShu", {"比赛次数", "比賽次數", "Match entries"}},
      {"ReadLastRecoveryMatchShengYuCiShuDateTime", {"比赛次数恢复计时", "比賽次數恢復計時", "Match entry timer"}},
      {"ReadTuJianDatas", {"图鉴", "圖鑑", "Codex"}},
      {"ReadYiLingQuLiBaoIdList", {"已领取的礼包", "已領取的禮包", "Claimed gifts"}},
      {"ReadYiQianDaoDate", {"每日签到", "每日簽到", "Daily sign-in"}},
      {"ReadPlayerGemsData", {"宝石", "寶石", "Gems"}},
      {"ReadTrialMaxRound", {"试炼最高波次", "試煉最高波次", "Best trial round"}},
      {"ReadCurrentZhiDao", {"新手引导进度", "新手引導進度", "Tutorial progress"}},
      {"ReadSettingData", {"游戏设置", "遊戲設定", "Settings"}},
      {"ReadTrialZhanDouDatas", {"试炼存档", "試煉存檔", "Saved trial run"}},
  };
  return names;
}

std::string SaveItemName(const std::string& item) {
  const auto& names = SaveItemNames();
  if (const auto it = names.find(item); it != names.end()) return InLanguage(it->second);
  return item.rfind("Read", 0) == 0 ? item.substr(4) : item;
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
  if (damaged.empty()) return;
  std::string text = InLanguage(kDamagedSaveTitle);
  std::vector<std::string> shown;
  for (const DamagedSaveItem& d : damaged) {
    std::string name = SaveItemName(d.item);
    if (std::find(shown.begin(), shown.end(), name) != shown.end()) continue;
    shown.push_back(name);
    text += std::string(CommonDefine::LineString) + "\u00B7 " + name;
  }
  // Told once: the next start-up has nothing to tell unless something else breaks.
  damaged.clear();
  Dialogs::ShowSelect({text, {Localization_Text::QueDingButtonText()}, nullptr, false});
}
