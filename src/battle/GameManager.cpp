/*
 * Carries a battle from its start through its rounds to its rewards, for story levels, matches and
 * the daily trial. Each start method puts a fresh or resumed state in zhanDouBaseDatas and hands
 * over to DoStartZhanDou; after that DoRoundStart and DoRoundOver alternate until DoGameOver picks
 * the ending for the mode. gameStatus steers it: battle time is counted only in Game, and NULL_
 * makes a further DoGameOver return at once. CheckBattleIntegrity is asked at the start, at trial
 * round ends and before level and match rewards, and a failed check raises the cheat flag. Panels,
 * controllers and hooks are optional and tested before use.
 */
#include "battle/GameManager.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "battle/MapController.h"
#include "battle/Pickups.h"
#include "battle/PlayerController.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/GamePanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/MainPanel.h"

// A trial has no last round, so rounds past the table reuse its last row: with 50 rows, round 60
// reads row 49. This relies on the rows being keyed from 0 without gaps. An unknown level or round
// leaves the row null.
int GameManager::RoundMonsterCountOfBattle(const ZhanDouBaseDatas& datas, int roundId) {
  const GameLevelRoundData* row = nullptr;
  if (datas.zhanDouType == enZhanDouType::Trial) {
    const auto& rows = GameDatas::trialMonsterDatas;
    if (!rows.empty()) {
      auto it = rows.find(std::min(roundId, static_cast<int>(rows.size()) - 1));
      if (it != rows.end()) row = &it->second;
    }
  } else {
    auto level = GameDatas::gameLevelDatas.find(datas.GetLevelId());
    if (level != GameDatas::gameLevelDatas.end() && level->second) {
      auto it = level->second->gameLevelRoundDatas.find(roundId);
      if (it != level->second->gameLevelRoundDatas.end()) row = &it->second;
    }
  }
  return RoundMonsterCountOf(row);
}

namespace {

// The most coins one kill can bring: a dropped coin, or the big boss's top reward level.
int MaxCoinsPerKill() {
  // Starting from 1 keeps the single dropped coin as the floor, even when the reward table is
  // empty.
  int most = 1;
  for (const auto& [level, coins] : GameDatas::bigBossRewardLevelCoins) most = std::max(most, coins);
  return most;
}

}  // namespace

// [SECTION] Scene life

void GameManager::Awake() {
  gameManagerInsta = this;
  inScene_ = true;
}

void GameManager::OnDestroy() {
  // The pointer is cleared only while it still names this object; otherwise a manager that woke up
  // before this one was destroyed would be lost.
  if (gameManagerInsta == this) gameManagerInsta = nullptr;
  // The methods that use the scene, the owner or tasks test this flag first, because they may be
  // called on a manager outside a scene.
  inScene_ = false;
}

void GameManager::SendAnalytics(int type, std::vector<std::int64_t> canShuList) const {
  if (analyticsHook) analyticsHook(type, canShuList);
}

// Without a prompt panel the dialog service shows the text, and the requested duration is dropped.
void GameManager::ShowPrompt(const std::string& text, bool isError, float seconds) const {
  if (promptPanel)
    promptPanel->ShowPanel(text, isError, seconds);
  else
    Dialogs::ShowPrompt(text, isError);
}

// [SECTION] Start-up

void GameManager::DoStartUp() {
  // The network screen comes first; the age-verification compliance follows once the network
  // is usable, and everything else only after the compliance succeeded.
  auto doNetworkEnable = [this] { InterfaceManager::DoAntiAddiction([this] { OnAntiAddictionSuccess(); }); };
  if (initNetworkHook)
    initNetworkHook(doNetworkEnable);
  else
    doNetworkEnable();
}

