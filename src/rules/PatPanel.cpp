/*
 * Builds the pet screen from its layout, fills it from GameDatas::rolePatData and turns its button
 * presses into GameCore calls. Create finds the widgets, binds the actions and registers two
 * hooks, one for the rules to redraw the screen and one for the lobby to open it. ShowPanel then
 * refreshes the screen and starts the clocks, which run as per-frame tasks. The screen keeps no
 * copy of the pet, so a change made by a rule shows only after a refresh. Dialog and video
 * callbacks can outlast the screen, so those that touch it carry the scene and a handle and look
 * the panel up again.
 */
#include "rules/PatPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "battle/AnimationController.h"
#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "core/ProfileRecords.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "rules/StartTanBaoPanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"

namespace {

constexpr const char* kLayout = "ui/pet/pat_panel.json";
// Only the opening tag: text built with it has to add the closing colour tag itself.
constexpr const char* kBonusGreen = "<color=#a3f765>";
// The star-up conditions, green when met and red when not, dark enough to read on the message
// box's cream (5:1); a bright green there is barely legible.
constexpr const char* kConditionMet = "<color=#157015>";
constexpr const char* kConditionUnmet = "<color=#c01818>";
constexpr int kSecondsPerDay = 86400;

void PlayButtonSound() { SoundController::Play(enSoundType::ButtonSound); }

// A share as the whole percent the player reads: 0.14 -> "14", never "14.000000000000002".
std::string Percent(double share) {
  // Rounding has to come before the cast, which only cuts: 0.29 * 100 is 28.999999999999996 in a
  // double and would show as 28. The cast to an integer then keeps std::to_string from printing
  // decimals.
  return std::to_string(static_cast<long long>(CommonDefine::RoundHalfEven(share * 100, 0)));
}

// The shortest text that reads back as the number: 1.6 -> "1.6", 3 -> "3".
std::string PlainNumber(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room and its error code is not looked at.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, CommonDefine::RoundHalfEven(value, 2));
  // std::to_chars writes no terminating zero; res.ptr marks where the text ends.
  return std::string(buf, res.ptr);
}

std::string SkillName(int skillId) {
  const auto it = GameDatas::gameSkillDatas.find(skillId);
  // A skill id with no row in the table shows as its number, so a bonus line still says which
  // skill it means.
  return it == GameDatas::gameSkillDatas.end() ? std::to_string(skillId) : it->second.skillName;
}

// The unlock line's grey is written with four digits in the table, which no colour reader
// takes: the tag would show as letters. Read it as the six-digit grey it means.
std::string UnlockLine(int star) {
  return CommonDefine::ReplaceStar(CommonDefine::ReplaceAll(Localization_Text::JieSuoXinCiTiaoText(), "<color=#dddd>", "<color=#dddddd>"),
                     std::to_string(star));
}

// The table's bright green for the hunt's rewards label is meant for a dark ground; on the
// Hunt button's yellow it cannot be read (1.3:1). The same words in a green that reads there.
std::string RewardsLabel() {
  return CommonDefine::ReplaceAll(Localization_Text::LingQuTanBaoJiangLiText(), "<color=#17FF6A>", "<color=#0b4f1a>");
}

// The table writes every English ordinal as "*th": "1th", "2th", "3th". Read them right.
std::string EnglishOrdinals(std::string text) {
  if (Localization_Text::CurrentLanguage() != Localization_Text::Language::English) return text;
  // Both the old and the new suffix have two letters, so the replacement never shifts the text and
  // the search can go on at at + 2.
  for (std::size_t at = text.find("th"); at != std::string::npos; at = text.find("th", at + 2)) {
    std::size_t begin = at;
    while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9') --begin;
    // A "th" with no digit right before it belongs to a word such as "the" and stays as it is.
    if (begin == at) continue;
    // At most nine digits are read, which fits an int, so std::stoi cannot throw for a number out
    // of range.
    const int n = std::stoi(text.substr(begin, std::min<std::size_t>(at - begin, 9)));
    // 11 to 13 are tested first because they break the last-digit rule: 1 gives "st" and 22 gives
    // "nd", but 12 gives "th", and so does 111, since 111 % 100 is 11.
    const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    text.replace(at, 2, suffix);
  }
  return text;
}

// Seconds from now to the next midnight of the game clock.
double SecondsToMidnight() {
  // The clock is read once and used for both the time and its day. Two reads on either side of
  // midnight would mix two days. At 23:59:50 the day is 86390 seconds old, which leaves 10.
  const DateTime now = GameDatas::GetDateTimeNow();
  return std::max(0.0, kSecondsPerDay - now.SecondsSince(now.Date()));
}

