/*
 * Builds the plain start screen from its layout and keeps what it shows in step with the profile.
 * Create finds the widgets, wires the buttons and installs the hook through which the rules open
 * the stamina offer. ShowPanel then fills in the texts, rebuilds the level list and starts a
 * per-frame task that drives recovery and the countdown. Button presses go to BattleEntry, and a
 * refused level or match start refreshes the part of the screen it concerns. Callbacks that may
 * run later hold a scene and a handle, and look the panel up again before using it.
 */
#include "screens/lobby/StartPanel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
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
#include "platform/InterfaceManager.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/BattleEntry.h"

namespace {

constexpr const char* kLayout = "ui/lobby/start_panel.json";
// The level a player may start but has not passed stands out; passed ones sit back a little.
constexpr engine::Color kPassedLevelTint{184, 191, 214, 255};

void PlaySound(enSoundType type) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(type, false);
}

// Fills only the first star; a text without one comes back unchanged.
std::string ReplaceStar(std::string text, const std::string& value) {
  if (const auto at = text.find('*'); at != std::string::npos) text.replace(at, 1, value);
  return text;
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Every language other than English counts as Chinese here, so a language added later would get
// the Chinese logo too.
bool IsChinese() { return Localization_Text::CurrentLanguage() != Localization_Text::Language::English; }

// Today's saved trial run, if any: the trial button then continues it.
std::unique_ptr<TrialZhanDouDatas> TodaysTrial() {
  auto saved = GameDatas::ReadTrialZhanDouDatas();
  // A run belongs to the day whose id it carries. One saved on another day gives null, just like
  // no save at all.
  if (saved && saved->zhanDouId == GameCore::GetDateTimeId()) return saved;
  return nullptr;
}

bool TrialUnlocked() { return GameDatas::roleEnCryptData.passGameLevel() >= GameDatas::UnlockTrialGameLevel; }

// The highest level id the list shows: the next unpassed level, within the game's levels.
int LastPlayableLevel() {
  // Level ids start at 0 and the last is GameLevelCount - 1. With 50 levels and 12 passed as the
  // highest id, the result is 13; with 49 passed, 50 is cut back to 49, so no entry is built for a
  // level that does not exist.
  return std::min(GameDatas::roleEnCryptData.passGameLevel() + 1, GameDatas::GameLevelCount - 1);
}

}  // namespace

StartPanel* StartPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  // The root is looked up before the result is tested because either can fail: the build itself,
  // or the handle's lookup in the scene.
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "StartPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  // The start screen is the bottom layer: the battle screens, the settings and the dialogs
  // open over it.
  SetAsFirstSibling(*root);
  auto& p = root->AddComponent<StartPanel>();
  p.ui_ = &ui;
  p.logoImage = Find<UIImage>(*root, "Logo");
  p.tiLiValueText = Find<UIText>(*root, "TiLiBox/TiLiValueText");
  p.recoveryTiLiTimeText = Find<UIText>(*root, "RecoveryTiLiTimeText");
  engine::GameObject* content = Find(*root, "LevelPanel/Viewport/Content");
  p.trialButtonImage = Find<UIImage>(*root, "Buttons/TrialButton");
  p.trialButtonText = Find<UIText>(*root, "Buttons/TrialButton/Text");
  p.trialCurrentRoundText = Find<UIText>(*root, "Buttons/TrialButton/CurrentRoundText");
  p.matchButtonGo = Find(*root, "Buttons/MatchButton");
  p.matchButtonText = Find<UIText>(*root, "Buttons/MatchButton/Text");
  p.setButtonText = Find<UIText>(*root, "SetButton/Text");
  BindActions(*root, {{"OnAddTiLiButtonClick", [q = &p](int) { q->OnAddTiLiButtonClick(); }},
                      {"OnSetButtonClick", [q = &p](int) { q->OnSetButtonClick(); }},
                      {"OnTrialButtonClick", [q = &p](int) { q->OnTrialButtonClick(); }},
                      {"OnMatchButtonClick", [q = &p](int) { q->OnMatchButtonClick(); }}});
  root->SetActive(false);
  const bool complete = p.logoImage && p.tiLiValueText && p.recoveryTiLiTimeText && content && p.trialButtonImage &&
                        p.trialButtonText && p.trialCurrentRoundText && p.matchButtonGo && p.matchButtonText &&
                        p.setButtonText;
  // A missing widget fails the whole screen here, which is why the other methods use these
  // pointers without null checks. A widget added to the class and used that way belongs in this
  // test as well.
  if (!complete) {
    std::fprintf(stderr, "StartPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  p.gameLevelContent = content->handle();
  // Standing in for the lobby, this screen owns the stamina offer the rules open when a
  // level is started without enough stamina.
  engine::Scene* scene = &ui.scene();
  // The hook lives in GameCore and not in this object, so it keeps a handle instead of a pointer.
  // If the object is gone the lookup gives null and the call does nothing.
  const engine::Handle handle = root->handle();
  GameCore::openAddTiLiOfferHook = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<StartPanel>() : nullptr) panel->ShowAddTiLiOffer();
  };
  return &p;
}

