/*
 * Shows the talent level, its bonus and the upgrade price, and lets the player buy the next level.
 * Create builds the panel hidden and installs the lobby hook that leads to ShowPanel, which fills
 * the texts and starts two endless tasks that turn and fade the mark. An upgrade goes through
 * GameCore first; the Refresh methods then read the changed gold and level back from the shared
 * game data. Closing hides the panel and returns to the lobby.
 */
#include "rules/TalentPanel.h"

#include <cstdio>
#include <string>

#include "battle/AnimationController.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/GameCore.h"
#include "rules/ProgressScreens.h"
#include "screens/lobby/LobbyNavigation.h"

namespace {

constexpr const char* kLayout = "ui/progress/talent_panel.json";
// Six pictures at twelve a second make a burst of about half a second.
constexpr int kUpgradeFrames = 6;
constexpr int kUpgradeFramesPerSecond = 12;

}  // namespace

TalentPanel* TalentPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "TalentPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<TalentPanel>();
  p.ui_ = &ui;
  p.flgImage = Find<UIImage>(*root, "Box/Mark/FlgImage");
  p.playerGoldText = Find<UIText>(*root, "Top/GoldBox/PlayerGoldText");
  p.talentLevelText = Find<UIText>(*root, "Box/Mark/TalentLevelText");
  p.talentBonusText = Find<UIText>(*root, "Box/Bonus/TalentBonusText");
  p.talentBonusTitleText = Find<UIText>(*root, "Box/Bonus/TalentBonusTitleText");
  p.upgradeCostGoldText = Find<UIText>(*root, "Box/Cost/UpgradeCostGoldText");
  p.upgradeButtonText = Find<UIText>(*root, "Box/UpgradeButton/UpgradeButtonText");
  p.xiaoHongDianGo = Find(*root, "Box/UpgradeButton/XiaoHongDian");
  p.upgradeButtonGo = Find(*root, "Box/UpgradeButton");
  p.titleText = Find<UIText>(*root, "Top/Title/TitleText");
  // The controller is added in code, not found in the layout. Without the effect element
  // animationController stays null and the completeness check below rejects the layout.
  if (engine::GameObject* effect = Find(*root, "Box/Mark/UpgradeEffect")) {
    auto& anim = effect->AddComponent<AnimationController>();
    // Loads talent_upgrade_0 to talent_upgrade_5, so kUpgradeFrames has to match the number of
    // pictures.
    for (int i = 0; i < kUpgradeFrames; ++i) anim.spriteList.push_back("ProgressImages/talent_upgrade_" + std::to_string(i));
    anim.frame = kUpgradeFramesPerSecond;
    anim.isLoop = false;
    anim.isOverDestory = false;  // hidden at its end, played again by the next upgrade
    p.animationController = &anim;
  }
  const auto unbound = BindActions(*root, {{"OnUpgradeButtonClick", [q = &p](int) { q->OnUpgradeButtonClick(); }},
                                           {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  const bool complete = p.flgImage && p.playerGoldText && p.talentLevelText && p.talentBonusText &&
                        p.talentBonusTitleText && p.upgradeCostGoldText && p.upgradeButtonText && p.xiaoHongDianGo &&
                        p.upgradeButtonGo && p.titleText && p.animationController;
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "TalentPanel: %s lacks an element or an action the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The hook looks the panel up by handle at each call, so a call after the object is gone does
  // nothing. It is installed only after the checks, never for a layout that was refused.
  LobbyNavigation::openTalent = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<TalentPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

// Clears the hook without asking who set it, which fits one talent panel at a time.
void TalentPanel::OnDestroy() { LobbyNavigation::openTalent = nullptr; }

void TalentPanel::ShowPanel() {
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  // Hides the burst, so a reopened panel doesn't show a frame left from an earlier upgrade.
  animationController->gameObject().SetActive(false);
  titleText->text = progress_screens::WithoutSizeTags(Localization_Text::TalentButtonText());
  talentBonusTitleText->text = Localization_Text::SuoYouJiNengJiChuGongJiLiText();
  upgradeButtonText->text = Localization_Text::UpgradeButtonText();
  upgradeCostGoldText->text = CommonDefine::NumberToString(static_cast<long long>(GameDatas::UpgradeTalentCostGold));
  RefreshPlayerGold();
  RefreshTalentData();
  RefreshXiaoHongDian();
  // A second showing restarts the decorations rather than adding another pair.
  if (turnTask_) engine().StopTask(turnTask_);
  if (fadeTask_) engine().StopTask(fadeTask_);
  // Puts the mark back to where both tasks begin: FlgTurnIe reads its angle from the object, and
  // FlgFadeIe starts its own alpha at 1, which is 255 here.
  flgImage->gameObject().SetLocalRotation(0);
  flgImage->color.a = 255;
  // The ids are kept because HidePanel doesn't stop the tasks; the next showing does.
  turnTask_ = engine().StartTask(owner(), FlgTurnIe());
  fadeTask_ = engine().StartTask(owner(), FlgFadeIe());
  if (ui_) ui_->SetFocus(upgradeButtonGo->handle(), ui_->keysInUse());
}

void TalentPanel::HidePanel() { gameObject().SetActive(false); }

void TalentPanel::RefreshPlayerGold() {
  playerGoldText->text = CommonDefine::NumberToString(static_cast<long long>(GameDatas::roleEnCryptData.playerGold()));
}

std::string TalentPanel::TalentBonusString(double bonus) {
  // The bonus is a rounded two-decimal value: 0.29 is 28.999… once multiplied, so cutting the
  // fraction off would show one percent less than the skills get.
  return "+" + std::to_string(static_cast<long long>(CommonDefine::RoundHalfEven(bonus * 100))) + "%";
}

void TalentPanel::RefreshTalentData() {
  talentLevelText->text =
      "Lv.<color=#FFED27>" + std::to_string(GameDatas::roleEnCryptData.playerTalentLevel()) + "</color>";
  // The bonus comes from the game rule and isn't worked out from the level here, so the text
  // follows any change to that rule.
  talentBonusText->text = TalentBonusString(GameCore::GetTalentBaseAttackBonus());
}

void TalentPanel::RefreshXiaoHongDian() {
  // Gold equal to the price is enough, so the dot shows at exactly that amount.
  xiaoHongDianGo->SetActive(GameDatas::roleEnCryptData.playerGold() >= GameDatas::UpgradeTalentCostGold);
}

// Buys first and redraws afterwards, since the Refresh methods read what DoUpgradeTalent has
// changed. A refused upgrade returns with only the button sound played.
bool TalentPanel::OnUpgradeButtonClick() {
  progress_screens::PlayButtonSound();
  if (!GameCore::DoUpgradeTalent()) return false;
  RefreshPlayerGold();
  RefreshXiaoHongDian();
  // The new level and bonus show at once, so quick repeated taps always see what they pay
  // for; only the burst plays on.
  RefreshTalentData();
  // The effect was hidden by ShowPanel or at the end of its last run, so it has to be active again
  // before it plays.
  animationController->gameObject().SetActive(true);
  animationController->PlayAnimation();
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(enSoundType::UpgradeTalent, false);
  return true;
}

void TalentPanel::OnCloseButtonClick() {
  progress_screens::PlayButtonSound();
  HidePanel();
  progress_screens::ShowLobby();
}

// Turns the mark by elapsed time, so the speed doesn't depend on the frame rate. At 5 degrees a
// second a full turn takes 72 seconds.
engine::Task TalentPanel::FlgTurnIe() {
  engine::GameObject& mark = flgImage->gameObject();
  while (true) {
    // Each round has to wait for a frame; without this the endless loop would never give control
    // back.
    co_await engine::NextFrame();
    float angle = mark.local().rotation + kTurnDegreesPerSecond * engine().time().deltaTime;
    // Subtracting 360 keeps the remainder, so 360.05 goes on at 0.05 without a jump.
    if (angle >= 360) angle -= 360;
    mark.SetLocalRotation(angle);
  }
}

engine::Task TalentPanel::FlgFadeIe() {
  float alpha = 1;
  bool fading = true;
  while (true) {
    co_await engine::NextFrame();
    const float step = kFadePerSecond * engine().time().deltaTime;
    if (fading) {
      alpha -= step;
      if (alpha <= kFadeLowest) {
        // Clamping at both ends stops a long frame from carrying alpha out of its range, which the
        // byte conversion below relies on.
        alpha = kFadeLowest;
        fading = false;
      }
    } else {
      alpha += step;
      if (alpha >= 1) {
        alpha = 1;
        fading = true;
      }
    }
    // Adding 0.5 rounds to the nearest step: 0.5 gives 128, and 1 gives 255.5, which is cut to
    // 255.
    flgImage->color.a = static_cast<std::uint8_t>(alpha * 255 + 0.5f);
    // True when the rise has just ended, so the mark rests at full opacity before it fades again.
    // On the way down alpha is already below 1.
    if (fading && alpha >= 1) co_await engine::Seconds(kFullOpacityPause);
  }
}