// The day of the claim is compared for equality with today's id, so the gift opens again when the
// id changes and nothing here has to reset it at midnight.
bool SignedInToday() { return GameDatas::yiQianDaoDate == GameCore::GetDateTimeId(); }

// MinValue stands for "no hunt". A hunt whose time is up but whose reward is not yet claimed still
// counts as running; TanBaoRemainingSeconds tells the two apart.
bool HuntRunning(const RolePatData& pet) { return pet.startTanBaoDateTime != DateTime::MinValue(); }

// Gives null when the handle no longer leads to an object or the object has no PatPanel, so
// callers test the result before using it.
PatPanel* PanelAt(engine::Scene* scene, engine::Handle handle) {
  engine::GameObject* o = scene->Get(handle);
  return o ? o->GetComponent<PatPanel>() : nullptr;
}

// The row for the pet's next star, or null at its top star.
const PatUpStarData* NextStarRow(const RolePatData& pet) {
  if (pet.patStar() >= GameDatas::MaxPatStar) return nullptr;
  // Rows are keyed by the star they lead to: a pet at star 3 reads row 4. A missing row gives null
  // just as the top star does, and callers treat both as "no next star".
  const auto row = GameDatas::patUpStarDatas.find(pet.patStar() + 1);
  return row == GameDatas::patUpStarDatas.end() ? nullptr : &row->second;
}

// Spaces are stored as no-break spaces; the rename box shows them as the player typed them.
std::string NameForEditing(const std::string& stored) { return CommonDefine::ReplaceAll(stored, "\u00A0", " "); }

}  // namespace

