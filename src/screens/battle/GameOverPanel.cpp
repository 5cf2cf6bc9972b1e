/*
 * Builds the battle result window once, hidden, then refills it for each result. ShowPanel drives
 * a showing: it drops old entries, resets the texts, fills the damage table, lets one method per
 * battle type set the outcome and the box height, then starts the opening and, when a part was
 * found, the codex box. The battle state is read through GameManager, so it must still hold the
 * finished battle when ShowPanel runs. Equipment and codex entries live for one showing only:
 * hiding the window or showing it again destroys them, which also ends the codex animation.
 */
#include "screens/battle/GameOverPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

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
#include "screens/battle/GamePanel.h"
#include "screens/lobby/PreTuJianItem.h"
#include "screens/lobby/MainPanel.h"
#include "screens/PopOpen.h"

namespace {

constexpr const char* kLayout = "ui/battle/game_over.json";
// With the curve at 1 the box would reach full size in 0.1 seconds; lower curve values stretch
// that.
constexpr float kOpenSpeed = 10.0f;    // scale units per second, times the curve
constexpr float kWobbleAngle = 10.0f;  // degrees either way
constexpr float kWobbleSpeed = 20.0f;  // times the target angle: 200 degrees per second

// Shown is the marker's own flag: the HUD under this window stays as the battle left it.
bool MarkerShown(const engine::Scene& scene, engine::Handle marker) {
  // A marker whose object is gone counts as not shown.
  const engine::GameObject* o = scene.Get(marker);
  return o && o->activeSelf();
}

// An id missing from the skill table is shown as its number, so its damage row still has a label.
std::string SkillName(int skillId) {
  const auto it = GameDatas::gameSkillDatas.find(skillId);
  return it == GameDatas::gameSkillDatas.end() ? std::to_string(skillId) : it->second.skillName;
}

// The enum's number is the picture's file name, so renumbering the qualities would change which
// frame each one gets.
std::string QualityFrame(enEquipmentQuality quality) {
  return "EquipmentGridBkImages/" + std::to_string(static_cast<int>(quality));
}

}  // namespace

