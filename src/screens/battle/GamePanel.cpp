// The battle HUD: building it, its displays, the slot locks, the buttons, leaving the battle
// screens and the clean-up when it is hidden, the monster chase and the competitor replay.
// The slots are in EquipSkillItem.cpp, the effects in BattleEffects.cpp.
#include "screens/battle/GamePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "battle/GameManager.h"
#include "battle/MapController.h"
#include "battle/Pickups.h"
#include "battle/PlayerController.h"
#include "battle/SoundController.h"
#include "battle/ZhanDouDatas.h"
#include "core/CommonDefine.h"
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/battle/SelectSkillPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/SelectPanel.h"

namespace ui = engine::ui;

namespace {

constexpr const char* kLayout = "ui/battle/game_panel.json";

void PlaySound(enSoundType type) {
  if (SoundController* s = SoundController::Instance()) s->PlaySound(type);
}

void PlayMusic(enSoundType type) {
  if (SoundController* s = SoundController::Instance()) s->PlayMusic(type);
}

ZhanDouBaseDatas* Battle() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->zhanDouBaseDatas.get() : nullptr;
}

void SetActive(engine::Scene& scene, engine::Handle h, bool active) {
  if (engine::GameObject* o = scene.Get(h)) o->SetActive(active);
}

// The HUD whose RefreshPlayerCoin the coin rule calls.
GamePanel* coinHookOwner = nullptr;

float Ratio(double part, double whole) { return whole > 0 ? static_cast<float>(std::clamp(part / whole, 0.0, 1.0)) : 0.0f; }

}  // namespace

// [SECTION] Building