PatPanel* PatPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PatPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<PatPanel>();
  p.ui_ = &ui;
  p.noPatRoot = Find(*root, "NoPatRoot");
  p.patRoot = Find(*root, "PatRoot");
  p.foodValueText = Find<UIText>(*root, "PatRoot/FoodBox/FoodValueText");
  p.recoveryFoodText = Find<UIText>(*root, "PatRoot/FoodBox/RecoveryFoodText");
  p.patNameText = Find<UIText>(*root, "PatRoot/NameRow/PatNameText");
  p.patLevelText = Find<UIText>(*root, "PatRoot/NameRow/PatLevelText");
  p.expValueText = Find<UIText>(*root, "PatRoot/Stage/Growth/ExpValueText");
  p.tiLiValueText = Find<UIText>(*root, "PatRoot/Stage/Growth/TiLiValueText");
  p.guanTouValueText = Find<UIText>(*root, "Header/GuanTouButton/GuanTouValueText");
  p.pickupText = Find<UIText>(*root, "PatRoot/BonusBox/PickupText");
  p.patBaseBonusText = Find<UIText>(*root, "PatRoot/BonusBox/PatBaseBonusText");
  p.patExtBonusText = Find<UIText>(*root, "PatRoot/BonusBox/PatExtBonusText");
  p.qianDaoLingQuDaoJiShiText = Find<UIText>(*root, "PatRoot/Buttons/QianDaoButton/QianDaoLingQuDaoJiShiText");
  p.tanBaoDaoJiShiText = Find<UIText>(*root, "PatRoot/Buttons/TanBaoButton/TanBaoDaoJiShiText");
  p.expSliderImage = Find<UIImage>(*root, "PatRoot/Stage/Growth/ExpSlider/Fill");
  p.tiLiSliderImage = Find<UIImage>(*root, "PatRoot/Stage/Growth/TiLiSlider/Fill");
  // Gathers the result of the lookups, so a single test further down decides whether the panel can
  // be used.
  bool complete = true;
  for (int i = 0; i < 10; ++i) {
    p.starImageList[i] = Find<UIImage>(*root, "PatRoot/Stage/Stars/Star" + std::to_string(i));
    complete = complete && p.starImageList[i];
  }
  p.guanTouFlgTransform = Find<RectTransform>(*root, "Header/GuanTouButton/GuanTouFlg");
  p.upStarXiaoHongDianGo = Find(*root, "PatRoot/Buttons/UpStarButton/UpStarXiaoHongDian");
  p.lingYangXiaoHongDianGo = Find(*root, "NoPatRoot/LingYangButton/LingYangXiaoHongDian");
  p.qianDaoXiaoHongDianGo = Find(*root, "PatRoot/Buttons/QianDaoButton/QianDaoXiaoHongDian");
  p.tanBaoXiaoHongDian = Find(*root, "PatRoot/Buttons/TanBaoButton/TanBaoXiaoHongDian");
  p.changePatNamePanelGo = Find(*root, "ChangePatNamePanel");
  p.patNameInputField = Find<UIInputField>(*root, "ChangePatNamePanel/Box/PatNameInputField");
  p.setPatNameShuoMingText = Find<UIText>(*root, "ChangePatNamePanel/Box/Hint/SetPatNameShuoMingText");
  p.setPatNameTiShiFlgTransform = Find<RectTransform>(*root, "ChangePatNamePanel/Box/Hint/HintMark");
  engine::GameObject* patImage = Find(*root, "PatRoot/Stage/PatImage");
  complete = complete && p.noPatRoot && p.patRoot && p.foodValueText && p.recoveryFoodText && p.patNameText &&
             p.patLevelText && p.expValueText && p.tiLiValueText && p.guanTouValueText && p.pickupText &&
             p.patBaseBonusText && p.patExtBonusText && p.qianDaoLingQuDaoJiShiText && p.tanBaoDaoJiShiText &&
             p.expSliderImage && p.tiLiSliderImage && p.guanTouFlgTransform && p.upStarXiaoHongDianGo &&
             p.lingYangXiaoHongDianGo && p.qianDaoXiaoHongDianGo && p.tanBaoXiaoHongDian && p.changePatNamePanelGo &&
             p.patNameInputField && p.setPatNameShuoMingText && p.setPatNameTiShiFlgTransform && patImage;
  // The handlers hold a bare pointer to the panel. That works because the buttons calling them sit
  // under the same root and go away with it.
  const std::vector<std::string> unbound = BindActions(
      *root, {{"OnLingYangPatButtonClick", [q = &p](int) { q->OnLingYangPatButtonClick(); }},
              {"OnAddFoodButtonClick", [q = &p](int) { q->OnAddFoodButtonClick(); }},
              {"OnWeiShiButtonClick", [q = &p](int) { q->OnWeiShiButtonClick(); }},
              {"OnUpStarButtonClick", [q = &p](int) { q->OnUpStarButtonClick(); }},
              {"OnGuanTouButtonClick", [q = &p](int) { q->OnGuanTouButtonClick(); }},
              {"OnRecastPatButtonClick", [q = &p](int) { q->OnRecastPatButtonClick(); }},
              {"OnQianDaoButtonClick", [q = &p](int) { q->OnQianDaoButtonClick(); }},
              {"OnTanBaoButtonClick", [q = &p](int) { q->OnTanBaoButtonClick(); }},
              {"OnChangePatNameButtonClick", [q = &p](int) { q->OnChangePatNameButtonClick(); }},
              {"OnCommitChangeNickNameButtonClick", [q = &p](int) { q->OnCommitChangeNickNameButtonClick(); }},
              {"OnCancleChangeNickNameButtonClick", [q = &p](int) { q->OnCancleChangeNickNameButtonClick(); }},
              {"OnBackButtonClick", [q = &p](int) { q->OnBackButtonClick(); }}});
  root->SetActive(false);
  // The other methods use the widget pointers without a null test, so a layout lacking even one of
  // them, or one action, is destroyed and refused here.
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "PatPanel: %s lacks an element or an action\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The back action runs the same handler as the matching button. The rename box has its own,
  // which closes just the box and not the screen.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnBackButtonClick(); };
  if (auto* box = p.changePatNamePanelGo->GetComponent<UIPanel>())
    box->onBack = [q = &p] { q->OnCancleChangeNickNameButtonClick(); };
  // Typing ends with Enter (keep the name) or Escape (leave it); a tap elsewhere only stops
  // typing, so tapping OK does not commit twice.
  p.patNameInputField->onEndEdit.AddListener([q = &p](const std::string&) {
    // An end of typing that arrives once the box is closed is ignored, so a key still held down
    // cannot commit or cancel a second time.
    const engine::Input* in = q->ui_ ? q->ui_->input() : nullptr;
    if (!in || !q->changePatNamePanelGo->activeSelf()) return;
    if (in->KeyPressed(engine::Key::Enter))
      q->OnCommitChangeNickNameButtonClick();
    else if (in->KeyPressed(engine::Key::Escape))
      q->OnCancleChangeNickNameButtonClick();
  });

  for (int i = 0; i < 4; ++i) p.animation1SpriteList.push_back("Pet/idle_" + std::to_string(i));
  for (int i = 0; i < 4; ++i) p.animation2SpriteList.push_back("Pet/fetch_" + std::to_string(i));
  p.animationController = &patImage->AddComponent<AnimationController>();
  // A play has to end for RandomAnimation to choose the next one, so the controller must not loop.
  p.animationController->isLoop = false;
  // The same picture object is used for play after play, so it has to survive the end of each.
  p.animationController->isOverDestory = false;

  // The rules redraw the screen after a change they finish on their own (a video, a re-roll);
  // the lobby opens it.
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // A hidden panel is skipped without loss, since ShowPanel refreshes it when it opens.
  GameCore::SetPetScreenRefresher([scene, handle] {
    if (PatPanel* panel = PanelAt(scene, handle); panel && panel->IsShowing()) panel->RefreshPanel();
  });
  LobbyNavigation::openPet = [scene, handle] {
    if (PatPanel* panel = PanelAt(scene, handle)) panel->ShowPanel();
  };
  return &p;
}