// Widgets are looked up by their path in the layout, so renaming or moving an element there must
// be matched here.
GameOverPanel* GameOverPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "GameOverPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<GameOverPanel>();
  p.ui_ = &ui;
  p.vectoryTitleGo = Find(*root, "Box/Title/VectoryTitle");
  p.failTitleGo = Find(*root, "Box/Title/FailTitle");
  p.vectoryTitleText = Find<UIText>(*root, "Box/Title/VectoryTitle/VectoryTitleText");
  p.failTitleText = Find<UIText>(*root, "Box/Title/FailTitle/FailTitleText");
  p.resultDescText = Find<UIText>(*root, "Box/ResultDescText");
  p.boxRect = Find<RectTransform>(*root, "Box");
  p.gameLevelOverRootGo = Find(*root, "Box/GameLevelOverRoot");
  p.matchOverRootGo = Find(*root, "Box/MatchOverRoot");
  p.trialOverRoot = Find(*root, "Box/TrialOverRoot");
  engine::GameObject* grid = Find(*root, "Box/GameLevelOverRoot/EquipmentGrid");
  p.skillNameValueText = Find<UIText>(*root, "Box/Damages/Viewport/Content/SkillNameValueText");
  p.damageValueText = Find<UIText>(*root, "Box/Damages/Viewport/Content/DamageValueText");
  p.rateValueText = Find<UIText>(*root, "Box/Damages/Viewport/Content/RateValueText");
  p.damagesContentRectTransform = Find<RectTransform>(*root, "Box/Damages/Viewport/Content");
  p.soulValueText = Find<UIText>(*root, "Box/MatchOverRoot/SoulRow/SoulValueText");
  p.matchShuoMingText = Find<UIText>(*root, "Box/MatchOverRoot/MatchShuoMingText");
  p.tuJianBoxGo = Find(*root, "Box/TuJianBox");
  engine::GameObject* tuJianPosition = Find(*root, "Box/TuJianBox/TuJianPosition");
  p.tuJianNameText = Find<UIText>(*root, "Box/TuJianBox/TuJianNameText");
  p.jiNengTitleText = Find<UIText>(*root, "Box/DamagesHeader/JiNengTitleText");
  p.shangHaiTitleText = Find<UIText>(*root, "Box/DamagesHeader/ShangHaiTitleText");
  p.biLiTitleText = Find<UIText>(*root, "Box/DamagesHeader/BiLiTitleText");
  p.damagesTitleText = Find<UIText>(*root, "Box/DamagesTitleText");
  p.equipmentTitleText = Find<UIText>(*root, "Box/GameLevelOverRoot/EquipmentTitleText");
  p.equipmentSoulTitleText = Find<UIText>(*root, "Box/MatchOverRoot/EquipmentSoulTitleText");
  p.tuJianTitleText = Find<UIText>(*root, "Box/TuJianBox/TuJianTitleText");
  p.trialJiXuTiaoZhanTitleText = Find<UIText>(*root, "Box/TrialOverRoot/TrialJiXuTiaoZhanTitleText");
  p.trialShuoMingText = Find<UIText>(*root, "Box/TrialOverRoot/TrialShuoMingText");
  BindActions(*root, {{"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }},
                      {"OnCloseTuJianBoxButtonClick", [q = &p](int) { q->OnCloseTuJianBoxButtonClick(); }}});
  // The back action takes the same route as the close button, so both leave the battle in the same
  // way.
  if (auto* modal = root->GetComponent<UIPanel>()) modal->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);

  // This one check lets the other methods use these widgets without testing them. A new widget
  // that is used unchecked belongs in this list too.
  const bool complete =
      p.vectoryTitleGo && p.failTitleGo && p.vectoryTitleText && p.failTitleText && p.resultDescText && p.boxRect &&
      p.gameLevelOverRootGo && p.matchOverRootGo && p.trialOverRoot && grid && p.skillNameValueText &&
      p.damageValueText && p.rateValueText && p.damagesContentRectTransform && p.soulValueText &&
      p.matchShuoMingText && p.tuJianBoxGo && tuJianPosition && p.tuJianNameText && p.jiNengTitleText && p.shangHaiTitleText &&
      p.biLiTitleText && p.damagesTitleText && p.equipmentTitleText && p.equipmentSoulTitleText &&
      p.tuJianTitleText && p.trialJiXuTiaoZhanTitleText && p.trialShuoMingText;
  if (!complete) {
    std::fprintf(stderr, "GameOverPanel: %s lacks an element the screen needs\n", kLayout);
    // The half-built window is removed, so a failed Create leaves nothing under the canvas.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // These two were only local pointers until now. Their handles can be taken once the check above
  // has ruled out null.
  p.equipmentGrid = grid->handle();
  p.tuJianPosition = tuJianPosition->handle();
  return &p;
}