void StartPanel::OnDestroy() {
  // The rules must not reach a screen that is gone.
  GameCore::openAddTiLiOfferHook = nullptr;
}

void StartPanel::ShowPanel() {
  gameObject().SetActive(true);
  logoImage->texture = IsChinese() ? "Lettered/logo_zh" : "UI/logo";
  trialButtonText->text = Localization_Text::TrialButtonText();
  matchButtonText->text = Localization_Text::MatchButtonText();
  setButtonText->text = Localization_Text::YouXiSheZhiText();
  // The list must be rebuilt before the focus is set below, as the focus goes to its first entry.
  RefreshGameLevel();
  RefreshTiLi();
  RefreshTrialButton();
  RefreshMatchButton();
  // Hiding the screen ends it; a second showing without a hide in between restarts it.
  if (recoveryTask_) engine().StopTask(recoveryTask_);
  recoveryTask_ = engine().StartTask(owner(), RecoveryTiLiIe());
  // Keys and the pad start on the newest level, so Enter or A plays on at once.
  if (ui_ && !gameLevelItemList.empty()) ui_->SetFocus(gameLevelItemList.front(), ui_->keysInUse());
}

void StartPanel::HidePanel() { gameObject().SetActive(false); }

// The entries last only as long as one showing; ShowPanel builds them afresh, so progress made in
// a battle is picked up on return.
void StartPanel::OnDisable() {
  for (engine::Handle h : gameLevelItemList) scene().Destroy(h);
  gameLevelItemList.clear();
}