void PatPanel::OnDestroy() {
  // Nothing may reach a screen that is gone.
  GameCore::SetPetScreenRefresher(nullptr);
  LobbyNavigation::openPet = nullptr;
}

// The object is activated before RefreshPanel, because RefreshTanBaoButton starts the hunt's
// countdown only on a screen that is active in the hierarchy. Refreshing first would leave a
// running hunt with a clock that stands still.
void PatPanel::ShowPanel() {
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  // Switched off directly and not through CloseChangeNameBox, which would also move the focus;
  // FocusView does that once, at the end.
  changePatNamePanelGo->SetActive(false);
  // The captions are keyed in the layout and follow the language; the hint mark sits just left
  // of its hint, whose width depends on the language.
  setPatNameTiShiFlgTransform->anchoredPosition.x = -setPatNameShuoMingText->PreferredWidth() / 2 - 15;
  RefreshPanel();
  if (countdownTask_) engine().StopTask(countdownTask_);
  // Started after RefreshPanel, which has just dealt with today's food. The task notes the current
  // day and refreshes again only when that changes.
  countdownTask_ = engine().StartTask(owner(), CountdownIe());
  // Without a pet there is nothing to animate; OnLingYangPatButtonClick starts the animation after
  // an adoption.
  if (GameDatas::rolePatData) RandomAnimation();
  GameManager::SendScreenAnalytics(GameManager::AnalyticsType::OpenPetPanel);
  FocusView();
}

void PatPanel::HidePanel() {
  CloseChangeNameBox();
  gameObject().SetActive(false);
}

void PatPanel::FocusView() {
  if (!ui_) return;
  // The target depends on which of the two views is active, so after an adoption this has to run
  // again: the adoption button that held the focus is then hidden.
  const char* path = GameDatas::rolePatData ? "PatRoot/Buttons/UpStarButton" : "NoPatRoot/LingYangButton";
  if (engine::GameObject* target = engine::ui::Find(gameObject(), path))
    ui_->SetFocus(target->handle(), ui_->keysInUse());
  ui_->MarkChanged();
}

void PatPanel::RefreshPanel() {
  const bool hasPat = GameDatas::rolePatData.has_value();
  noPatRoot->SetActive(!hasPat);
  patRoot->SetActive(hasPat);
  // Comes before the early return below, because the adoption marker matters exactly when there is
  // no pet.
  RefreshXiaoHongDian();
  foodValueText->text = "0";
  // The cans belong to the pet: without one there is nothing to count.
  if (engine::GameObject* cans = scene().Get(guanTouValueText->gameObject().parent())) cans->SetActive(hasPat);
  if (!hasPat) return;
  // Has to run before pet.food() is read, or the screen would show the amount from before the
  // recovery. CountdownIe relies on this call when the day changes.
  GameCore::DoRecoveryFoodCheck();
  const RolePatData& pet = *GameDatas::rolePatData;

  foodValueText->text = CommonDefine::NumberToString(static_cast<long long>(pet.food()));
  patNameText->text = pet.patName + std::string(CommonDefine::noBreakSpace);
  patLevelText->text = Localization_Text::PatDengJiText();

  // At the top level there is no next level to measure against, so the bar is left empty and the
  // text says so in place of numbers.
  if (pet.patLevel() >= GameDatas::MaxPatLevel) {
    expSliderImage->fillAmount = 0;
    expValueText->text = Localization_Text::ZuiDaDengJiText();
  } else {
    const int need = GameCore::GetUpLevelExp(pet);
    // A need of 0 gives an empty bar and avoids the division. With 30 of 120 the bar fills to
    // 0.25; points beyond the need stop at 1, while the text below still shows the real numbers.
    expSliderImage->fillAmount =
        need > 0 ? std::clamp(static_cast<float>(pet.patExp()) / static_cast<float>(need), 0.0f, 1.0f) : 0.0f;
    expValueText->text = std::to_string(pet.patExp()) + "/" + std::to_string(need);
  }

  tiLiSliderImage->fillAmount =
      std::clamp(static_cast<float>(pet.patTiLi()) / static_cast<float>(GameDatas::MaxPatTiLi), 0.0f, 1.0f);
  tiLiValueText->text = std::to_string(pet.patTiLi()) + "/" + std::to_string(GameDatas::MaxPatTiLi);
  guanTouValueText->text = CommonDefine::NumberToString(static_cast<long long>(pet.guanTouShuLiang()));
  // The can icon stays just left of the count, however long the count is.
  guanTouFlgTransform->anchoredPosition.x =
      guanTouValueText->rectTransform().anchoredPosition.x - (guanTouValueText->PreferredWidth() + 55) + 15;

  // Image i is lit when the pet has more than i stars: with 3 stars images 0 to 2 are lit and 3 to
  // 9 are not.
  for (int i = 0; i < 10; ++i) starImageList[i]->texture = i < pet.patStar() ? star1Sprite : star2Sprite;

  pickupText->text = CommonDefine::ReplaceStar(Localization_Text::PatShiQuFanWeiText(), PlainNumber(GameCore::GetPickupRadius(pet)));
  patBaseBonusText->text = BaseBonusText(pet);
  patExtBonusText->text = ExtBonusText(pet);
  RefreshTanBaoButton();
  if (ui_) ui_->MarkChanged();
}