// The order matters: the texts are reset before the battle type's method may reword them, and that
// method sets the box height before the codex box adds to it. The list is taken by value, so
// sorting and filtering it later leaves the caller's own vector as it was. A tuJianBuWeiId of -1
// means that no part was found.
void GameOverPanel::ShowPanel(std::vector<EquipmentPtr> newEquipmentList, int equipmentSoul, int tuJianBuWeiId) {
  // A second result without a close in between must not keep the first one's entries.
  ClearEntries();
  gameObject().SetActive(true);
  // Over whatever screen of the battle was shown last (the HUD, the skill choice).
  engine::ui::SetAsLastSibling(gameObject());

  // Set again at every showing, because ShowTrialOver overwrites the fail title; without this a
  // later lost level would carry the trial's wording.
  failTitleText->text = Localization_Text::FailTitleText();
  vectoryTitleText->text = Localization_Text::VectoryTitleText();
  jiNengTitleText->text = Localization_Text::JiNengTitleText();
  shangHaiTitleText->text = Localization_Text::ShangHaiTitleText();
  biLiTitleText->text = Localization_Text::BiLiTitleText();
  damagesTitleText->text = Localization_Text::DamagesTitleText();
  equipmentTitleText->text = Localization_Text::EquipmentTitleText();
  equipmentSoulTitleText->text = Localization_Text::EquipmentSoulTitleText();
  tuJianTitleText->text = Localization_Text::TuJianTitleText();
  trialJiXuTiaoZhanTitleText->text = Localization_Text::TrialJiXuTiaoZhanTitleText();
  trialShuoMingText->text =
      Localization_Text::TrialJiXuTiaoZhanShuoMingText() + Localization_Text::TrialJiXuTiaoZhanJianYiText();
  // ShowTitle only switches a title on, so both go off first; otherwise a win followed by a loss
  // would show both.
  vectoryTitleGo->SetActive(false);
  failTitleGo->SetActive(false);

  RefreshDamages();

  GameManager* gm = GameManager::gameManagerInsta;
  const ZhanDouBaseDatas* battle = gm ? gm->zhanDouBaseDatas.get() : nullptr;
  // The GameLevel fallback only fills the variable: without a battle, each root below is hidden by
  // its own test and the first branch is taken.
  const enZhanDouType type = battle ? battle->zhanDouType : enZhanDouType::GameLevel;
  gameLevelOverRootGo->SetActive(battle && type == enZhanDouType::GameLevel);
  matchOverRootGo->SetActive(battle && type == enZhanDouType::Match);
  trialOverRoot->SetActive(battle && type == enZhanDouType::Trial);
  if (!battle) {
    // Nothing to present; the window still closes back to the start screen.
    std::fprintf(stderr, "GameOverPanel: shown without a battle state\n");
    resultDescText->text.clear();
    boxRect->sizeDelta.y = kGameLevelBoxHeight;
  } else if (type == enZhanDouType::GameLevel) {
    ShowGameLevelOver(newEquipmentList);
  } else if (type == enZhanDouType::Match) {
    ShowMatchOver(equipmentSoul);
  } else {
    ShowTrialOver();
  }

  // Hidden by default, and before the task starts, since ShowTuJianIe is what switches the box on.
  tuJianBoxGo->SetActive(false);
  if (tuJianBuWeiId != -1) {
    // The branch above assigned the height afresh, so this never piles up over several results: a
    // story level with a part gets 1160 + 310 = 1470.
    boxRect->sizeDelta.y += kTuJianBoxAddHeight;
    engine().StartTask(owner(), ShowTuJianIe(tuJianBuWeiId));
  }
  engine().StartTask(owner(), OpenIe());
  if (ui_) ui_->SetFocus(engine::ui::Find(gameObject(), "Box/CloseButton")->handle(), ui_->keysInUse());
}