GamePanel* GamePanel::Create(ui::UISystem& uiSystem, engine::Handle canvasParent) {
  const ui::LayoutResult built = uiSystem.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = uiSystem.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "GamePanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<GamePanel>();
  p.ui_ = &uiSystem;
  auto text = [&](const char* path) { return ui::Find<ui::UIText>(*root, path); };
  auto image = [&](const char* path) { return ui::Find<ui::UIImage>(*root, path); };
  auto handle = [&](const char* path) {
    engine::GameObject* o = ui::Find(*root, path);
    return o ? o->handle() : engine::Handle{};
  };

  p.joystickArea = ui::Find<ui::RectTransform>(*root, "JoystickArea");
  p.yanGanBkTransfrom = ui::Find<ui::RectTransform>(*root, "JoystickArea/YanGanBk");
  p.yanGanTransfrom = ui::Find<ui::RectTransform>(*root, "JoystickArea/YanGanBk/YanGan");
  if (p.yanGanBkTransfrom) p.yanGanRestPosition = p.yanGanBkTransfrom->anchoredPosition;
  p.shuZhiPosition = handle("ShuZhiPosition");
  p.coinAnimationPosition = handle("CoinAnimationPosition");
  p.competitorBoxGo = handle("CompetitorBox");
  p.competitorCompleteGo = handle("CompetitorBox/CompetitorCompleteGo");
  p.competitorFailGo = handle("CompetitorBox/CompetitorFailGo");
  p.bossJingBaoGo = handle("BossJingBao");
  p.trialRewardGemGo = handle("Top/TrialGem");

  p.roundText = text("Top/RoundBox/RoundText");
  p.monsterSliderImage = image("Top/MonsterSlider/Fill");
  p.monsterCountText = text("Top/MonsterSlider/MonsterCountText");
  p.playerHpSliderImage = image("Top/HpBox/HpSlider/Fill");
  p.playerHpText = text("Top/HpBox/HpSlider/PlayerHpText");
  p.coniText = text("Top/CoinBox/ConiText");
  p.timeText = text("Top/ClockBox/TimeText");
  p.trialRewardGemImage = image("Top/TrialGem");
  p.trialRewardGemImageText = text("Top/TrialGem/CaptionBk/TrialRewardGemImageText");
  p.competitorTitleText = text("CompetitorBox/CompetitorTitleText");
  p.competitorNameText = text("CompetitorBox/CompetitorNameText");
  p.competitorRoundText = text("CompetitorBox/CompetitorRoundText");
  p.competitorMonsterSliderImage = image("CompetitorBox/CompetitorMonsterSlider/Fill");
  p.competitorMonsterCountText = text("CompetitorBox/CompetitorMonsterSlider/CompetitorMonsterCountText");
  p.competitorHpTitleText = text("CompetitorBox/CompetitorHpTitleText");
  p.competitorHpSliderImage = image("CompetitorBox/CompetitorHpSlider/Fill");
  p.competitorHpValueText = text("CompetitorBox/CompetitorHpSlider/CompetitorHpValueText");
  p.competitorCompleteTitleText = text("CompetitorBox/CompetitorCompleteGo/CompetitorCompleteTitleText");
  p.competitorCompleteTiShiText = text("CompetitorBox/CompetitorCompleteGo/CompetitorCompleteTiShiText");
  p.competitorDieTitleText = text("CompetitorBox/CompetitorFailGo/CompetitorDieTitleText");
  p.competitorFailTiShiText = text("CompetitorBox/CompetitorFailGo/CompetitorFailTiShiText");
  p.shouLingLaiXiText = text("BossJingBao/ShouLingLaiXiText");
  for (int i = 0; i < kSkillPositionCount; ++i)
    p.skillPositionList[i] = ui::Find<ui::RectTransform>(*root, "SkillBar/Pos" + std::to_string(i));

  const bool complete =
      p.joystickArea && p.yanGanBkTransfrom && p.yanGanTransfrom && !p.shuZhiPosition.IsNull() &&
      !p.coinAnimationPosition.IsNull() && !p.competitorCompleteGo.IsNull() && !p.competitorFailGo.IsNull() &&
      !p.bossJingBaoGo.IsNull() && !p.trialRewardGemGo.IsNull() && p.roundText && p.monsterSliderImage &&
      p.monsterCountText && p.playerHpSliderImage && p.playerHpText && p.coniText && p.timeText &&
      p.trialRewardGemImage && p.trialRewardGemImageText && p.competitorTitleText && p.competitorNameText &&
      p.competitorRoundText && p.competitorMonsterSliderImage && p.competitorMonsterCountText &&
      p.competitorHpTitleText && p.competitorHpSliderImage && p.competitorHpValueText &&
      p.competitorCompleteTitleText && p.competitorCompleteTiShiText && p.competitorDieTitleText &&
      p.competitorFailTiShiText && p.shouLingLaiXiText &&
      std::all_of(p.skillPositionList.begin(), p.skillPositionList.end(), [](auto* r) { return r != nullptr; });
  if (!complete) {
    std::fprintf(stderr, "GamePanel: %s lacks one of the HUD's elements\n", kLayout);
    uiSystem.scene().Destroy(root->handle());
    return nullptr;
  }

  // The joystick pad: a press anywhere the HUD's own widgets do not take steers the hero.
  auto& pad = p.joystickArea->gameObject().AddComponent<ui::UIEventTrigger>();
  pad.onPointerDown = [](const ui::PointerEventData&) {
    GameManager* gm = GameManager::gameManagerInsta;
    if (gm && gm->playerController) gm->playerController->OnPlayerControllerBkPointerDown();
  };
  pad.onPointerUp = [](const ui::PointerEventData&) {
    GameManager* gm = GameManager::gameManagerInsta;
    if (gm && gm->playerController) gm->playerController->OnPlayerControllerBkPointerUp();
  };

  GamePanel* self = &p;
  ui::BindActions(*root, {
                             {"OnSkillGridButtonClick", [self](int i) { self->OnSkillGridButtonClick(i); }},
                             {"OnGemButtonClick", [self](int) { self->OnGemButtonClick(); }},
                             {"OnPauseButtonClick", [self](int) { self->OnPauseButtonClick(); }},
                             {"OnBackButtonClick", [self](int) { self->OnBackButtonClick(); }},
                         });
  // Escape, pad B and pad Start pause the battle: a key that quits at once is too easy to hit
  // in a fight. The quit button stays a focusable widget of the HUD (Tab reaches it).
  if (auto* panel = root->GetComponent<ui::UIPanel>()) {
    panel->onBack = [self] { self->OnPauseButtonClick(); };
    panel->onMenu = [self] { self->OnPauseButtonClick(); };
  }

  GameCore::refreshCoinTextHook = [self] { self->RefreshPlayerCoin(); };
  coinHookOwner = self;
  root->SetActive(false);
  return &p;
}