// GameCore gives both bonuses as shares, so 0.05 reads as "+5%". Percent rounds to whole numbers,
// so a bonus under half a percent shows as "+0%".
std::string PatPanel::BaseBonusText(const RolePatData& pet) {
  return Localization_Text::SuoYouJiNengBaoJiLvText() + kBonusGreen + " +" + Percent(GameCore::GetBaseHitRateBonus(pet)) +
         "%</color>\r\n" + Localization_Text::SuoYouJiNengBaoJiShangHaiText() + kBonusGreen + " +" +
         Percent(GameCore::GetBaseHitDamageBonus(pet)) + "%</color>";
}

std::string PatPanel::ExtBonusText(const RolePatData& pet) {
  const std::string percent = Percent(GameCore::GetExtHitDamageBonus(pet));
  std::string text;
  for (int i = 0; i < GameDatas::MaxPatStar; ++i) {
    if (i > 0) text += "\r\n";
    if (i < static_cast<int>(pet.extBonusSkillIdList.size()))
      text += CommonDefine::ReplaceStar(Localization_Text::BaoJiShangHaiText(), SkillName(pet.extBonusSkillIdList[i])) + kBonusGreen +
              " +" + percent + "%</color>";
    else
      text += UnlockLine(i + 1);
  }
  return text;
}

// Sets the adoption and star-up markers only. The daily gift's marker is kept by CountdownIe, and
// the hunt's by RefreshTanBaoButton and its task.
void PatPanel::RefreshXiaoHongDian() {
  // The same bound as in OnLingYangPatButtonClick: a negative passGameLevel refuses the adoption,
  // 0 already allows it. Change them together, or the marker would invite a press that is turned
  // down.
  lingYangXiaoHongDianGo->SetActive(!GameDatas::rolePatData && GameDatas::roleEnCryptData.passGameLevel() >= 0);
  // Stays false without a pet or a next star, which hides the marker in both cases.
  bool canUpStar = false;
  if (GameDatas::rolePatData) {
    const RolePatData& pet = *GameDatas::rolePatData;
    if (const PatUpStarData* row = NextStarRow(pet))
      canUpStar = pet.patLevel() >= row->needPatLevel() && pet.guanTouShuLiang() >= row->costGuanTouCount();
  }
  upStarXiaoHongDianGo->SetActive(canUpStar);
}

// Also 0 when no hunt is running, so a caller that must tell "finished" from "not started" asks
// HuntRunning first. With 0.3 seconds to go the result is 1.
long long PatPanel::TanBaoRemainingSeconds(const RolePatData& pet) {
  if (!HuntRunning(pet)) return 0;
  const double left = GameDatas::PetTanBaoShiJian - GameDatas::GetDateTimeNow().SecondsSince(pet.startTanBaoDateTime);
  // A part of a second still to go shows as a second, not as a finished "00:00:00".
  return left > 0 ? static_cast<long long>(std::ceil(left)) : 0;
}

void PatPanel::RefreshTanBaoButton() {
  if (!GameDatas::rolePatData) return;
  const RolePatData& pet = *GameDatas::rolePatData;
  if (tanBaoTask_) engine().StopTask(tanBaoTask_);
  // Cleared because not every path below starts a new task; the id of a stopped one would
  // otherwise be kept.
  tanBaoTask_ = {};
  if (HuntRunning(pet)) {
    tanBaoDaoJiShiText->gameObject().SetActive(true);
    // Hidden while time remains; TanBaoDaoJiShiIe shows it again once the hunt can be claimed.
    tanBaoXiaoHongDian->SetActive(false);
    // A refresh restarts the countdown; a second one would race the first. A hidden screen
    // counts nothing: showing it refreshes.
    if (gameObject().activeInHierarchy()) tanBaoTask_ = engine().StartTask(owner(), TanBaoDaoJiShiIe());
  } else {
    tanBaoDaoJiShiText->gameObject().SetActive(false);
    // The marker asks for the one star that OnTanBaoButtonClick also demands, and for enough cans
    // to send the pet out.
    tanBaoXiaoHongDian->SetActive(pet.patStar() >= 1 && pet.guanTouShuLiang() >= GameDatas::MinTanBaoCans);
  }
}