void StartPanel::RefreshGameLevel() {
  using namespace engine::ui;
  // Old entries go first, so a refresh while the screen is showing does not leave two copies of
  // each level.
  for (engine::Handle h : gameLevelItemList) scene().Destroy(h);
  gameLevelItemList.clear();
  if (!ui_) return;
  const int passed = GameDatas::roleEnCryptData.passGameLevel();
  // Counting down puts the newest level at the front of the list, where ShowPanel expects it for
  // the focus.
  for (int levelId = LastPlayableLevel(); levelId >= 0; --levelId) {
    const auto built = ui_->BuildTemplate(kLayout, "PreGameLevelItem", gameLevelContent);
    engine::GameObject* o = scene().Get(built.root);
    if (!built || !o) {
      std::fprintf(stderr, "StartPanel: %s\n", built.error.c_str());
      // The first entry that fails ends the list; the newer levels already built stay usable.
      return;
    }
    o->SetName(std::to_string(levelId));
    gameLevelItemList.push_back(o->handle());
    if (auto* t = Find<UIText>(*o, "LevelText"))
      t->text = ReplaceStar(Localization_Text::GuanKaBianHaoText(), CommonDefine::NumberToString(static_cast<long long>(levelId + 1)));
    if (auto* t = Find<UIText>(*o, "DiaoLuoText")) {
      // Integer division groups the levels into stages numbered from 1: ids 0 to
      // EquipmentStageGameLevelCount - 1 are stage 1, and the next id begins stage 2.
      const int stage = levelId / GameDatas::EquipmentStageGameLevelCount + 1;
      // The bonus grows by 50 per level and starts over every ten levels: id 3 gives 150, id 9
      // gives 450, id 10 gives 0 again.
      const int bonus = static_cast<int>((levelId % 10) * 0.5 * 100);
      t->text = ReplaceStar(Localization_Text::DiaoLuoZhuangBeiJieJiText(), std::to_string(stage)) +
                std::string(CommonDefine::LineString) +
                ReplaceStar(Localization_Text::ChuanShuoZhuangBeiDiaoLvText(), std::to_string(bonus));
    }
    if (auto* t = Find<UIText>(*o, "Cost/CostTiLiTitleText")) t->text = Localization_Text::CostText();
    if (auto* t = Find<UIText>(*o, "Cost/CostTiLiValueText"))
      t->text = "x" + std::to_string(GameDatas::CostTiLiPerGame);
    if (auto* t = Find<UIText>(*o, "StartPill/Text")) t->text = Localization_Text::StartLevelButtonText();
    // Passed levels stay in the list and can still be pressed; only their look differs. At most
    // one entry, the newest, is unpassed.
    const bool isPassed = levelId <= passed;
    if (auto* flg = Find(*o, "PassFlg")) flg->SetActive(isPassed);
    if (auto* bk = o->GetComponent<UIImage>()) bk->color = isPassed ? kPassedLevelTint : engine::Color::White();
    if (auto* pill = Find<UIImage>(*o, "StartPill"))
      pill->texture = isPassed ? "UI/button_secondary_normal" : "UI/button_primary_normal";
    if (auto* t = Find<UIText>(*o, "StartPill/Text"))
      t->color = isPassed ? engine::Color::White() : engine::Color{90, 50, 0, 255};
    // The id is captured by value, so each entry keeps its own level after the loop has moved on.
    BindActions(*o, {{"OnGameLevelButtonClick", [this, levelId](int) { OnGameLevelButtonClick(levelId); }}});
  }
  // Puts the scrolled content back at its origin, so a rebuilt list does not keep the old scroll
  // position.
  if (engine::GameObject* content = scene().Get(gameLevelContent))
    if (auto* rt = RectOf(*content)) rt->anchoredPosition = {0, 0};
}

void StartPanel::RefreshTiLi() {
  tiLiValueText->text = std::to_string(GameDatas::roleEnCryptData.playerTiLi()) + "/" + std::to_string(GameDatas::MaxTiLi);
}

// The loop has no exit of its own; it runs until the task is stopped or the screen is hidden. Each
// pass recovers first and draws after, so the stamina and the countdown shown belong to the same
// moment.
engine::Task StartPanel::RecoveryTiLiIe() {
  while (true) {
    const std::string countdown = GameCore::DoRecoveryTiLi();
    // Match energy comes back on the same clock; the Match button shows again once it has.
    const int energy = GameDatas::matchShengYuCiShu;
    GameCore::DoRecoveryMatchShengYuCiShu();
    if (GameDatas::matchShengYuCiShu != energy) RefreshMatchButton();
    recoveryTiLiTimeText->text = countdown;
    // An empty countdown hides the line altogether.
    recoveryTiLiTimeText->gameObject().SetActive(!countdown.empty());
    RefreshTiLi();
    co_await engine::NextFrame();
  }
}