void GameManager::OnAntiAddictionSuccess() {
  // The profile is read before anything else here, since the sound volumes and the main panel come
  // after it and should see the loaded values.
  const std::string message = GameDatas::ReadPlayerDatas();
  if (soundController) {
    soundController->RefreshSoundMusicVolume();
    soundController->PlayMusic(enSoundType::FreeMusic);
  }
  if (mainPanel) mainPanel->ShowPanel();
  // What the profile read had to reset is told once, over the start screen. There is one
  // message box: after the update's message, from its OK, or the notice would replace it.
  auto notices = [] {
    // The manager is looked up again when the notice runs, because the OK may be pressed after
    // this one has gone.
    GameManager* gm = gameManagerInsta;
    if (gm && gm->mainPanel) BattleEntry::ShowStartUpNotices();
  };
  if (!message.empty())
    Dialogs::ShowSelect({message, {Localization_Text::QueDingButtonText()}, [notices](int) { notices(); }, false});
  else
    notices();
  if (checkZhiDaoHook) checkZhiDaoHook();
  SendAnalytics(AnalyticsType::EnterGame);
  // The task id guards against a second checker if the success is reported twice, for example
  // after another login.
  if (inScene_ && !speedCheckTask_) speedCheckTask_ = engine().StartTask(owner(), SpeedCheckIe());
}

void GameManager::DoQuitGame() { SendAnalytics(AnalyticsType::QuitGame); }

// [SECTION] Starting a battle

void GameManager::DoStartGameLevel(int levelId) {
  zhanDouBaseDatas = std::make_unique<GameLevelZhanDouDatas>(levelId);
  DoStartZhanDou();
  SendAnalytics(AnalyticsType::StartGameLevel, {levelId});
}

void GameManager::DoStartMatch(int matchStage, PlayerMatchRecord playerMatchRecord) {
  zhanDouBaseDatas = std::make_unique<MatchZhanDouDatas>(matchStage, std::move(playerMatchRecord));
  DoStartZhanDou();
  SendAnalytics(AnalyticsType::StartMatch, {matchStage});
}

// Resumes today's saved trial if there is one, else starts a new one. False comes back only when
// the resumed hero would have no hit points left; the current battle state is then untouched.
bool GameManager::DoStartTrial() {
  std::unique_ptr<TrialZhanDouDatas> saved = GameDatas::ReadTrialZhanDouDatas();
  if (saved && saved->zhanDouId == GameCore::GetDateTimeId()) {
    // A saved run that does not hold together is not resumed (nor refused): the profile is
    // flagged and today's trial starts over below.
    const std::string broken = CheckBattleIntegrity(*saved);
    if (!broken.empty()) {
      FlagCheat("saved trial: " + broken);
    } else {
      // Re-based on today's equipment: the hit points lost so far stay lost.
      const std::int64_t newMax = GameCore::GetPlayerHp();
      // Saved at 700 of 1000 with a new maximum of 1200, the hero resumes with 1200 + 700 - 1000 =
      // 900. With a new maximum of 250 the result is -50 and the trial is refused.
      const std::int64_t hp = newMax + saved->currentPlayerHp() - saved->maxPlayerHp;
      if (hp <= 0) return false;
      saved->maxPlayerHp = newMax;
      saved->currentPlayerHp(hp);
      // Both bonuses are read before DoStartZhanDou, which clears the recharge levels at its end.
      saved->skillBonus = GameCore::GetSkillBonus();
      saved->gemAdditionalDamageRate = GameCore::GetGemAdditionalDamageRate();
      zhanDouBaseDatas = std::move(saved);
      DoStartZhanDou();
      SendAnalytics(AnalyticsType::StartTrial);
      return true;
    }
  }

  const int startRound = GameCore::GetTrialStartRound();
  auto trial = std::make_unique<TrialZhanDouDatas>(startRound);
  if (startRound > 0) {
    // The rounds skipped below the best one pay what they would have paid.
    int smallBosses = 0;
    // An ordered map, so the reward text lists the gem levels in rising order.
    std::map<int, int> gems;  // level -> count
    for (int r = 0; r < startRound; ++r) {
      smallBosses += GameCore::GetTrialRoundSmallBossCount(r);
      ++gems[GameCore::GetTrialRewardGemLevel(r)];
    }
    // The rate is applied to the total and the fraction dropped once: at a rate of 0.5, seven
    // small bosses pay 3 coins, not 0 each.
    const float bossCoins = GameDatas::TrialSmallBossCoinRate * static_cast<float>(smallBosses);
    // Coins and free refreshes go straight into the new state, while the gems below are paid only
    // when the dialog's button is pressed.
    trial->playerCoin(trial->playerCoin() + startRound * GameDatas::TrialCoinPerRound + static_cast<int>(bossCoins));
    trial->freeRefreshCount(trial->freeRefreshCount() + startRound);

    std::string text = CommonDefine::ReplaceAll(Localization_Text::TiaoGuanJiangLiTitleText(), "*", std::to_string(startRound));
    text += "\r\n";
    bool first = true;
    for (const auto& [level, count] : gems) {
      if (!first) text += Localization_Text::DengHaoText();
      first = false;
      std::string entry = CommonDefine::ReplaceAll(Localization_Text::JiangLiBaoShiText(), "*1", std::to_string(level));
      text += CommonDefine::ReplaceAll(entry, "*2", std::to_string(count));
    }
    Dialogs::ShowSelect({text, {Localization_Text::LingQuJiangLiButtonText()},
                         [this, gems, startRound](int) {
                           for (const auto& [level, count] : gems) GameCore::DoChangePlayerGems(level, count);
                           ShowPrompt(Localization_Text::JiangLiLingQuChengGongText(), false);
                           // Finds the last round of the last complete group. With groups of 5, a
                           // start at round 12 gives 12 - (2 + 1) = 9, so rounds 0 to 9 are
                           // offered; a start at round 4 gives -1 and no offer.
                           const int e = startRound - (startRound % GameDatas::TrialAdGemRound + 1);
                           if (e > 0) DoAdAddGem(0, e);
                         },
                         false});
  }
  zhanDouBaseDatas = std::move(trial);
  DoStartZhanDou();
  SendAnalytics(AnalyticsType::StartTrial);
  return true;
}