engine::Task PatPanel::TanBaoDaoJiShiIe() {
  // The pet is looked up again on each frame and no reference is held across the wait, so the task
  // ends by itself if the pet is gone.
  while (GameDatas::rolePatData) {
    const long long remaining = TanBaoRemainingSeconds(*GameDatas::rolePatData);
    if (remaining <= 0) {
      // From here nothing changes until the reward is claimed, so the task ends.
      // RefreshTanBaoButton sets the label and the marker anew after the claim.
      tanBaoDaoJiShiText->text = RewardsLabel();
      tanBaoXiaoHongDian->SetActive(true);
      co_return;
    }
    tanBaoDaoJiShiText->text = CommonDefine::TimeToString(static_cast<double>(remaining));
    co_await engine::NextFrame();
  }
}

engine::Task PatPanel::CountdownIe() {
  DateTime today = GameDatas::GetDateTimeNow().Date();
  while (true) {
    // Left open across midnight, the screen takes the new day's food as a reopened one would.
    if (const DateTime now = GameDatas::GetDateTimeNow().Date(); now != today) {
      // Any change of date counts, also a clock set back. The new day is stored so that the
      // refresh runs once for the change and not on every frame.
      today = now;
      RefreshPanel();
    }
    const std::string toMidnight = CommonDefine::TimeToString(SecondsToMidnight());
    recoveryFoodText->text = CommonDefine::ReplaceStar(Localization_Text::RecoveryFoodTimeText(), toMidnight);
    // Asked anew on each frame, so the gift button follows both a claim and the start of a new day
    // without being told.
    const bool signedIn = SignedInToday();
    qianDaoXiaoHongDianGo->SetActive(!signedIn);
    qianDaoLingQuDaoJiShiText->gameObject().SetActive(signedIn);
    if (signedIn) qianDaoLingQuDaoJiShiText->text = toMidnight;
    co_await engine::NextFrame();
  }
}

void PatPanel::RandomAnimation() {
  animationController->spriteList =
      CommonDefine::RandomHit(0.1) ? animation2SpriteList : animation1SpriteList;
  // The chosen list is recognised by comparing contents, so the two lists must differ; if they
  // were equal, both would get the value 8.
  animationController->frame = animationController->spriteList == animation2SpriteList ? 8 : 6;
  // The end of one play starts the next, so a single call keeps the pet moving. Holding this is
  // enough, as the controller sits on a picture inside this panel.
  animationController->PlayAnimation([this] {
    // The controller hides the picture at the end of a play; the pet never leaves.
    animationController->gameObject().SetActive(true);
    RandomAnimation();
  });
}

