/*
 * Runs the trial's start screen, from building the layout to handing over to BattleEntry. Create
 * installs the opener that LobbyNavigation calls, which leads to ShowPanel; that fills in the
 * records and starts a task that redraws the countdown and the start button every frame. A press
 * on Start passes the unlock test, then the pet's energy check, and only then reaches
 * DoStartTrial. Closing returns to the lobby, while a started trial just hides the panel.
 */
#include "screens/lobby/TrialPanel.h"

#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/StartLevelPanel.h"

namespace {

constexpr const char* kLayout = "ui/lobby/trial_panel.json";

// The round is the number as the player reads it, so callers add 1 to a zero-based id first. The
// colour is a whole opening tag put in place of "*1".
std::string RoundText(const std::string& colour, int round) {
  return CommonDefine::ReplaceAll(CommonDefine::ReplaceAll(Localization_Text::DiJiBoText2(), "*1", colour), "*2", std::to_string(round));
}

void ShowLobby() {
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}

}  // namespace

TrialPanel* TrialPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "TrialPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<TrialPanel>();
  p.ui_ = &ui;
  p.maxRoundTitleText = Find<UIText>(*root, "Window/MaxRound/MaxRoundTitleText");
  p.maxRoundValueText = Find<UIText>(*root, "Window/MaxRound/MaxRoundValueText");
  p.resetTimeText = Find<UIText>(*root, "Window/ResetTimeText");
  p.resetShuoMingText = Find<UIText>(*root, "Window/ResetShuoMingText");
  p.startButtonText = Find<UIText>(*root, "Window/StartButton/Text");
  p.currentRoundText = Find<UIText>(*root, "Window/CurrentRoundText");
  p.xiaoHongDianGo = Find(*root, "Window/StartButton/XiaoHongDian");
  BindActions(*root, {{"OnStartButtonClick", [q = &p](int) { q->OnStartButtonClick(); }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  // The back action runs the same handler as the close button, so it too plays the sound and
  // brings the lobby back.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  const bool complete = p.maxRoundTitleText && p.maxRoundValueText && p.resetTimeText && p.resetShuoMingText &&
                        p.startButtonText && p.currentRoundText && p.xiaoHongDianGo;
  // ShowPanel and the task use these widgets unchecked, so a layout that lacks one is torn down
  // here, before the opener is installed.
  if (!complete) {
    std::fprintf(stderr, "TrialPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The opener can outlast the panel's object, so it holds a handle and finds the component again
  // on each call.
  LobbyNavigation::openTrial = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<TrialPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

void TrialPanel::OnDestroy() { LobbyNavigation::openTrial = nullptr; }

void TrialPanel::ShowPanel() {
  gameObject().SetActive(true);
  maxRoundTitleText->text = Localization_Text::MaxRoundTitleText();
  resetShuoMingText->text = Localization_Text::ResetShuoMingText();
  RefreshStartButton();
  const int best = GameDatas::trialMaxRound;
  // A best round of -1 means there is no record and shows a dash. Otherwise the id is zero-based:
  // 0 reads as round 1 and 6 as round 7.
  std::string value = best == -1 ? std::string("<color=#79dc37>-</color>") : RoundText("<color=#79dc37>", best + 1);
  value += std::string(CommonDefine::LineString) + RoundText("<color=#f7da65>", GameCore::GetTrialStartRound() + 1);
  maxRoundValueText->text = value;
  // A second showing restarts the countdown, never adds one.
  if (resetTask_) engine().StopTask(resetTask_);
  resetTask_ = engine().StartTask(owner(), ResetTimeIe());
  if (ui_)
    if (engine::GameObject* start = engine::ui::Find(gameObject(), "Window/StartButton"))
      ui_->SetFocus(start->handle(), ui_->keysInUse());
}

void TrialPanel::HidePanel() { gameObject().SetActive(false); }

// Drops the id along with the task that hiding ends, so the next showing has no old task to stop.
void TrialPanel::OnDisable() { resetTask_ = {}; }

engine::Task TrialPanel::ResetTimeIe() {
  while (true) {
    const DateTime now = GameDatas::GetDateTimeNow();
    // The reset falls at the end of the current date: its start plus 86400 seconds. At 23:59:30
    // that leaves 30 seconds, and once the date changes the count begins again from a full day.
    const DateTime midnight = now.Date().AddSeconds(24 * 60 * 60);
    const std::string left = CommonDefine::TimeToString(midnight.SecondsSince(now));
    const std::string text = Localization_Text::ChongZhiJinDuDaoJiShiText();
    resetTimeText->text = CommonDefine::ReplaceAll(text, "*", left);
    // Repeating this every frame lets Continue turn into Start at midnight while the panel is
    // open, because yesterday's run then no longer matches the day's id.
    RefreshStartButton();
    co_await engine::NextFrame();
  }
}

void TrialPanel::RefreshStartButton() {
  // The dot is cleared first and set again only when no run from today exists, so it never shows
  // beside Continue.
  xiaoHongDianGo->SetActive(false);
  const auto saved = GameDatas::ReadTrialZhanDouDatas();
  if (saved && saved->zhanDouId == GameCore::GetDateTimeId()) {
    startButtonText->text = Localization_Text::JiXuTrialButtonText();
    currentRoundText->gameObject().SetActive(true);
    currentRoundText->text = RoundText("<color=#79dc37>", saved->currentRoundId() + 1);
  } else {
    startButtonText->text = Localization_Text::StartTrialButtonText();
    currentRoundText->gameObject().SetActive(false);
    xiaoHongDianGo->SetActive(GameDatas::roleEnCryptData.passGameLevel() > 0);
  }
}

void TrialPanel::OnStartButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // The lock is tested before the pet check, so a player who cannot enter yet is not asked about
  // feeding a pet.
  if (GameDatas::roleEnCryptData.passGameLevel() < GameDatas::UnlockTrialGameLevel) {
    Dialogs::ShowSelect({Localization_Text::UnlockTrialText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The pet check may call back after a dialog has been answered, so both callbacks find the panel
  // again through its handle.
  auto self = [s, handle]() -> TrialPanel* {
    engine::GameObject* o = s->Get(handle);
    return o ? o->GetComponent<TrialPanel>() : nullptr;
  };
  CheckPetEnergyThen(
      [self] {
        if (TrialPanel* p = self()) p->DoStartTrial();
      },
      [self] {
        // Without a pet screen to open, the panel stays up behind the prompt and is not hidden
        // with nothing to follow it.
        if (!LobbyNavigation::openPet) {
          Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
          return;
        }
        if (TrialPanel* p = self()) p->HidePanel();
        LobbyNavigation::openPet();
      });
}

bool TrialPanel::DoStartTrial() {
  // The entry shows why a run did not start (locked, or no hit points to continue with).
  if (!BattleEntry::StartTrial()) return false;
  HidePanel();
  return true;
}

void TrialPanel::OnCloseButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
  // The lobby is shown only on closing; DoStartTrial hides the panel without it because the battle
  // comes next.
  ShowLobby();
}