void GamePanel::OnDestroy() {
  StopListeningToWindow();
  // Only the hook this HUD installed: a newer HUD may have replaced it.
  if (coinHookOwner == this) {
    GameCore::refreshCoinTextHook = nullptr;
    coinHookOwner = nullptr;
  }
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->gamePanel == this) gm->gamePanel = nullptr;
}

// [SECTION] Battle start

void GamePanel::DoGameStart() {
  // 1. Shown, banner hidden, captions. A screen still up from a battle that was not left
  // first clears what that battle left on it.
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  gameObject().SetActive(true);
  SetActive(scene(), bossJingBaoGo, false);
  competitorTitleText->text = Localization_Text::DuiShouText();
  competitorHpTitleText->text = Localization_Text::ShengMingLiText();
  competitorCompleteTitleText->text = Localization_Text::CompetitorCompleteTitleText();
  competitorDieTitleText->text = Localization_Text::CompetitorFailTitleText();
  competitorCompleteTiShiText->text = Localization_Text::CompetitorCompleteTiShiText();
  competitorFailTiShiText->text = Localization_Text::CompetitorFailTiShiText();
  shouLingLaiXiText->text = Localization_Text::ShouLingLaiXiText();
  trialRewardGemImageText->text = Localization_Text::TrialRewardGemImageText();

  ZhanDouBaseDatas* battle = Battle();

  // 2. The competitor box only in a match.
  SetActive(scene(), competitorBoxGo, false);
  SetActive(scene(), competitorCompleteGo, false);
  SetActive(scene(), competitorFailGo, false);
  if (battle && battle->zhanDouType == enZhanDouType::Match) {
    SetActive(scene(), competitorBoxGo, true);
    engine().StartTask(owner(), CompetitorIe());
  }

  // 3. Every display.
  RefreshSkillGridSuoFlg();
  RefreshPlayerHp();
  RefreshMonsterCount();
  RefreshRound();
  RefreshPlayerCoin();
  RefreshGameTime();

  // 4. The per-frame tasks of the battle; they end when the screen is hidden.
  engine().StartTask(owner(), MonsterChaseIe());
  engine().StartTask(owner(), ShangHaiShuZhiIe());

  // 5. The trial's gem.
  SetActive(scene(), trialRewardGemGo, battle && battle->zhanDouType == enZhanDouType::Trial);
  RefreshTrialGemImage();

  // 6. A resumed trial starts with its skills.
  if (battle)
    for (auto& [id, skill] : battle->playerSkills) CreateEquipSkill(skill);

  // 7.
  PlayMusic(enSoundType::GameMusic);
}

// [SECTION] Displays

void GamePanel::RefreshPlayerHp() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  const std::int64_t hp = battle->currentPlayerHp(), maxHp = battle->maxPlayerHp;
  playerHpText->text = CommonDefine::NumberToString2(hp) + "/" + CommonDefine::NumberToString2(maxHp);
  playerHpSliderImage->fillAmount = Ratio(static_cast<double>(hp), static_cast<double>(maxHp));
}

void GamePanel::RefreshMonsterCount() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  const int kills = battle->killMonsterCountInRound(), count = battle->GetRoundMonsterCount();
  monsterSliderImage->fillAmount = Ratio(kills, count);
  monsterCountText->text = Localization_Text::MonsterCountText() + "<color=#a3f765>" +
                           CommonDefine::NumberToString(static_cast<long long>(kills)) + "</color>/" +
                           CommonDefine::NumberToString(static_cast<long long>(count));
}