// The common start of all three modes; the state must be in place before the call. A state that
// fails the check is flagged but still played, and the level and match endings check again before
// they pay.
void GameManager::DoStartZhanDou() {
  if (!zhanDouBaseDatas) return;
  const std::string broken = CheckBattleIntegrity(*zhanDouBaseDatas);
  if (!broken.empty()) FlagCheat("battle start: " + broken);

  // Leaving NULL_ is what lets DoGameOver act on this battle. Time does not run yet, as that waits
  // for Game in DoRoundStart.
  ChangeGameStatus(enGameStatus::SelectSkill);
  if (playerController) {
    playerController->gameObject().SetPosition({0, 0});
    if (engine::GameObject* image = playerController->scene().Get(playerController->playerImageTransfrom))
      image->SetLocalRotation(0);
  }
  // Cleared first, so that the flag is true only if this start has paid for it. The payment is
  // saved at once and leaving the battle does not return it.
  zhanDouBaseDatas->isPatFight = false;
  if (GameDatas::rolePatData && GameDatas::rolePatData->patTiLi() > 0) {
    zhanDouBaseDatas->isPatFight = true;
    GameDatas::rolePatData->patTiLi(GameDatas::rolePatData->patTiLi() - 1);
    GameDatas::SaveRolePatData();
  }
  if (gamePanel) gamePanel->DoGameStart();
  if (playerController) playerController->DoGameStart();
  if (mapController) mapController->DoGameStart();
  if (selectSkillPanel) selectSkillPanel->ShowPanel();
  // The battle state took its skill bonuses already: a recharge counts for this battle only.
  GameCore::DoClearRechargeLevels();
}

// [SECTION] Rounds

