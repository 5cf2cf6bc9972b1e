// Placeholder bodies until the battle flow lands.
#include "battle/GameManager.h"

void GameManager::DoStartGameLevel(int) {}
void GameManager::DoStartMatch(int, PlayerMatchRecord) {}
bool GameManager::DoStartTrial() { return false; }
void GameManager::DoStartZhanDou() {}
void GameManager::DoRoundStart() {}
void GameManager::DoRoundOver() {}
void GameManager::DoAdAddGem(int, int) {}
void GameManager::DoGameOver(bool) {}
void GameManager::ChangeGameStatus(enGameStatus status) { gameStatus = status; }
void GameManager::DoStartUp() {}
void GameManager::Awake() { gameManagerInsta = this; }
void GameManager::OnDestroy() {
  if (gameManagerInsta == this) gameManagerInsta = nullptr;
}
engine::Task GameManager::GameTimeIe() { co_return; }