std::string GamePanel::RoundCaption() const {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return {};
  switch (battle->zhanDouType) {
    case enZhanDouType::GameLevel:
    case enZhanDouType::Match:
      return std::to_string(battle->currentRoundId() + 1) + "/" + std::to_string(battle->GetLevelRoundCount());
    case enZhanDouType::Trial:
      return CommonDefine::ReplaceStar(Localization_Text::DiJiBoText(), std::to_string(battle->currentRoundId() + 1));
  }
  throw std::logic_error("GamePanel: unknown battle type " + std::to_string(static_cast<int>(battle->zhanDouType)));
}

void GamePanel::RefreshRound() { roundText->text = RoundCaption(); }

void GamePanel::RefreshPlayerCoin() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  // Coins still flying to the counter are already owned; each adds itself when it lands. Left
  // out here, the counter would count them twice when it is redrawn during their flight.
  const int inFlight = static_cast<int>(coinAnimationItemList.size());
  coniText->text = std::to_string(std::max(0, battle->playerCoin() - inFlight));
}

void GamePanel::RefreshGameTime() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  timeText->text = CommonDefine::TimeToString(battle->gameTime);
}

void GamePanel::RefreshTrialGemImage() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  trialRewardGemImage->texture = "GemImages/" + std::to_string(GameCore::GetTrialRewardGemLevel(battle->currentRoundId()));
}

void GamePanel::RefreshSkillGridSuoFlg() {
  const int open = GameCore::GetMaxSelectSkillCount();
  for (int i = 0; i < kSkillPositionCount; ++i) {
    const auto& children = skillPositionList[i]->gameObject().children();
    engine::GameObject* cover = children.empty() ? nullptr : scene().Get(children.front());
    if (!cover) continue;
    cover->SetActive(i >= open);
    if (i >= 6)
      if (auto* caption = ui::Find<ui::UIText>(*cover, "SuoText"))
        caption->text = CommonDefine::ReplaceStar(Localization_Text::JieSuoGuanKaText(), i == 6 ? "10" : "20");
  }
}

// [SECTION] Canvas positions

engine::Vec2 GamePanel::WorldToCanvas(engine::Vec2 world) const {
  const auto* rt = ui::RectOf(gameObject());
  const engine::Vec2 size = rt ? rt->size() : engine::Vec2{1080, 1920};
  GameManager* gm = GameManager::gameManagerInsta;
  const engine::Camera* camera = gm ? gm->gameSceneCamera : nullptr;
  if (!camera) return {size.x * 0.5f, size.y * 0.5f};
  // Through the camera's own viewport, so the point is right whatever the screen's pixels: the
  // HUD covers the whole screen, as the arena's view does.
  const engine::Vec2 screen = camera->WorldToScreen(world);
  return {screen.x / static_cast<float>(camera->viewportWidth()) * size.x,
          screen.y / static_cast<float>(camera->viewportHeight()) * size.y};
}

engine::Vec2 GamePanel::SkillSlotCanvasPosition(int index) const {
  if (index < 0 || index >= kSkillPositionCount) return {};
  GameManager* gm = GameManager::gameManagerInsta;
  const ui::RectTransform* canvas = gm && gm->canvas ? gm->canvas : ui::RectOf(gameObject());
  if (!canvas) return {};
  const engine::RectF slot = skillPositionList[index]->canvasRect();
  const engine::RectF whole = canvas->canvasRect();
  return {slot.x + slot.w * 0.5f - (whole.x + whole.w * 0.5f), slot.y + slot.h * 0.5f - (whole.y + whole.h * 0.5f)};
}

// [SECTION] Buttons

void GamePanel::OnSkillGridButtonClick(int p) {
  PlaySound(enSoundType::ButtonSound);
  if (p < GameCore::GetMaxSelectSkillCount()) return;
  Dialogs::ShowPrompt(CommonDefine::ReplaceStar(Localization_Text::JieSuoJiNengCaoText(), p == 6 ? "10" : "20"), false);
}

void GamePanel::OnGemButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  const int level = GameCore::GetTrialRewardGemLevel(battle->currentRoundId());
  Dialogs::ShowSelect({CommonDefine::ReplaceStar(Localization_Text::TrialRewardGemTiShiText(), std::to_string(level)) + "\r\n\r\n" +
                           GameCore::GetGemString(level),
                       {Localization_Text::QueDingButtonText()},
                       nullptr,
                       true});
}