void GameManager::DoRoundStart() {
  if (!zhanDouBaseDatas) return;
  ChangeGameStatus(enGameStatus::Game);
  // The pet stays from round to round, so it is created only when the panel holds none, three
  // units to the right of the hero.
  if (zhanDouBaseDatas->isPatFight && gamePanel && !gamePanel->gamePatItem && playerController)
    gamePanel->gamePatItem = CreateGamePat(playerController->HeroPosition() + engine::Vec2{3, 0});
  GameCore::StartPlayerSkill();
  if (mapController) mapController->DoRoundStart();
  if (zhanDouBaseDatas->zhanDouType == enZhanDouType::GameLevel) {
    std::int64_t score = 0;
    // Each skill counts 2 to the power of its level minus one: levels 1, 3 and 4 give 1 + 4 + 8 =
    // 13. The level must be at least 1 for the shift to be valid.
    for (const auto& [id, skill] : zhanDouBaseDatas->playerSkills) score += std::int64_t{1} << (skill.skillLevel() - 1);
    SendAnalytics(AnalyticsType::StartGameLevelRound,
                  {zhanDouBaseDatas->GetLevelId(), zhanDouBaseDatas->currentRoundId(), score});
  }
}

void GameManager::DoRoundOver() {
  if (!zhanDouBaseDatas) return;
  ZhanDouBaseDatas& datas = *zhanDouBaseDatas;
  const int roundId = datas.currentRoundId();
  const bool isTrial = datas.zhanDouType == enZhanDouType::Trial;
  // Round ids start at 0, so a level of 10 rounds ends after id 9. Returning here leaves the kill
  // count as it is, and GameOverLevel needs it to recognise a victory.
  if (!isTrial && datas.GetLevelRoundCount() == roundId + 1) {
    DoGameOver(false);
    return;
  }
  if (isTrial) {
    const std::string broken = CheckBattleIntegrity(datas);
    if (!broken.empty()) {
      // A run that does not hold together earns nothing more; the round still ends.
      FlagCheat("trial round end: " + broken);
    } else {
      const int gemLevel = GameCore::GetTrialRewardGemLevel(roundId);
      GameCore::DoChangePlayerGems(gemLevel, 1);
      ShowPrompt(CommonDefine::ReplaceAll(Localization_Text::HuoDeBaoShiJiangLiText(), "*", std::to_string(gemLevel)), false);
      // With groups of 5 this fires after ids 4, 9, 14 and offers the five rounds just finished.
      // The 4 is a fixed number, so it must change together with TrialAdGemRound.
      if ((roundId + 1) % GameDatas::TrialAdGemRound == 0) DoAdAddGem(roundId - 4, roundId);
      if (roundId > GameDatas::trialMaxRound) {
        GameDatas::trialMaxRound = roundId;
        GameDatas::SaveTrialMaxRound();
      }
    }
  }
  // Saved before the counters below move on, while they still describe the finished round. The
  // last round is saved in GameOverMatch instead.
  if (auto* match = dynamic_cast<MatchZhanDouDatas*>(&datas)) match->SaveFightData();

  datas.currentRoundId(roundId + 1);
  datas.currentLoopId(0);
  datas.killMonsterCountInRound(0);
  // The refreshes follow the counter changes, so the panel shows the coming round.
  if (gamePanel) {
    gamePanel->RefreshRound();
    gamePanel->RefreshMonsterCount();
    gamePanel->RefreshTrialGemImage();
  }

  GameCore::ChangePlayerCoin(isTrial ? GameDatas::TrialCoinPerRound : GameDatas::CoinPerRound);
  if (isTrial && gamePanel) {
    // Food does not wait for the next round in the trial; coins do.
    auto& drops = gamePanel->diaoLuoWuItemItemList;
    for (auto it = drops.begin(); it != drops.end();) {
      PreDiaoLuoWuItem* drop = *it;
      if (drop && drop->diaoLuoWuType == enDiaoLuoWuType::Food) {
        // The object is destroyed and its entry erased together, so no pointer to it stays in the
        // list. erase returns the next entry, hence no step forward in this branch.
        drop->scene().Destroy(drop->owner());
        it = drops.erase(it);
      } else {
        ++it;
      }
    }
  }

  ChangeGameStatus(enGameStatus::SelectSkill);
  GameCore::StopPlayerSkill();
  if (selectSkillPanel) selectSkillPanel->ShowPanel();
}