// Fills three parallel text columns, one line per skill with the highest damage first. Row n must
// be the same skill in all three, so each pass of the loop adds to every column.
void GameOverPanel::RefreshDamages() {
  GameManager* gm = GameManager::gameManagerInsta;
  std::vector<std::pair<int, std::int64_t>> damages;
  if (gm && gm->zhanDouBaseDatas)
    damages.assign(gm->zhanDouBaseDatas->skillDamages.begin(), gm->zhanDouBaseDatas->skillDamages.end());
  // Skills with equal damage keep the order they have in skillDamages.
  std::stable_sort(damages.begin(), damages.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::int64_t total = 0;
  for (const auto& [id, damage] : damages) total += damage;

  skillNameValueText->text.clear();
  damageValueText->text.clear();
  rateValueText->text.clear();
  for (const auto& [id, damage] : damages) {
    // The break goes before each row but the first, so no empty last line adds to the height
    // measured below.
    if (!skillNameValueText->text.empty()) {
      skillNameValueText->text += CommonDefine::LineString;
      damageValueText->text += CommonDefine::LineString;
      rateValueText->text += CommonDefine::LineString;
    }
    skillNameValueText->text += SkillName(id);
    damageValueText->text += CommonDefine::NumberToString(static_cast<long long>(damage));
    // Skills that were owned but never hit anything leave a total of 0: their share is 0,
    // not a division by zero.
    const double share =
        total > 0 ? CommonDefine::RoundHalfEven(static_cast<double>(damage) / static_cast<double>(total) * 100) : 0;
    // Each share is rounded on its own, so a column need not add up to 100: three skills with
    // equal damage show 33% each, 99 in total.
    rateValueText->text += std::to_string(static_cast<long long>(share)) + "%";
  }

  engine::ui::RectTransform& nameRect = skillNameValueText->rectTransform();
  // A negative sizeDelta means the column is stretched and inset within its parent. With -20 the
  // margin is 20, so a text 200 high makes the content 220 high.
  const float margins = nameRect.sizeDelta.y < 0 ? -nameRect.sizeDelta.y : 0;  // the column's insets in the content
  damagesContentRectTransform->sizeDelta.y =
      skillNameValueText->PreferredHeightAt(nameRect.size().x) + margins;
  // Back to the top, so a scroll position left from an earlier result does not hide the first
  // rows.
  damagesContentRectTransform->anchoredPosition = {0, 0};
}

// Expects both titles to be hidden already, as ShowPanel leaves them. It also plays the matching
// sound, so call it once per result.
void GameOverPanel::ShowTitle(bool isVictory) {
  (isVictory ? vectoryTitleGo : failTitleGo)->SetActive(true);
  SoundController::Play(isVictory ? enSoundType::Vectory : enSoundType::Fail);
}

// Needs a live battle state, which ShowPanel has checked. It filters and sorts the list in place;
// that list is ShowPanel's own copy.
void GameOverPanel::ShowGameLevelOver(std::vector<EquipmentPtr>& newEquipmentList) {
  const ZhanDouBaseDatas& battle = *GameManager::gameManagerInsta->zhanDouBaseDatas;
  // Won when the kills of the round reach its monster count; one short is a fail.
  ShowTitle(battle.killMonsterCountInRound() >= battle.GetRoundMonsterCount());
  resultDescText->text = CommonDefine::TimeToString(battle.gameTime);
  boxRect->sizeDelta.y = kGameLevelBoxHeight;

  // Must come before the sort, whose comparison dereferences each pointer, and before SetData,
  // which does so too.
  std::erase(newEquipmentList, nullptr);
  // Higher quality first, then the lower type number; pieces equal in both keep the order they
  // came in.
  std::stable_sort(newEquipmentList.begin(), newEquipmentList.end(), [](const EquipmentPtr& a, const EquipmentPtr& b) {
    if (a->equipmentQuality != b->equipmentQuality) return a->equipmentQuality > b->equipmentQuality;
    return a->equipmentType < b->equipmentType;
  });
  if (!ui_) return;
  for (const EquipmentPtr& equipment : newEquipmentList) {
    const auto built = ui_->BuildTemplate(kLayout, "PreNewEquipmentItem", equipmentGrid);
    engine::GameObject* o = scene().Get(built.root);
    if (!built || !o) {
      std::fprintf(stderr, "GameOverPanel: %s\n", built.error.c_str());
      // One failed build ends the list: the entries made so far stay and the rest are left out,
      // with the reason logged once.
      return;
    }
    auto& item = o->AddComponent<PreNewEquipmentItem>();
    item.equipmentGridImage = o->GetComponent<engine::ui::UIImage>();
    item.equipmentImage = engine::ui::Find<engine::ui::UIImage>(*o, "EquipmentImage");
    engine::ui::BindActions(*o, {{"OnNewEquipmentButtonClick", [p = &item](int) { p->OnNewEquipmentButtonClick(); }}});
    item.SetData(equipment);
    // ClearEntries destroys equipment entries through this list, so an entry not recorded here
    // would remain in the grid at the next result.
    newEquipmentItemList.push_back(&item);
  }
}

// The order of the tests decides the outcome. An unfinished round is a loss even if the competitor
// died: 40 kills of 50 lose either way. Once finished, a dead competitor is tested before a
// completed one, and with neither marker shown the player was first and wins.
void GameOverPanel::ShowMatchOver(int equipmentSoul) {
  GameManager* gm = GameManager::gameManagerInsta;
  const ZhanDouBaseDatas& battle = *gm->zhanDouBaseDatas;
  boxRect->sizeDelta.y = kMatchBoxHeight;
  const bool finished = battle.killMonsterCountInRound() >= battle.GetRoundMonsterCount();
  // Without a HUD there are no markers to read, so both flags are false and a finished round
  // counts as a win.
  const bool competitorDied = gm->gamePanel && MarkerShown(scene(), gm->gamePanel->competitorFailGo);
  const bool competitorCompleted = gm->gamePanel && MarkerShown(scene(), gm->gamePanel->competitorCompleteGo);
  bool isVictory = false;
  if (!finished) {
    resultDescText->text = Localization_Text::ZiJiWeiWanChengText();
    matchShuoMingText->text = Localization_Text::WeiWanChengJiangLiShuoMingText();
  } else if (competitorDied) {
    resultDescText->text = Localization_Text::DuiShouTiQianZhenWangText();
    matchShuoMingText->text = Localization_Text::VictoryRewardTitleText();
    isVictory = true;
  } else if (competitorCompleted) {
    resultDescText->text = Localization_Text::ZiJiYongShiGengChangText();
    matchShuoMingText->text = Localization_Text::failRewardTitleText();
  } else {
    resultDescText->text = Localization_Text::ZiJiTiQianWanChengText();
    matchShuoMingText->text = Localization_Text::VictoryRewardTitleText();
    isVictory = true;
  }
  ShowTitle(isVictory);
  // Shown for a win and a loss alike; the amount is the caller's, and only the explanation above
  // differs.
  soulValueText->text = CommonDefine::NumberToString(static_cast<long long>(equipmentSoul));
}

// Judges no kill count, unlike the other two types. The title text it replaces is restored by the
// next ShowPanel.
void GameOverPanel::ShowTrialOver() {
  const ZhanDouBaseDatas& battle = *GameManager::gameManagerInsta->zhanDouBaseDatas;
  boxRect->sizeDelta.y = kTrialBoxHeight;
  // A trial only ends in death or a forced end: always the fail title, worded as a death.
  failTitleText->text = Localization_Text::TrialOverTitleText();
  ShowTitle(false);
  resultDescText->text = CommonDefine::TimeToString(battle.gameTime);
}

// Real time: the window opens even when the battle ended paused.
engine::Task GameOverPanel::OpenIe() { return PopOpenIe(engine().time(), boxRect->gameObject(), kOpenSpeed); }

// Fills the codex box with one entry, then rocks the found part until the entry is destroyed.
// Everything before the loop runs without waiting for a frame.
engine::Task GameOverPanel::ShowTuJianIe(int tuJianBuWeiId) {
  tuJianBoxGo->SetActive(true);
  PreTuJianItem* item = ui_ ? PreTuJianItem::Create(*ui_, tuJianPosition) : nullptr;
  if (!item) co_return;
  // Kept as a handle because the entry can be destroyed between two frames; the item pointer could
  // not tell that.
  const engine::Handle itemHandle = item->owner();
  item->gameObject().SetLocalPosition({0, 0});
  if (auto* rt = engine::ui::RectOf(item->gameObject())) rt->anchoredPosition = {0, 0};
  // Here the entry explains the codex instead of activating it.
  item->onTap = [] {
    SoundController::Play(enSoundType::ButtonSound);
    Dialogs::ShowSelect({Localization_Text::TuJianTiShiText(), {Localization_Text::QueDingButtonText()}, nullptr, true});
  };
  // Hides the parent of the entry's own text, since the name and progress are written beside the
  // entry instead.
  scene().Get(item->tuJianText->gameObject().parent())->SetActive(false);
  // One number holds both the entry and the part: the quotient is the entry, which is also its
  // skill id, and the remainder is the part. If an entry had 4 parts, 14 would mean entry 3, part
  // 2.
  const int tuJianId = tuJianBuWeiId / GameDatas::TuJianBuWeiCount;
  item->SetData(tuJianId);
  // The entry is small here: its skill and how far the entry is collected read beside it.
  tuJianNameText->text = SkillName(tuJianId) + std::string(CommonDefine::LineString) + "<size=32><color=#c8d0ea>" +
                         Localization_Text::TuJianShouJiJinDuText() + std::string(CommonDefine::noBreakSpace) +
                         std::to_string(GameDatas::playerTuJian.GetShouJiTuJianBuWeiCount(tuJianId)) + "/" +
                         std::to_string(GameDatas::TuJianBuWeiCount) + "</color></size>";

  // This reference is only good while the entry lives, which is why the loop tests the entry's
  // handle before touching it.
  engine::GameObject& part = item->buWeiImageList[tuJianBuWeiId % GameDatas::TuJianBuWeiCount]->gameObject();
  float angle = 0;
  float target = kWobbleAngle;
  // Runs until the window hides: the entry goes then, and the task with the window.
  while (scene().Get(itemHandle)) {
    co_await engine::NextFrame();
    // Tested again after the wait: ClearEntries may have run in the meantime, and the rotation
    // below would then reach a destroyed part.
    if (!scene().Get(itemHandle)) break;
    // Unscaled time keeps the part rocking when the game is paused. At 60 frames a second a step
    // is about 3.3 degrees. The angle is not clamped, so it can pass 10 by part of a step before
    // the target flips and brings it back.
    angle += target * kWobbleSpeed * engine().time().unscaledDeltaTime;
    if (angle >= kWobbleAngle)
      target = -kWobbleAngle;
    else if (angle <= -kWobbleAngle)
      target = kWobbleAngle;
    part.SetLocalRotation(angle);
  }
}

// Looks for the entry among the children of its position instead of keeping a pointer, so there is
// nothing to reset when the entry is destroyed.
PreTuJianItem* GameOverPanel::ShownTuJianItem() const {
  const engine::GameObject* position = scene().Get(tuJianPosition);
  if (!position) return nullptr;
  for (engine::Handle h : position->children())
    if (engine::GameObject* o = scene().Get(h))
      if (auto* item = o->GetComponent<PreTuJianItem>()) return item;
  return nullptr;
}

// With a HUD present the exit is left entirely to DoExitGamePanel, and this method does not hide
// the window itself.
void GameOverPanel::OnCloseButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->gamePanel) {
    gm->gamePanel->DoExitGamePanel();
    return;
  }
  // No HUD to leave through (a battle run without one): back to the start screen directly.
  gameObject().SetActive(false);
  if (gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}

