#include "platform/app/Seams.h"

#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "platform/InterfaceManager.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "online/WebController.h"
#include "platform/app/GameScene.h"
#include "rules/Dialogs.h"
#include "rules/GameCoreBattle.h"
#include "rules/GameCoreEquipment.h"
#include "rules/GameCorePet.h"
#include "rules/GameCoreRewards.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/BattleEntry.h"

namespace ringfall {

void ResetSeams() {
  // The rules' calls out to the screens.
  GameCoreBattle::refreshCoinTextHook = nullptr;
  GameCoreEquipment::onFreeRecastChanged = nullptr;
  GameCoreEquipment::saveStepHook = nullptr;
  GameCoreRewards::openAddTiLiOfferHook = nullptr;
  GameCoreRewards::showAdToAddCiShuHook = nullptr;
  GameCoreRewards::showChangeNickNamePanelHook = nullptr;
  GameCorePet::SetPetScreenRefresher(nullptr);
  GameDatas::migrationStepHook = nullptr;

  // The game manager's calls out to the network, the analytics and the tutorial.
  GameManager::analyticsHook = nullptr;
  GameManager::uploadMatchRecordHook = nullptr;
  GameManager::initNetworkHook = nullptr;
  GameManager::checkZhiDaoHook = nullptr;
  WebController::Reset();

  // The screens' calls to one another.
  BattleEntry::Reset();
  LobbyNavigation::Reset();
  EquipmentNavigation::Reset();
  GameOverPanel::showEquipmentInfoHook = nullptr;
  OldPlayerPanel::refreshEquipmentXiaoHongDianHook = nullptr;
  SetPanel::oldPlayerGiftHook = nullptr;

  // The toast and message box, the platform's video, and the match the start screen offers.
  Dialogs::Reset();
  InterfaceManager::Reset();
  battle::SetCurrentOpponent(nullptr);
}

}  // namespace ringfall