// [SECTION] The video offer of extra gems

void GameManager::DoAdAddGem(int startRoundId, int endRoundId) {
  double sum = 0;
  // Each round weighs 4 to the power of its gem level minus one. Three level-1 rounds and two
  // level-2 rounds sum to 3 + 8 = 11, which at a rate of 0.5 pays 5 gems, the fraction being cut
  // off.
  for (int r = startRoundId; r <= endRoundId; ++r) sum += std::pow(4.0, GameCore::GetTrialRewardGemLevel(r) - 1);
  // Level-2 rounds count four level-1 rounds; the whole is paid in level-1 gems.
  const int gemCount = static_cast<int>(GameDatas::AdGemRate * static_cast<float>(sum));
  ShowAdAddGemOffer(startRoundId, endRoundId, gemCount);
}

void GameManager::ShowAdAddGemOffer(int startRoundId, int endRoundId, int gemCount) {
  std::string text = Localization_Text::AdAddGemText();
  // Rounds are shown counted from 1, so ids 0 to 4 read as 1 to 5.
  text = CommonDefine::ReplaceAll(text, "*1", std::to_string(startRoundId + 1));
  text = CommonDefine::ReplaceAll(text, "*2", std::to_string(endRoundId + 1));
  text = CommonDefine::ReplaceAll(text, "*3", "1");
  text = CommonDefine::ReplaceAll(text, "*4", std::to_string(gemCount));
  // Kept for the later check that this manager's object still exists. Outside a scene both stay
  // empty and that check is skipped.
  engine::Scene* scenePtr = inScene_ ? &scene() : nullptr;
  const engine::Handle self = inScene_ ? owner() : engine::Handle{};
  // The offer comes back after a video that did not pay; a scene that is gone by then asks
  // nothing more.
  auto again = [scenePtr, self, startRoundId, endRoundId, gemCount] {
    GameManager* gm = GameManager::gameManagerInsta;
    if (!gm || (scenePtr && !scenePtr->Get(self))) return;
    gm->ShowAdAddGemOffer(startRoundId, endRoundId, gemCount);
  };
  Dialogs::ShowSelect(
      {text,
       {Localization_Text::QuXiaoButtonText(), Localization_Text::LingQuJiangLiButtonText()},
       [this, gemCount, again](int index) {
         // Index 1 is the second button, which claims the gems; any other answer ends the offer.
         // The gems are paid only in the first callback below, and the other two bring the offer
         // back.
         if (index != 1) return;
         InterfaceManager::ShowRewardVideoAd(
             [this, gemCount] {
               GameCore::DoChangePlayerGems(1, gemCount);
               ShowPrompt(Localization_Text::LingQuEWaiBaoShiChengGongText(), false);
             },
             [this, again] {
               ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true);
               again();
             },
             [again] {
               Dialogs::ShowSelect({Localization_Text::HaveNotAdText(),
                                    {Localization_Text::QueDingButtonText()},
                                    [again](int) { again(); },
                                    false});
             });
       },
       false});
}

// [SECTION] Game over