void StartPanel::RefreshTrialButton() {
  const bool unlocked = TrialUnlocked();
  // A locked trial looks it, but still answers a tap with the reason.
  trialButtonImage->texture = unlocked ? "UI/button_primary_normal" : "UI/button_primary_disabled";
  // The save is read only once the trial is unlocked, so a locked button never offers to continue
  // a run.
  const auto saved = unlocked ? TodaysTrial() : nullptr;
  trialCurrentRoundText->gameObject().SetActive(saved != nullptr);
  // The caption moves up to make room for the round line under it.
  trialButtonText->rectTransform().anchoredPosition.y = saved ? -20.0f : 0.0f;
  if (saved) {
    std::string round = ReplaceAll(Localization_Text::DiJiBoText2(), "*1", "<color=#5a3200>");
    // Round ids start at 0 and the player sees them from 1: a run saved at id 4 reads as round 5.
    round = ReplaceAll(round, "*2", std::to_string(saved->currentRoundId() + 1));
    trialCurrentRoundText->text = Localization_Text::JiXuTrialButtonText() + " " + round;
  }
}

// The button needs both an installed match hook and a profile that may start the current stage;
// without either it is hidden, not greyed out.
void StartPanel::RefreshMatchButton() { matchButtonGo->SetActive(BattleEntry::startMatchHook && BattleEntry::CanStartMatch(BattleEntry::matchStage)); }

void StartPanel::OnGameLevelButtonClick(int levelId) {
  PlaySound(enSoundType::ButtonSound);
  // A refused start leaves this screen up, so the stamina shown is brought up to date.
  if (!BattleEntry::StartLevel(levelId)) RefreshTiLi();
}

void StartPanel::OnTrialButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  // The lock is not tested here: the press goes to BattleEntry even when the button has its
  // disabled look.
  BattleEntry::StartTrial();
}

void StartPanel::OnMatchButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  // A refusal can mean the conditions no longer hold, so the button's visibility is worked out
  // again.
  if (!BattleEntry::StartMatch()) RefreshMatchButton();
}

void StartPanel::OnSetButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->setPanel) gm->setPanel->ShowPanel(false);
}

void StartPanel::OnAddTiLiButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  ShowAddTiLiOffer();
}

void StartPanel::ShowAddTiLiOffer() {
  // With stamina at or above the cap the offer is replaced by a prompt, since a refill to the cap
  // would gain nothing or even lower it.
  if (GameDatas::roleEnCryptData.playerTiLi() >= GameDatas::MaxTiLi) {
    Dialogs::ShowPrompt(Localization_Text::TiLiYiManTiShiText(), true);
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({Localization_Text::AddTiLiTiShiText(),
                       {Localization_Text::BuYaoButtonText(), Localization_Text::NaLaiBaButtonText()},
                       [s, handle](int index) {
                         engine::GameObject* o = s->Get(handle);
                         auto* panel = o ? o->GetComponent<StartPanel>() : nullptr;
                         // Only index 1 goes on to the video; any other answer leaves everything
                         // as it was.
                         if (index == 1 && panel) panel->DoShowAdToAddTiLi();
                       },
                       true});
}

void StartPanel::DoShowAdToAddTiLi() {
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The three callbacks cover a video watched to its end, one broken off and none available. Only
  // the first changes the profile.
  InterfaceManager::ShowRewardVideoAd(
      [s, handle] {
        // A full refill, not an addition: the video never takes stamina past the cap.
        GameDatas::roleEnCryptData.playerTiLi(GameDatas::MaxTiLi);
        // The refill is stored before the panel is looked up, so the reward is kept even if the
        // screen has gone while the video played; only the redraw depends on it.
        GameDatas::SavePlayerTiLi();
        engine::GameObject* o = s->Get(handle);
        if (auto* panel = o ? o->GetComponent<StartPanel>() : nullptr) panel->RefreshTiLi();
        Dialogs::ShowPrompt(ReplaceStar(Localization_Text::AddTiLiSuccessText(), std::to_string(GameDatas::MaxTiLi)), false);
      },
      [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
      [] { Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr, false}); });
}