void PatPanel::OnLingYangPatButtonClick() {
  PlayButtonSound();
  if (GameDatas::roleEnCryptData.passGameLevel() < 0) {
    Dialogs::ShowSelect({Localization_Text::BuNengLingYangText(), {Localization_Text::JiXuNuLiText()}, nullptr, false});
    return;
  }
  const bool adopted = GameCore::DoGetPat();
  // Runs even when the adoption returned false: a pet may already be there, and then the adoption
  // view is out of date. FocusView follows because its target depends on the pet.
  RefreshPanel();
  FocusView();
  // A pet already there, or an adoption the store refused: nothing to celebrate.
  if (!adopted) return;
  RandomAnimation();
  SoundController::Play(enSoundType::KillBoss);
  Dialogs::ShowSelect({Localization_Text::LingYangChengGongText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
}

void PatPanel::OnWeiShiButtonClick() {
  PlayButtonSound();
  if (!GameCore::DoPatWeiShi()) return;
  RefreshPanel();
  Dialogs::ShowPrompt(Localization_Text::ChongWuTiLiZengJiaText(), false);
}

void PatPanel::OnAddFoodButtonClick() {
  PlayButtonSound();
  // No refresh here: the food comes only after a video, and the rules then redraw through the hook
  // set in Create.
  GameCore::DoAddFoodButtonClick();
}

std::string PatPanel::UpStarConfirmText(const RolePatData& pet) {
  const PatUpStarData* row = NextStarRow(pet);
  // OnUpStarButtonClick has already ruled this out; the empty text covers a direct call for a pet
  // with no next star.
  if (!row) return {};
  RolePatData next = pet;  // the values at the next star, the pet itself unchanged
  next.patStar(pet.patStar() + 1);
  // The two conditions are judged apart, so the player sees which one is lacking. Reaching the
  // number is enough: level 30 meets a need of 30. RefreshXiaoHongDian compares the same way and
  // has to stay in step.
  const char* levelColour = pet.patLevel() >= row->needPatLevel() ? kConditionMet : kConditionUnmet;
  const char* cansColour = pet.guanTouShuLiang() >= row->costGuanTouCount() ? kConditionMet : kConditionUnmet;
  // "*1" takes the value now and "*2" the value at the next star, both from the same GameCore
  // call, so the preview follows the rule that will apply. The radius is a plain number, while the
  // rate below is a share and goes through Percent.
  std::string radius = CommonDefine::ReplaceAll(Localization_Text::ShiQuYinBiFanWeiBianHuaText(), "*1",
                                  PlainNumber(GameCore::GetPickupRadius(pet)));
  radius = CommonDefine::ReplaceAll(radius, "*2", PlainNumber(GameCore::GetPickupRadius(next)));
  std::string crit = CommonDefine::ReplaceAll(Localization_Text::SuoYouJiNengBaoJiLvBianHuaText(), "*1",
                                Percent(GameCore::GetBaseHitRateBonus(pet)));
  crit = CommonDefine::ReplaceAll(crit, "*2", Percent(GameCore::GetBaseHitRateBonus(next)));
  return Localization_Text::ShengXingTiaoJianTilteText() + "\r\n<size=30>" + levelColour +
         CommonDefine::ReplaceStar(Localization_Text::ShengXingDengJiText(), std::to_string(row->needPatLevel())) +
         "</color></size>\r\n<size=30>" + cansColour +
         CommonDefine::ReplaceStar(Localization_Text::ShengXingGuanTouText(), std::to_string(row->costGuanTouCount())) +
         "</color></size>\r\n\r\n" + Localization_Text::ShengXingChengGongHouText() + "<size=30>\r\n" + radius + "\r\n" +
         crit + "\r\n" + EnglishOrdinals(Localization_Text::XinFuJiaCiTiaoText()) + "</size>";
}

void PatPanel::OnUpStarButtonClick() {
  PlayButtonSound();
  if (!GameDatas::rolePatData) return;
  const RolePatData& pet = *GameDatas::rolePatData;
  // The top star, or a table that ends before it: there is no next star to show or buy.
  if (!NextStarRow(pet)) {
    Dialogs::ShowPrompt(Localization_Text::ChongWuZuiDaXingJiText(), true);
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({UpStarConfirmText(pet),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [s, handle](int index) {
                         // Index 1 is the second button, the confirming one; the test comes first
                         // so that cancelling never reaches DoPatUpStar. Once the star is bought,
                         // the sound and the message follow even if the panel is gone.
                         if (index != 1 || !GameCore::DoPatUpStar()) return;
                         if (PatPanel* panel = PanelAt(s, handle)) panel->RefreshPanel();
                         SoundController::Play(enSoundType::KillBoss);
                         Dialogs::ShowPrompt(Localization_Text::ShengXingChengGongText(), false);
                       },
                       true});
}

void PatPanel::OnGuanTouButtonClick() {
  PlayButtonSound();
  Dialogs::ShowSelect({Localization_Text::GuanTouMiaoShuText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
}

void PatPanel::OnRecastPatButtonClick() {
  PlayButtonSound();
  Dialogs::ShowSelect({Localization_Text::PatRecastTiShiText(),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [](int index) {
                         // Needs no handle to the screen, since the rules redraw it through the
                         // hook after the re-roll.
                         if (index == 1) GameCore::DoRecastPat();
                       },
                       true});
}

void PatPanel::OnQianDaoButtonClick() {
  PlayButtonSound();
  if (SignedInToday()) {
    Dialogs::ShowPrompt(Localization_Text::JinRiYiQianDaoText(), true);
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::Select box{Localization_Text::QianDaoTiShiText(),
                      {Localization_Text::QianDaoButtonText1(), Localization_Text::QianDaoButtonText2()},
                      [s, handle](int index) {
                        // The gift is the player's once chosen (and a video once watched),
                        // even if the screen went meanwhile; only the redraw needs it.
                        const auto claim = [s, handle](bool isAd) {
                          if (PatPanel* panel = PanelAt(s, handle))
                            panel->DoQianDao(isAd);
                          else
                            GameCore::DoQianDao(isAd);
                        };
                        // The first button takes the gift without a video. Any other choice goes
                        // to the video, and only its first callback claims, so a video broken off
                        // or not available pays nothing.
                        if (index == 0) {
                          claim(false);
                          return;
                        }
                        // The callback takes its own copy of claim, a local that is gone by the
                        // time a video finishes.
                        InterfaceManager::ShowRewardVideoAd(
                            [claim] { claim(true); },
                            [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
                            [] {
                              Dialogs::ShowSelect(
                                  {Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
                            });
                      },
                      true};
  box.isShowAdFlg = true;
  Dialogs::ShowSelect(std::move(box));
}

void PatPanel::DoQianDao(bool isAd) {
  // The rule pays, stamps the day and says how much; it refuses a second claim the same day.
  if (GameCore::DoQianDao(isAd)) RefreshPanel();
}

std::string PatPanel::TanBaoRewardText(const std::map<int, int>& gems) {
  std::string list;
  // Lists levels 1 to 6 in rising order and skips counts of 0; a separator goes in front of each
  // entry but the first. One gem of level 4, three of level 1 and none of level 2 give two entries
  // with one separator: level 1 with 3, then level 4 with 1.
  for (int level = 1; level <= 6; ++level) {
    const auto it = gems.find(level);
    if (it == gems.end() || it->second <= 0) continue;
    if (!list.empty()) list += Localization_Text::DengHaoText();
    std::string item = CommonDefine::ReplaceAll(Localization_Text::JiangLiBaoShiText(), "*1", std::to_string(level));
    list += CommonDefine::ReplaceAll(item, "*2", std::to_string(it->second));
  }
  return Localization_Text::LingQuTanBaoJiangLiTiShiText() + "\r\n" + list;
}

void PatPanel::OnTanBaoButtonClick() {
  PlayButtonSound();
  if (!GameDatas::rolePatData) return;
  const RolePatData& pet = *GameDatas::rolePatData;
  if (pet.patStar() <= 0) {
    Dialogs::ShowSelect({Localization_Text::TanBaoXingJiTiShiText(), {Localization_Text::QueDingButtonText()}, nullptr, false});
    return;
  }
  // Has to come before the time test: without a hunt the remaining time is 0 as well, and the code
  // would go on to claim a reward.
  if (!HuntRunning(pet)) {
    if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->startTanBaoPanel) gm->startTanBaoPanel->ShowPanel();
    return;
  }
  if (TanBaoRemainingSeconds(pet) > 0) {
    Dialogs::ShowPrompt(Localization_Text::ZhengZaiTanBaoText(), true);
    return;
  }
  // The reward is paid here, before the box opens. The box only reports it, and its button thanks
  // the player and redraws the hunt button.
  const std::map<int, int> gems = GameCore::DoLingQuTanBaoJiangLi();
  if (gems.empty()) {
    // Not paid (the store refused, or the hunt has no reward row): the hunt stays claimable
    // and nothing claims success.
    RefreshTanBaoButton();
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({TanBaoRewardText(gems),
                       {Localization_Text::LingQuJiangLiButtonText()},
                       [s, handle](int) {
                         Dialogs::ShowPrompt(Localization_Text::ChengGongLingQuTanBaoJiangLiText(), false);
                         if (PatPanel* panel = PanelAt(s, handle)) panel->RefreshTanBaoButton();
                       },
                       false});
}

void PatPanel::OnChangePatNameButtonClick() {
  PlayButtonSound();
  if (!GameDatas::rolePatData) return;
  changePatNamePanelGo->SetActive(true);
  engine::ui::SetAsLastSibling(*changePatNamePanelGo);
  // Filled anew at each opening, so text typed and then cancelled does not come back.
  patNameInputField->SetTextWithoutNotify(NameForEditing(GameDatas::rolePatData->patName));
  if (ui_) {
    ui_->SetFocus(patNameInputField->owner(), ui_->keysInUse());
    ui_->MarkChanged();
  }
}

void PatPanel::OnCommitChangeNickNameButtonClick() {
  PlayButtonSound();
  // A refused name leaves the box open with its text, so the player can correct it.
  if (!GameCore::DoChangePatName(patNameInputField->text())) return;
  RefreshPanel();
  CloseChangeNameBox();
  Dialogs::ShowPrompt(Localization_Text::XiuGaiChongWuMingZiChengGongText(), false);
}

void PatPanel::OnCancleChangeNickNameButtonClick() {
  PlayButtonSound();
  CloseChangeNameBox();
}

void PatPanel::CloseChangeNameBox() {
  // HidePanel calls this whether or not the box is open. Without the test, hiding the screen would
  // move the focus each time.
  if (!changePatNamePanelGo->activeSelf()) return;
  changePatNamePanelGo->SetActive(false);
  FocusView();
}

void PatPanel::OnBackButtonClick() {
  PlayButtonSound();
  // Comes before the main panel is shown, because closing an open rename box sets the focus inside
  // this screen.
  HidePanel();
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}