void GameManager::DoGameOver(bool isForcedEnd) {
  // A battle ends once: a second end in the same frame (the hero's last hit after the kill
  // that won) would pay the rewards again.
  if (!zhanDouBaseDatas || gameStatus == enGameStatus::NULL_) return;
  // Called while the status, the monsters and the drops are still as the battle left them;
  // onGameOver at the end comes after the rewards.
  if (onBattleEnding) onBattleEnding(isForcedEnd);
  // Set before the clean-up and the rewards, so a call that comes in during them is stopped by the
  // test above.
  ChangeGameStatus(enGameStatus::NULL_);
  GameCore::StopPlayerSkill();
  if (playerController) playerController->DoGameOver();
  if (mapController) mapController->DestroyAllMonsters();
  if (gamePanel) {
    // The list is emptied before its objects are destroyed, so nothing that reads it meanwhile
    // meets a dying drop.
    auto drops = std::move(gamePanel->diaoLuoWuItemItemList);
    gamePanel->diaoLuoWuItemItemList.clear();
    for (PreDiaoLuoWuItem* drop : drops)
      if (drop) drop->scene().Destroy(drop->owner());
  }
  // The endings cast the state by this type, so it must agree with the class the start method
  // created.
  switch (zhanDouBaseDatas->zhanDouType) {
    case enZhanDouType::GameLevel: GameOverLevel(isForcedEnd); break;
    case enZhanDouType::Match: GameOverMatch(isForcedEnd); break;
    case enZhanDouType::Trial: GameOverTrial(isForcedEnd); break;
    default: throw std::logic_error("GameManager-DoGameOver: unknown battle mode");
  }
  if (onGameOver) onGameOver(isForcedEnd);
}

void GameManager::GameOverLevel(bool isForcedEnd) {
  auto& level = static_cast<GameLevelZhanDouDatas&>(*zhanDouBaseDatas);
  const int levelId = level.GetLevelId();
  const std::string broken = CheckBattleIntegrity(level);
  const bool flagged = !broken.empty();
  if (flagged) FlagCheat("level game over: " + broken);
  // Decided by the kills of the current round alone, so a forced end after the last kill still
  // counts as a victory.
  const bool victory = level.killMonsterCountInRound() >= level.GetRoundMonsterCount();

  int tuJianBuWeiId = -1;
  std::vector<EquipmentPtr> newEquipmentList;
  // A battle that does not hold together pays nothing and passes nothing.
  if (!flagged) {
    const LevelOutcome outcome{levelId, level.currentRoundId(), level.killMonsterCountInRound(),
                               level.GetRoundMonsterCount(), level.chuanShuoEWaiDiaoLv};
    newEquipmentList = GameCore::DoGameLevelOverRewards(outcome, tuJianBuWeiId);
  }
  if (gameOverPanel) gameOverPanel->ShowPanel(newEquipmentList, 0, tuJianBuWeiId);

  if (victory && !flagged) {
    if (level.isPatFight && GameDatas::rolePatData) {
      GameDatas::rolePatData->food(GameDatas::rolePatData->food() + 1);
      GameDatas::SaveRolePatData();
      GameCore::DoAddPatExp(levelId);
    }
    // Only a level above the best one gets in, so replaying an old level gives no second
    // achievement or message.
    if (levelId > GameDatas::roleEnCryptData.passGameLevel()) {
      GameCore::DoReachPassLevelAchiev(levelId);
      GameDatas::roleEnCryptData.passGameLevel(levelId);
      GameDatas::SavePassGameLevel();
      const int passed = GameDatas::roleEnCryptData.passGameLevel();
      // The message names the following level: 10 after passing 9, 20 after passing 19.
      if (passed == 9 || passed == 19) {
        Dialogs::ShowSelect({CommonDefine::ReplaceAll(Localization_Text::JieSuoXinJiNengCaoText(), "*", std::to_string(passed + 1)),
                             {Localization_Text::QueDingButtonText()},
                             nullptr,
                             false});
        if (gamePanel) gamePanel->RefreshSkillGridSuoFlg();
      }
    }
  }
  // A flagged level counts as not won, in the report too.
  SendAnalytics(AnalyticsType::EndGameLevel,
                {levelId, level.currentRoundId(), victory && !flagged ? 1 : 0, isForcedEnd ? 1 : 0, flagged ? 1 : 0});
}