// Only hides the box. The entry and its animation stay until ClearEntries, so ShownTuJianItem
// still finds the entry after this.
void GameOverPanel::OnCloseTuJianBoxButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  tuJianBoxGo->SetActive(false);
}

// Used both before a new result and on hiding, so it has to cope with nothing being there: an
// empty list or a missing position is simply passed over.
void GameOverPanel::ClearEntries() {
  for (PreNewEquipmentItem* item : newEquipmentItemList) scene().Destroy(item->owner());
  // The list holds plain pointers, so it must be emptied together with the destroyed entries, or
  // the next call would use them again.
  newEquipmentItemList.clear();
  if (const engine::GameObject* position = scene().Get(tuJianPosition))
    for (engine::Handle h : position->children()) scene().Destroy(h);
}

// Destroying the codex entry here is also what lets the loop in ShowTuJianIe finish.
void GameOverPanel::OnDisable() { ClearEntries(); }

// [SECTION] PreNewEquipmentItem

void PreNewEquipmentItem::SetData(EquipmentPtr e) {
  // Needs a piece that is not null, which ShowGameLevelOver ensures. After the move the parameter
  // is empty, so the lines below read the member.
  equipment = std::move(e);
  equipmentImage->texture = "EquipmentImages/" + std::to_string(equipment->equipmentId);
  equipmentGridImage->texture = QualityFrame(equipment->equipmentQuality);
}

void PreNewEquipmentItem::OnNewEquipmentButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // An empty std::function tests false, so the plain text dialog below is used until a hook is
  // installed.
  if (GameOverPanel::showEquipmentInfoHook) {
    GameOverPanel::showEquipmentInfoHook(equipment);
    return;
  }
  // Until the equipment window exists, the tap still tells what the piece is.
  const auto color = GameDatas::qualityColorStrings.find(equipment->equipmentQuality);
  // The table's string opens a colour tag, so the closing tag is added only if a colour was found;
  // otherwise the text would hold a stray closing tag. The result is quality and type on the first
  // line and the name on the second.
  std::string text = color == GameDatas::qualityColorStrings.end() ? std::string() : color->second;
  text += Localization_Text::GetEquipmentQualityText(equipment->equipmentQuality);
  if (color != GameDatas::qualityColorStrings.end()) text += "</color>";
  text += " " + Localization_Text::GetEquipmentTypeString(equipment->equipmentType);
  text += CommonDefine::LineString;
  text += equipment->GetEquipmentName();
  Dialogs::ShowSelect({text, {Localization_Text::QueDingButtonText()}, nullptr, true});
}