void GamePanel::OnPauseButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  ShowPause();
}

void GamePanel::ShowPause() {
  GameManager* gm = GameManager::gameManagerInsta;
  // The pause screen is the only way back: without one the battle is not stopped.
  if (!gm || !gm->setPanel) return;
  engine().time().timeScale = 0;
  gm->setPanel->ShowPanel(true);
}

void GamePanel::OnBackButtonClick() {
  PlaySound(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->gameOverPanel && gm->gameOverPanel->IsShowing()) {
    gm->gameOverPanel->OnCloseButtonClick();
    return;
  }
  std::string text = Localization_Text::TuiChuYouXiText();
  ZhanDouBaseDatas* battle = Battle();
  if (battle && battle->zhanDouType == enZhanDouType::Trial)
    text += "\r\n\r\n" + Localization_Text::TrialJiXuTiaoZhanShuoMingText() + "\r\n\r\n" +
            Localization_Text::ChongNengXiaoGuoXiaoShiText();
  // The monsters do not hit a hero whose player is reading whether to leave.
  const float timeScaleBefore = engine().time().timeScale;
  engine().time().timeScale = 0;
  Dialogs::ShowSelect({text,
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [timeScaleBefore](int index) {
                         GameManager* gm = GameManager::gameManagerInsta;
                         if (index != 1 || !gm || gm->gameStatus == enGameStatus::NULL_) return;
                         // The battle ends as it would have with time running (its result animates).
                         if (engine::Engine* e = engine::Engine::Instance()) e->time().timeScale = timeScaleBefore;
                         if (gm->selectSkillPanel && gm->selectSkillPanel->IsShowing()) gm->selectSkillPanel->HidePanel();
                         gm->DoGameOver(true);
                       },
                       true});
  if (quitQuestionTask_) engine().StopTask(quitQuestionTask_);
  quitQuestionTask_ = engine().StartTask(owner(), QuitQuestionIe(timeScaleBefore));
}

engine::Task GamePanel::QuitQuestionIe(float timeScaleBefore) {
  // However the question closes (Cancel, Escape, a tap beside it), the battle goes on; a pause
  // asked for meanwhile keeps it stopped.
  co_await engine::Until([] {
    GameManager* gm = GameManager::gameManagerInsta;
    return !gm || !gm->selectPanel || !gm->selectPanel->IsShowing();
  });
  GameManager* gm = GameManager::gameManagerInsta;
  const bool pausedMeanwhile = gm && gm->setPanel && gm->setPanel->IsShowing();
  if (!pausedMeanwhile && engine().time().timeScale == 0) engine().time().timeScale = timeScaleBefore;
}

bool GamePanel::PauseUnwatchedBattle() {
  GameManager* gm = GameManager::gameManagerInsta;
  // Only a fight under way that nothing has stopped already (the pause screen, the quit
  // question): between rounds and on the result nothing runs.
  if (!IsShowing() || !gm || gm->gameStatus != enGameStatus::Game || engine().time().timeScale == 0) return false;
  if (!gm->setPanel) return false;
  ShowPause();
  return true;
}

void GamePanel::DoExitGamePanel() {
  ZhanDouBaseDatas* battle = Battle();
  if (battle && battle->zhanDouType != enZhanDouType::GameLevel && battle->zhanDouType != enZhanDouType::Match &&
      battle->zhanDouType != enZhanDouType::Trial)
    throw std::logic_error("GamePanel: unknown battle type " + std::to_string(static_cast<int>(battle->zhanDouType)));
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->gameOverPanel) gm->gameOverPanel->gameObject().SetActive(false);
  if (gm && gm->selectSkillPanel) gm->selectSkillPanel->HidePanel();
  gameObject().SetActive(false);
  engine().time().timeScale = 1;
  // Back to the screen the battle was started from: the match screen after a match, the trial
  // screen after a trial, the lobby after a level (and wherever that screen is not built).
  const enZhanDouType type = battle ? battle->zhanDouType : enZhanDouType::GameLevel;
  const std::function<void()>* from = type == enZhanDouType::Match   ? &LobbyNavigation::openMatch
                                      : type == enZhanDouType::Trial ? &LobbyNavigation::openTrial
                                                                     : nullptr;
  if (from && *from)
    (*from)();
  else if (gm && gm->mainPanel)
    gm->mainPanel->ShowPanel();
  PlayMusic(enSoundType::FreeMusic);
}