void GameManager::GameOverMatch(bool isForcedEnd) {
  auto& match = static_cast<MatchZhanDouDatas&>(*zhanDouBaseDatas);
  // Saved first, so that the last round is in the record before it is checked, rewarded and
  // uploaded.
  match.SaveFightData();
  const std::string broken = CheckBattleIntegrity(match);
  const bool flagged = !broken.empty();
  if (flagged) FlagCheat("match game over: " + broken);
  // A match that does not hold together earns nothing, its achievement included.
  if (!flagged) GameCore::DoReachMatchAchiev();
  bool isVictory = false;
  int tuJianBuWeiId = -1;
  // DoMatchOverRewards fills in both the victory and the codex part. A flagged match skips the
  // call and so stays a defeat with no part.
  const int soul = flagged ? 0 : GameCore::DoMatchOverRewards(isVictory, tuJianBuWeiId);
  if (gameOverPanel) gameOverPanel->ShowPanel({}, soul, tuJianBuWeiId);
  // A record that does not hold together is not sent either.
  if (!isForcedEnd && !flagged && uploadMatchRecordHook) uploadMatchRecordHook(match, isVictory);
  SendAnalytics(AnalyticsType::EndMatch,
                {match.matchStage, match.currentRoundId(), isVictory ? 1 : 0, isForcedEnd ? 1 : 0});
}

void GameManager::GameOverTrial(bool isForcedEnd) {
  // Nothing is saved: the state saved at the latest skill selection stays, so the run can go
  // on today from the start of the round that was being fought.
  if (gameOverPanel) gameOverPanel->ShowPanel({}, 0, -1);
  SendAnalytics(AnalyticsType::EndTrial, {zhanDouBaseDatas->currentRoundId(), isForcedEnd ? 1 : 0});
}

// [SECTION] Status and battle time

void GameManager::ChangeGameStatus(enGameStatus status) {
  gameStatus = status;
  if (gamePanel && gamePanel->yanGanBkTransfrom)
    gamePanel->yanGanBkTransfrom->gameObject().SetActive(status == enGameStatus::Game);
  if (!inScene_) return;
  if (status == enGameStatus::Game) {
    // An old task may still be waiting for its next step if the status went to SelectSkill and
    // back within a frame; two tasks would count the time twice.
    if (gameTimeTask_) engine().StopTask(gameTimeTask_);
    gameTimeTask_ = engine().StartTask(owner(), GameTimeIe());
  } else if (status == enGameStatus::NULL_) {
    if (gameTimeTask_) engine().StopTask(gameTimeTask_);
    gameTimeTask_ = {};
  }
  // SelectSkill: the task sees the change at its next step and ends by itself.
}

engine::Task GameManager::GameTimeIe() {
  while (true) {
    co_await engine::EndOfFrame();
    if (gameStatus != enGameStatus::Game || !zhanDouBaseDatas) {
      // The id is cleared before the task ends, so ChangeGameStatus does not try to stop a
      // finished task.
      gameTimeTask_ = {};
      co_return;
    }
    // Scaled time: a paused battle does not count.
    const double dt = engine().time().deltaTime;
    // gameTime belongs to this battle's state, while countedBattleTime_ runs on across battles for
    // SpeedCheckIe to compare.
    zhanDouBaseDatas->gameTime += dt;
    countedBattleTime_ += dt;
    if (gamePanel) gamePanel->RefreshGameTime();
  }
}

// [SECTION] Anti-cheat

engine::Task GameManager::SpeedCheckIe() {
  std::int64_t windowStart = InterfaceManager::GetStartUpDateTime();
  double countedAtStart = countedBattleTime_;
  int strikes = 0;
  while (!speedCheatFlagged) {
    // Real seconds, so pausing or scaling the game's time does not hold up the check.
    co_await engine::SecondsRealtime(1.0);
    const std::int64_t now = InterfaceManager::GetStartUpDateTime();
    const std::int64_t elapsed = now - windowStart;
    if (elapsed < kSpeedWindowSeconds) continue;
    // The counter has whole seconds and a frame may last up to a quarter second: some slack.
    const double counted = countedBattleTime_ - countedAtStart;
    // For a window of 20 seconds the limit is 20 * 1.25 + 2 = 27 counted seconds. Time outside a
    // battle only lowers the count.
    if (counted > static_cast<double>(elapsed) * 1.25 + 2.0) {
      // Two windows in a row must exceed the limit, as one good window sets the count back to 0.
      if (++strikes >= 2) {
        speedCheatFlagged = true;
        FlagCheat("battle time ran faster than the platform's clock");
      }
    } else {
      strikes = 0;
    }
    windowStart = now;
    countedAtStart = countedBattleTime_;
  }
  speedCheckTask_ = {};
}

// Returns the first rule the state breaks, or an empty string when it holds together. It changes
// nothing; flagging is left to the caller.
std::string GameManager::CheckBattleIntegrity(const ZhanDouBaseDatas& datas) {
  // The negated comparison also catches NaN, for which every ordering test is false; isfinite then
  // rules out infinity.
  if (!(datas.gameTime >= 0) || !std::isfinite(datas.gameTime)) return "battle time is not a time";
  if (datas.maxPlayerHp <= 0) return "no maximum hit points";
  // Only the upper side is tested, because a defeated hero with no hit points left is a proper
  // state at game over.
  if (datas.currentPlayerHp() > datas.maxPlayerHp) return "hit points above the maximum";
  const int round = datas.currentRoundId();
  if (round < 0) return "a round before the first";
  if (datas.playerCoin() < 0) return "coins below zero";

  // Every coin comes from the start, a finished round (a trial's skipped rounds pay the same
  // per round and less per boss), or a kill.
  const bool isTrial = datas.zhanDouType == enZhanDouType::Trial;
  const std::int64_t perRound = isTrial ? GameDatas::TrialCoinPerRound : GameDatas::CoinPerRound;
  std::int64_t monsters = 0;
  for (int r = 0; r <= round; ++r) monsters += RoundMonsterCountOfBattle(datas, r);
  // A ceiling, not an exact sum: it counts the current round as finished and gives every monster
  // the top reward. With 10 per round, 5 per kill and 60 monsters by round id 2, it is
  // LevelInitCoin + 30 + 300. A new source of coins must be added here, or honest players get
  // flagged.
  const std::int64_t mostCoins =
      GameDatas::LevelInitCoin + perRound * (round + 1) + static_cast<std::int64_t>(MaxCoinsPerKill()) * monsters;
  if (datas.playerCoin() > mostCoins) return "coins beyond what the rounds could pay";

  if (static_cast<int>(datas.playerSkills.size()) > GameDatas::InitMaxSelectSkillCount + 2)
    return "more skills than there are slots";
  for (const auto& [id, skill] : datas.playerSkills) {
    if (id != skill.skillId || !GameDatas::gameSkillDatas.contains(id)) return "a skill that does not exist";
    const int level = skill.skillLevel();
    if (level < 1 || level > GameDatas::MaxSkillLevel) return "a skill level no purchase reaches";
    // Below the top level, experience stays under 2 to the power of level minus one, so level 3
    // allows 0 to 3. The level test above has to come first to keep the shift valid.
    if (skill.skillExp() < 0 || (level < GameDatas::MaxSkillLevel && skill.skillExp() >= (1 << (level - 1))))
      return "skill experience past its level";
  }
  return {};
}

void GameManager::FlagCheat(const std::string& why) {
  engine::LogWarning("anti-cheat: " + why);
  GameDatas::isCheat = true;
  // The key is written once and not touched again here. If saving fails, the flag in memory still
  // holds and the next call tries again, as the key is still absent.
  if (GameDatas::HasStore() && !GameDatas::Store().HasKey(SaveKeys::IsCheatKey)) {
    if (!GameDatas::Store().SetString(SaveKeys::IsCheatKey, "1"))
      engine::LogError("anti-cheat: the flag could not be saved: " + GameDatas::Store().LastError());
  }
}