// [SECTION] Per frame and hiding

void GamePanel::Update() {
  // While fighting, the arrows, the d-pad and the stick steer the hero, not the focus; a
  // window over the battle (pause, the quit question, a skill's details) takes them back.
  if (!ui_) return;
  GameManager* gm = GameManager::gameManagerInsta;
  const bool fighting = gm && gm->gameStatus == enGameStatus::Game;
  ui_->navigationEnabled = !fighting || ui_->TopmostModalPanel() != nullptr;
}

void GamePanel::OnEnable() {
  // Nobody watches a minimized window or one behind another: the monsters wait too.
  engine::App* app = engine::App::Instance();
  if (!app || windowListener_) return;
  windowApp_ = app;
  windowListener_ = app->AddWindowListener([this](engine::App::WindowEvent e) {
    if (e == engine::App::WindowEvent::FocusLost || e == engine::App::WindowEvent::Minimized) PauseUnwatchedBattle();
  });
}

void GamePanel::StopListeningToWindow() {
  // Only from the app still running: one that went took its listeners with it.
  if (windowListener_ && engine::App::Instance() == windowApp_) windowApp_->RemoveWindowListener(windowListener_);
  windowListener_ = 0;
  windowApp_ = nullptr;
}

void GamePanel::OnDisable() {
  StopListeningToWindow();
  if (ui_) ui_->navigationEnabled = true;
  engine::Scene& s = scene();
  // The slot window must not keep a slot that goes now.
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->skillInfoPanel && gm->skillInfoPanel->equipSkillItem) {
    gm->skillInfoPanel->HidePanel();
  }
  for (PreEquipSkillItem* slot : equipSkillItemGoList) s.Destroy(slot->owner());
  equipSkillItemGoList.clear();
  // Taken first: each destroyed entry would otherwise edit the list being walked.
  for (auto* list : {&shangHaiShuZhiItemList, &coinAnimationItemList, &hitItemGoList}) {
    const std::vector<engine::Handle> items = std::move(*list);
    list->clear();
    for (engine::Handle h : items) s.Destroy(h);
  }
  if (gamePatItem) {
    s.Destroy(gamePatItem->owner());
    gamePatItem = nullptr;
  }
}

void GamePanel::StartMaxLevelFlights(std::vector<SkillBase*> skills) {
  if (skills.empty() || !gameObject().activeInHierarchy()) return;
  engine().StartTask(owner(), MaxLevelFlightsIe(std::move(skills)));
}

engine::Task GamePanel::MaxLevelFlightsIe(std::vector<SkillBase*> skills) {
  GameManager* gm = GameManager::gameManagerInsta;
  const ZhanDouBaseDatas* battle = Battle();
  for (SkillBase* skill : skills) {
    // A skill removed from its slot (or a battle that ended) while the flights go out is
    // gone: its point is not flown, and the pointer is only compared, never followed.
    const ZhanDouBaseDatas* now = Battle();
    if (!now || now != battle ||
        std::none_of(now->playerSkills.begin(), now->playerSkills.end(),
                     [&](const auto& owned) { return &owned.second == skill; }))
      continue;
    // The icon flies from the screen centre and animates the slot when it lands; with no
    // selection screen to fly it, the slot animates at once.
    if (gm && gm->selectSkillPanel)
      gm->selectSkillPanel->NewSkillMoveToPosition(*skill, {0, 0});
    else
      RefreshEquipSkills(*skill);
    co_await engine::Seconds(0.1);
  }
}

engine::Task GamePanel::MonsterChaseIe() {
  while (true) {
    co_await engine::EndOfFrame();
    GameManager* gm = GameManager::gameManagerInsta;
    if (!gm || !gm->mapController || !gm->playerController) continue;
    const engine::Vec2 hero = gm->playerController->HeroPosition();
    const float dt = engine().time().deltaTime;
    // By index: a chase step never removes a monster, but the list may grow meanwhile.
    auto& monsters = gm->mapController->monsterItemList;
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      // A crowd is scattered over memory: each monster is asked for a few steps ahead, its
      // object and picture a little later, so their misses overlap.
      if (i + 8 < monsters.size() && monsters[i + 8]) monsters[i + 8]->PrefetchForChase();
      if (i + 4 < monsters.size() && monsters[i + 4]) monsters[i + 4]->PrefetchPartsForChase();
      if (monsters[i]) monsters[i]->DoChase(hero, dt);
    }
  }
}

// [SECTION] Competitor replay

void GamePanel::ShowCompetitorSample(const FightData& cur, const FightData& next, double t, std::int64_t maxHp,
                                     int monsterCount, int roundCount) {
  competitorRoundText->text = std::to_string(next.rid + 1) + "/" + std::to_string(roundCount);
  // Two samples of one moment (a snapshot before and after healing) have no rate between them.
  const double span = next.t - cur.t;
  const double killRate = span > 0 ? (next.km - cur.km) / span : 0.0;
  const double hpRate = span > 0 ? static_cast<double>(next.hp - cur.hp) / span : 0.0;
  // A frame can pass the next sample's time a little before the replay moves on: the shown
  // values stay within the round and at or above zero.
  int kills = static_cast<int>(killRate * (t - cur.t) + cur.km);
  kills = std::clamp(kills, 0, std::max(monsterCount, 0));
  competitorMonsterCountText->text =
      Localization_Text::DuiShouJinDuText() + std::to_string(kills) + "/" + std::to_string(monsterCount);
  competitorMonsterSliderImage->fillAmount = Ratio(kills, monsterCount);
  const auto hp = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(hpRate * (t - cur.t) + static_cast<double>(cur.hp))));
  competitorHpSliderImage->fillAmount = Ratio(static_cast<double>(hp), static_cast<double>(maxHp));
  competitorHpValueText->text = CommonDefine::NumberToString2(hp) + "/" + CommonDefine::NumberToString2(maxHp);
}

engine::Task GamePanel::CompetitorIe() {
  GameManager* gm = GameManager::gameManagerInsta;
  auto* match = gm ? dynamic_cast<MatchZhanDouDatas*>(gm->zhanDouBaseDatas.get()) : nullptr;
  if (!match) co_return;
  const PlayerMatchRecord& record = match->competitorPlayerMatchRecord;
  competitorNameText->text = record.nickname;
  const std::vector<FightData>& fd = record.fd;
  // A record needs a start and a next sample to be replayed; the match screen refuses others,
  // and here such a record just shows its name.
  if (fd.size() < 2) co_return;

  std::size_t index = 0;
  FightData cur = fd[0], next = fd[1];
  const std::int64_t maxHp = cur.hp;
  const int roundCount = match->GetLevelRoundCount();
  int monsterCount = match->GetCompetitorRoundMonsterCount(cur.rid);
  bool over = false;
  while (gm->gameStatus != enGameStatus::NULL_) {
    const double t = match->gameTime;
    ShowCompetitorSample(cur, next, t, maxHp, monsterCount, roundCount);
    while (t > next.t) {
      if (next.hp > 0 && index + 2 < fd.size()) {
        ++index;
        cur = fd[index];
        next = fd[index + 1];
        if (cur.rid != next.rid) cur.km = 0;  // kills count from zero in the new round
        monsterCount = match->GetCompetitorRoundMonsterCount(next.rid);
      } else {
        over = true;
        break;
      }
    }
    if (over) break;
    co_await engine::NextFrame();
  }
  if (!over || gm->gameStatus == enGameStatus::NULL_) co_return;
  // The box ends on the competitor's last sample, not on a frame's overshoot past it.
  ShowCompetitorSample(cur, next, next.t, maxHp, monsterCount, roundCount);
  SetActive(scene(), next.hp <= 0 ? competitorFailGo : competitorCompleteGo, true);
}
