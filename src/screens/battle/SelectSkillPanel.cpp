/*
 * Runs the battle screen on which the player buys skills from a random offer before starting a
 * round. Create loads the layout and leaves it hidden; ShowPanel then fills the texts, draws an
 * offer and starts the opening animation. A purchase changes skills and coins through GameCore and
 * sends an icon flying to the skill's HUD slot, which is refreshed on landing. The battle is
 * looked up through the game manager on each use, and answers that come later, from dialogs and
 * reward videos, find the panel again by its handle. In a trial the offer is saved when it is
 * drawn and again after a purchase, so a resumed run can show it.
 */
#include "screens/battle/SelectSkillPanel.h"

#include <algorithm>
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
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"

namespace {

constexpr const char* kLayout = "ui/battle/select_skill.json";
constexpr float kOpenSpeed = 10.0f;    // scale units per second, times the curve
constexpr float kFlightSpeed = 2000.0f;  // canvas units per second
constexpr float kFlightIconSize = 100.0f;
// Levels are whole numbers, so a level above this one is the same test as a level at or over
// MaxSkillLevel.
constexpr int kLastLevelBelowMax = GameDatas::MaxSkillLevel - 1;
constexpr const char* kOwnedColor = "<color=#93ee79>";

GameManager* Gm() { return GameManager::gameManagerInsta; }

// Null when there is no game manager or no battle. The pointer is borrowed from the manager's own,
// so fetch it again after any wait instead of keeping it for use.
ZhanDouBaseDatas* Battle() {
  GameManager* gm = Gm();
  return gm ? gm->zhanDouBaseDatas.get() : nullptr;
}

// Doubles as the mode test: null means no battle, another battle type, or an object that is not of
// the trial class.
TrialZhanDouDatas* Trial() {
  ZhanDouBaseDatas* b = Battle();
  return b && b->zhanDouType == enZhanDouType::Trial ? dynamic_cast<TrialZhanDouDatas*>(b) : nullptr;
}

void PlayButtonSound() {
  if (SoundController* s = SoundController::Instance()) s->PlaySound(enSoundType::ButtonSound, false);
}

void PlaySound(enSoundType type) {
  if (SoundController* s = SoundController::Instance()) s->PlaySound(type, false);
}

// The level's limit of a skill: story levels only, and only for the skills the level names.
std::optional<enSkillLimitType> LevelLimitOf(int skillId) {
  const ZhanDouBaseDatas* b = Battle();
  // An empty optional equals no limit type, so callers may compare the result directly with a
  // value such as Disable.
  if (!b || b->zhanDouType != enZhanDouType::GameLevel) return std::nullopt;
  const auto level = GameDatas::skillLimitDatas.find(b->GetLevelId());
  if (level == GameDatas::skillLimitDatas.end()) return std::nullopt;
  const auto limit = level->second.find(skillId);
  if (limit == level->second.end()) return std::nullopt;
  return limit->second;
}

// True for an empty map as well; DoQuickUpgrade therefore checks first that the skill slots are
// filled.
bool AllSkillsAtMaxLevel(const ZhanDouBaseDatas& b) {
  return std::all_of(b.playerSkills.begin(), b.playerSkills.end(),
                     [](const auto& e) { return e.second.skillLevel() >= GameDatas::MaxSkillLevel; });
}

// The round caption when there is no HUD to ask (it is the HUD's text otherwise).
std::string RoundCaptionOf(const ZhanDouBaseDatas& b) {
  // Round ids count from zero. Id 4 gives a text with the number 5 in a trial, and "5/20" in
  // another battle of 20 rounds.
  if (b.zhanDouType == enZhanDouType::Trial)
    return CommonDefine::ReplaceStar(Localization_Text::DiJiBoText(), std::to_string(b.currentRoundId() + 1));
  return std::to_string(b.currentRoundId() + 1) + "/" + std::to_string(b.GetLevelRoundCount());
}

// Slots may be null or hold no skill yet, so both are checked before the id is read. A null result
// means the skill has no slot, which NewSkillMoveToPosition takes as a newly bought skill.
PreEquipSkillItem* SlotOf(GamePanel& hud, int skillId) {
  for (PreEquipSkillItem* slot : hud.equipSkillItemGoList)
    if (slot && slot->skillBase && slot->skillBase->skillId == skillId) return slot;
  return nullptr;
}

engine::Vec2 CenterOf(const engine::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A point of the battle canvas measured from its centre (the flight's coordinates, and the
// HUD's slot positions).
engine::Vec2 FromCanvasCenter(const engine::RectF& r) {
  GameManager* gm = Gm();
  // Without a canvas the centre counts as (0, 0) and the point comes back unshifted. With a canvas
  // rect of 1000 by 2000 at the origin, a 100 by 100 rect at (600, 1000) has its centre at (650,
  // 1050) and gives (150, 50).
  const engine::Vec2 centre = gm && gm->canvas ? CenterOf(gm->canvas->canvasRect()) : engine::Vec2{};
  return CenterOf(r) - centre;
}

// Whether the skill object still belongs to the battle: a skill removed from its slot while
// its icon flies is gone, and so is every skill of a battle that ended.
bool StillOwned(const ZhanDouBaseDatas* battle, const SkillBase* skill) {
  const ZhanDouBaseDatas* now = Battle();
  // The battle pointer taken at the start of the flight serves only as an identity here; it is
  // compared and never followed, since that battle may be gone.
  if (!now || now != battle) return false;
  // The skill is likewise matched by address without being read. This relies on playerSkills
  // keeping its elements in place while others are added or removed.
  return std::any_of(now->playerSkills.begin(), now->playerSkills.end(),
                     [&](const auto& e) { return &e.second == skill; });
}

void LandFlight(const ZhanDouBaseDatas* battle, SkillBase* skill) {
  GameManager* gm = Gm();
  // StillOwned has to come before the dereference: the pointer may outlive the skill, and the
  // short-circuit keeps it from being read in that case.
  if (gm && gm->gamePanel && StillOwned(battle, skill)) gm->gamePanel->RefreshEquipSkills(*skill);
}

// The icon's flight: straight toward its slot, which may move while it flies (a slot removed
// before it re-seats the others). It belongs to the game manager's object, not to the screen.
engine::Task SkillMoveIe(GameManager* gm, const ZhanDouBaseDatas* battle, SkillBase* skill, engine::Handle image,
                         engine::Handle slot, engine::Vec2 position, engine::Vec2 target) {
  engine::Scene& scene = gm->scene();
  // Capturing by reference is sound across the waits because a coroutine's parameters and locals
  // live in its frame. If the slot is gone or has no rect, the last known target stays and the
  // flight still comes to an end.
  auto slotTarget = [&] {
    if (engine::GameObject* s = scene.Get(slot))
      if (engine::ui::RectTransform* rt = engine::ui::RectOf(*s)) target = FromCanvasCenter(rt->canvasRect());
  };
  auto place = [&] {
    engine::GameObject* o = scene.Get(image);
    if (engine::ui::RectTransform* rt = o ? engine::ui::RectOf(*o) : nullptr) rt->anchoredPosition = position;
  };
  slotTarget();
  place();
  // Start and target within one unit of each other skip the loop, so the landing happens without
  // waiting for a frame.
  while ((target - position).Length() > 1.0f) {
    co_await engine::NextFrame();
    slotTarget();
    const engine::Vec2 toTarget = target - position;
    const float step = kFlightSpeed * gm->engine().time().deltaTime;
    // The last step snaps to the target, so the icon can't overshoot and swing around it. At 0.016
    // s a frame the step is 32 units: a distance of 100 shrinks to 68, 36, 4 and then 0.
    // Normalized() is reached only with a distance greater than the step, so not with a zero
    // vector.
    position = toTarget.Length() <= step ? target : position + toTarget.Normalized() * step;
    place();
  }
  scene.Destroy(image);
  LandFlight(battle, skill);
}

}  // namespace

// [SECTION] Building

SelectSkillPanel* SelectSkillPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "SelectSkillPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<SelectSkillPanel>();
  p.ui_ = &ui;
  // The paths from here on must match the element names in the layout file. A lookup that finds
  // nothing leaves its field null, which the completeness check at the end catches.
  p.rootTransfrom = Find<RectTransform>(*root, "Root");
  p.selectSkillTitleText = Find<UIText>(*root, "Root/TitleRibbon/SelectSkillTitleText");
  if (engine::GameObject* grid = Find(*root, "Root/BoxGrid")) p.boxGridTransfrom = grid->handle();
  const std::string refresh = "Root/RefreshArea/RefreshButton/";
  p.refreshButtonText = Find<UIText>(*root, refresh + "RefreshButtonText");
  p.huaFeiTitleText = Find<UIText>(*root, refresh + "HuaFeiTitleText");
  p.coinFlgGo = Find(*root, refresh + "CoinFlg");
  p.refreshSkillCostCoinText = Find<UIText>(*root, refresh + "CoinFlg/RefreshSkillCostCoinText");
  p.freeFreshTitleText = Find<UIText>(*root, refresh + "FreeFreshTitleText");
  const std::string free = "Root/RefreshArea/FreeRefreshBox/";
  p.freeRefreshValueText = Find<UIText>(*root, free + "FreeRefreshValueText");
  p.addFreeRefreshButtonGo = Find(*root, free + "AddFreeRefreshButton");
  p.adAddFreeRefreshCountText = Find<UIText>(*root, free + "AddFreeRefreshButton/AdAddFreeRefreshCountText");
  p.addCountText = Find<UIText>(*root, free + "AddCountBk/AddCountText");
  p.addFreeRefreshShuoMingText = Find<UIText>(*root, free + "AddFreeRefreshShuoMingText");
  p.tiShiFlg = Find<RectTransform>(*root, free + "AddFreeRefreshShuoMingText/TiShiFlg");
  const std::string bottom = "Root/BottomRow/";
  p.quickUpgradeButton = Find(*root, bottom + "QuickUpgradeButton");
  p.quickUpgradeButtonText = Find<UIText>(*root, bottom + "QuickUpgradeButton/QuickUpgradeButtonText");
  p.startGameButtonText = Find<UIText>(*root, bottom + "StartButton/StartGameButtonText");
  p.restoreButton = Find(*root, bottom + "RestoreButton");
  p.restoreButtonText = Find<UIText>(*root, bottom + "RestoreButton/RestoreButtonText");
  p.restoreHuaFeiTitleText = Find<UIText>(*root, bottom + "RestoreButton/RestoreHuaFeiTitleText");
  p.restoreCoinText = Find<UIText>(*root, bottom + "RestoreButton/RestoreCoinText");
  // The names must match the actions the layout's buttons send. Each handler keeps a plain pointer
  // to the component, so the component must stay at its address for as long as the buttons can
  // call it.
  BindActions(*root, {{"OnRefreshButtonClick", [q = &p](int) { q->OnRefreshButtonClick(); }},
                      {"OnAddFreeRefreshButtonClick", [q = &p](int) { q->OnAddFreeRefreshButtonClick(); }},
                      {"OnQuickUpgradeButtonClick", [q = &p](int) { q->OnQuickUpgradeButtonClick(); }},
                      {"OnRestoreButtonClick", [q = &p](int) { q->OnRestoreButtonClick(); }},
                      {"OnStartButtonClick", [q = &p](int) { q->OnStartButtonClick(); }}});
  // Hidden before the check below, so a layout that is rejected there does not stay on the screen.
  root->SetActive(false);
  // The other methods use these fields without null checks; this test is what allows them to. An
  // element added to the screen and used in the same way belongs in this list too.
  const bool complete = p.rootTransfrom && p.selectSkillTitleText && p.boxGridTransfrom && p.refreshButtonText &&
                        p.huaFeiTitleText && p.coinFlgGo && p.refreshSkillCostCoinText && p.freeFreshTitleText &&
                        p.freeRefreshValueText && p.addFreeRefreshButtonGo && p.adAddFreeRefreshCountText &&
                        p.addCountText && p.addFreeRefreshShuoMingText && p.tiShiFlg && p.quickUpgradeButton &&
                        p.quickUpgradeButtonText && p.startGameButtonText && p.restoreButton && p.restoreButtonText &&
                        p.restoreHuaFeiTitleText && p.restoreCoinText;
  if (!complete) {
    std::fprintf(stderr, "SelectSkillPanel: %s lacks an element the screen needs\n", kLayout);
    return nullptr;
  }
  return &p;
}

// [SECTION] Opening and closing

void SelectSkillPanel::ShowPanel() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  // A closing or opening animation may still be running, and two tasks writing the root's scale
  // would work against each other.
  if (animationTask_) engine().StopTask(animationTask_);
  animationTask_ = {};
  closing_ = false;
  videoPending_ = false;
  // Makes video answers from an earlier showing stale. Such an answer returns before it clears
  // videoPending_, which is why the flag is reset by hand above.
  ++showGeneration_;
  gameObject().SetActive(true);

  GameManager* gm = Gm();
  // The manager needs no check here: Battle() could not have returned a battle without it.
  const std::string caption = gm->gamePanel ? gm->gamePanel->RoundCaption() : RoundCaptionOf(*battle);
  selectSkillTitleText->text = Localization_Text::SelectSkillTitleText() + " " + caption;
  huaFeiTitleText->text = Localization_Text::HuaFeiTitleText();
  restoreHuaFeiTitleText->text = Localization_Text::HuaFeiTitleText();
  freeFreshTitleText->text = Localization_Text::FreeFreshTitleText();
  refreshButtonText->text = Localization_Text::RefreshButtonText();
  startGameButtonText->text = Localization_Text::StartMatchButtonText2();
  quickUpgradeButtonText->text = Localization_Text::QuickUpgradeButtonText();
  restoreButtonText->text = Localization_Text::RestoreButtonText();
  refreshSkillCostCoinText->text = std::to_string(GameDatas::RefreshCostCoin);

  // No list is passed, so this draws a random offer, except in a resumed trial that still holds
  // its saved one.
  RefreshSelectSkills(std::nullopt);
  RefreshFreeRefresh();
  RefreshRestoreCoin();

  // Quick upgrade and restore work on trial data only, so their buttons are hidden in other
  // battles.
  const bool trial = battle->zhanDouType == enZhanDouType::Trial;
  quickUpgradeButton->SetActive(trial);
  restoreButton->SetActive(trial);

  animationTask_ = engine().StartTask(owner(), ShowAnimationIe(true));
}

// Ends a showing at once, without animation; the closing animation also finishes by calling it.
// Raising the generation cuts off video answers still on their way, and the cards are destroyed
// because the next ShowPanel builds new ones.
void SelectSkillPanel::HidePanel() {
  if (animationTask_) engine().StopTask(animationTask_);
  animationTask_ = {};
  closing_ = false;
  ++showGeneration_;
  ClearEntries();
  gameObject().SetActive(false);
}

engine::Task SelectSkillPanel::ShowAnimationIe(bool isOpen) {
  engine::GameObject& root = rootTransfrom->gameObject();
  const float target = isOpen ? 1.0f : 0.0f;
  float scale = isOpen ? 0.0f : 1.0f;
  // Applied before the first wait, so an opening screen is not drawn for a frame at the scale it
  // had before.
  root.SetLocalScale({scale, scale});
  float since = 0;
  // The squared distance stops the loop once the scale is within 0.00001 of the target, whichever
  // side it comes from.
  while ((scale - target) * (scale - target) >= 1e-10f) {
    co_await engine::NextFrame();
    const float dt = engine().time().deltaTime;
    since += dt;
    GameManager* gm = Gm();
    // Without a manager the curve counts as 1 and the scale changes at a constant speed.
    const float curve = gm ? GameManager::EvaluateCurve(gm->animationCurve, since) : 1.0f;
    const float step = kOpenSpeed * dt * curve;
    // The clamp lets the scale land exactly on the target, which ends the loop. With a curve value
    // of 1 and frames of 0.016 s each step is 0.16: six steps reach 0.96 and the seventh is cut to
    // 1.
    scale = isOpen ? std::min(target, scale + step) : std::max(target, scale - step);
    root.SetLocalScale({scale, scale});
  }
  // Cleared before HidePanel is called, because HidePanel stops the task stored here and that
  // would be this very one while it is still running.
  animationTask_ = {};
  if (!isOpen) {
    HidePanel();
  } else if (ui_ && !selectSkillItemList.empty()) {
    // Keys and the pad start on the first offer once it can be reached; the frame shows at
    // once for a player on keys, not for one who taps.
    ui_->SetFocus(selectSkillItemList.front()->owner(), ui_->keysInUse());
  }
}

void SelectSkillPanel::ClearEntries() {
  // The objects themselves go at the end of the frame, but the list is emptied right away, so the
  // methods that walk it no longer meet the old cards.
  for (PreSelectSkillItem* item : selectSkillItemList) scene().Destroy(item->owner());
  selectSkillItemList.clear();
}

// [SECTION] The offer

void SelectSkillPanel::RefreshSelectSkills(std::optional<std::vector<int>> skillIdList) {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  ClearEntries();

  std::vector<int> ids;
  // Picks the source of the offer. A trial takes its saved offer first, then the list passed in
  // (what a quick upgrade left over), and otherwise a random one. Outside a trial the argument is
  // ignored and the offer is random.
  if (TrialZhanDouDatas* trial = Trial()) {
    if (trial->selectSkillIdList) {
      // A resumed run shows the offer it was saved with, once; it is already saved.
      ids = *trial->selectSkillIdList;
      trial->selectSkillIdList.reset();
    } else {
      ids = skillIdList ? std::move(*skillIdList) : GameCore::RandomSelectSkillIdList();
      trial->SaveTrialZhanDouDatas(ids);
    }
  } else {
    ids = GameCore::RandomSelectSkillIdList();
  }

  for (int id : ids) {
    const auto built = ui_->BuildTemplate(kLayout, "PreSelectSkillItem", boxGridTransfrom);
    engine::GameObject* o = scene().Get(built.root);
    if (!built || !o) {
      std::fprintf(stderr, "SelectSkillPanel: %s\n", built.error.c_str());
      // A card that can't be built is reported and left out; the rest of the offer is still shown.
      continue;
    }
    auto& item = o->AddComponent<PreSelectSkillItem>();
    item.panel_ = this;
    using namespace engine::ui;
    item.skillImage = Find<UIImage>(*o, "SkillImage");
    // SetData indexes this list with the numeric value of enSkillLimitType, so the order here has
    // to follow that enum.
    item.skillLimitFlgGoList = {Find(*o, "SkillLimitFlgs/Disable"), Find(*o, "SkillLimitFlgs/Free"),
                                Find(*o, "SkillLimitFlgs/ProbabilityDown"), Find(*o, "SkillLimitFlgs/ProbabilityUp")};
    item.skillName = Find<UIText>(*o, "SkillName");
    item.skillText = Find<UIText>(*o, "ScrollView/Content/SkillText");
    item.coinText = Find<UIText>(*o, "Price/CoinText");
    item.contentRectTransfrom = Find<RectTransform>(*o, "ScrollView/Content");
    BindActions(*o, {{"OnSkillButtonClick", [e = &item](int) { e->OnSkillButtonClick(); }}});
    selectSkillItemList.push_back(&item);
    // Comes last because it writes through the element pointers set above.
    item.SetData(id);
  }
}

// Lists the cards still on the screen in display order. Bought cards have left the list by then,
// so a saved offer does not bring them back.
std::vector<int> SelectSkillPanel::OfferedSkillIds() const {
  std::vector<int> ids;
  ids.reserve(selectSkillItemList.size());
  for (const PreSelectSkillItem* item : selectSkillItemList) ids.push_back(item->skillId);
  return ids;
}

void SelectSkillPanel::RefreshShowSkill() {
  if (!IsShowing()) return;
  // Filling each card again with its own id picks up a changed level: after a purchase, another
  // card of the same skill turns to the owned colour and the new level's text.
  for (PreSelectSkillItem* item : selectSkillItemList) item->SetData(item->skillId);
}

void SelectSkillPanel::SaveTrialOffer() {
  if (TrialZhanDouDatas* trial = Trial()) trial->SaveTrialZhanDouDatas(OfferedSkillIds());
}

void PreSelectSkillItem::SetData(int id) {
  skillId = id;
  skillImage->texture = "SkillImages/" + std::to_string(id);
  if (const auto limit = LevelLimitOf(id)) {
    // The limit's value is used as a position, so it is checked against the list's size and
    // against an element the layout lacks. In either case the card simply shows no flag.
    const auto index = static_cast<std::size_t>(*limit);
    if (index < skillLimitFlgGoList.size() && skillLimitFlgGoList[index]) {
      skillLimitFlgGoList[index]->SetActive(true);
      if (auto* text = engine::ui::Find<engine::ui::UIText>(*skillLimitFlgGoList[index], "Text"))
        text->text = Localization_Text::GetSkillLimitTypeText(*limit);
    }
    // Set before the price text is written below. DoSelectSkill reads the same flag, so the price
    // charged is the price shown.
    if (*limit == enSkillLimitType::Free) isFree = true;
  }

  const ZhanDouBaseDatas* battle = Battle();
  const auto data = GameDatas::gameSkillDatas.find(id);
  // An id without skill data gives an empty name and description instead of failing.
  const std::string name = data != GameDatas::gameSkillDatas.end() ? data->second.skillName : std::string();
  const std::string description = data != GameDatas::gameSkillDatas.end() ? data->second.skillString : std::string();
  // Stays 0 when there is no battle or the skill has no bonus entry, and the card then shows a
  // bonus of zero.
  double bonus = 0;
  if (battle)
    if (const auto b = battle->skillBonus.find(id); b != battle->skillBonus.end()) bonus = b->second;
  std::string text = description + "\r\n" + Localization_Text::SkillBonusButtonText2() + ": <color=#FFEA5E>" +
                     CommonDefine::NumberToString(CommonDefine::RoundHalfEven(bonus, 2)) + "</color>";

  // A skill the player does not own is described at level 1, the owned one at its current level.
  int level = 1;
  const SkillBase* owned = nullptr;
  if (battle)
    if (const auto s = battle->playerSkills.find(id); s != battle->playerSkills.end()) owned = &s->second;
  if (owned) {
    skillName->text = std::string(kOwnedColor) + name + "</color>";
    level = owned->skillLevel();
  } else {
    skillName->text = name;
  }
  text += "\r\n\r\n" + GameCore::GetSkillString(id, level);
  skillText->text = text;
  // A card is tapped to buy, not scrolled: it shows the lines that fit its box whole (the text
  // drops those that do not), never a line cut at the box's edge.
  if (const engine::ui::RectTransform* box = contentRectTransfrom->parentRect())
    contentRectTransfrom->sizeDelta.y = std::min(skillText->PreferredHeightAt(contentRectTransfrom->size().x), box->size().y);
  coinText->text = isFree ? "0" : std::to_string(GameDatas::SelectSkillCostCoin);
}

engine::Vec2 PreSelectSkillItem::SkillImageCanvasPosition() const {
  return FromCanvasCenter(skillImage->rectTransform().canvasRect());
}

// [SECTION] Buying

void PreSelectSkillItem::OnSkillButtonClick() {
  PlayButtonSound();
  if (!panel_) return;
  // The bought card leaves the grid at once and the next one moves up into its place: a
  // second tap of the same frame meant the card that was there, not the one now under it.
  const std::uint64_t frame = engine().time().frameCount;
  if (panel_->boughtByTapFrame_ == frame) return;
  // Only a completed purchase blocks the rest of the frame; a refused tap leaves the next one
  // free. The frame is kept on the panel and not on the card because the second tap reaches a
  // different card.
  if (panel_->DoSelectSkill(*this)) panel_->boughtByTapFrame_ = frame;
}

bool SelectSkillPanel::DoSelectSkill(PreSelectSkillItem& item) {
  ZhanDouBaseDatas* battle = Battle();
  // A second tap on an entry already bought (its object goes at the frame's end) buys nothing.
  const auto at = std::find(selectSkillItemList.begin(), selectSkillItemList.end(), &item);
  if (!battle || !Accepting() || at == selectSkillItemList.end()) return false;

  // Refused before the coins are looked at, so a disabled skill gets its own message even when the
  // player could not pay.
  if (LevelLimitOf(item.skillId) == enSkillLimitType::Disable) {
    Dialogs::ShowPrompt(Localization_Text::JiNengJinYongText(), true);
    return false;
  }
  const int price = item.isFree ? 0 : GameDatas::SelectSkillCostCoin;
  // Has to be settled before PlayerAddSkill, because the skill is handed over first and charged
  // afterwards.
  if (battle->playerCoin() < price) {
    Dialogs::ShowPrompt(Localization_Text::YinBiBuZuGouMaiJiNengText(), true);
    return false;
  }
  SkillBase* skill = GameCore::PlayerAddSkill(item.skillId);
  if (!skill) return false;  // refused with its own message; nothing is charged
  GameCore::ChangePlayerCoin(-price);

  // The start position comes from the card's image, so it is read while the card is still in the
  // grid.
  NewSkillMoveToPosition(*skill, item.SkillImageCanvasPosition());
  // Must run before the erase: it finds the neighbouring cards by looking up the leaving one in
  // the list.
  KeepFocusInOffer(&item);
  selectSkillItemList.erase(at);
  scene().Destroy(item.owner());
  RefreshShowSkill();
  // Saved after the erase so the bought card is no longer part of the saved offer. Outside a trial
  // this does nothing.
  SaveTrialOffer();
  return true;
}

void SelectSkillPanel::KeepFocusInOffer(PreSelectSkillItem* leaving) {
  // Focus resting on another element is left alone; only the leaving card would take it away.
  if (!ui_ || ui_->focused() != leaving->owner()) return;
  const auto at = std::find(selectSkillItemList.begin(), selectSkillItemList.end(), leaving);
  // Prefers the next card, then the previous one, then the refresh button, found as the parent of
  // its text. With cards A, B and C, buying B moves the focus to C, buying C moves it to B, and
  // buying the only card moves it to the button.
  PreSelectSkillItem* next = nullptr;
  if (at != selectSkillItemList.end() && std::next(at) != selectSkillItemList.end())
    next = *std::next(at);
  else if (at != selectSkillItemList.begin() && at != selectSkillItemList.end())
    next = *std::prev(at);
  // Carries over whether the frame was visible, so a player who taps does not suddenly see one.
  const bool visible = ui_->focusVisible();
  if (next)
    ui_->SetFocus(next->owner(), visible);
  else if (engine::GameObject* refresh = refreshButtonText ? scene().Get(refreshButtonText->gameObject().parent()) : nullptr)
    ui_->SetFocus(refresh->handle(), visible);
}

// [SECTION] The icon flight

void SelectSkillPanel::NewSkillMoveToPosition(SkillBase& skillBase, engine::Vec2 skillImageCanvasPosition) {
  GameManager* gm = Gm();
  if (!gm || !gm->gamePanel) return;  // no HUD, no slot to fill
  GamePanel& hud = *gm->gamePanel;
  // A skill that is already owned has its slot; it stays visible during the flight and takes the
  // new values on landing.
  PreEquipSkillItem* slot = SlotOf(hud, skillBase.skillId);
  if (!slot) {
    // A new skill: its slot waits hidden until the icon lands in it.
    slot = hud.CreateEquipSkill(skillBase);
    if (slot) slot->gameObject().SetActive(false);
  }
  const ZhanDouBaseDatas* battle = Battle();
  engine::Scene& sc = gm->scene();
  if (!gm->canvas || !gm->gameObject().activeInHierarchy()) {
    LandFlight(battle, &skillBase);  // nowhere to draw the flight: fill the slot at once
    return;
  }
  const engine::Vec2 start = skillImageCanvasPosition;
  engine::GameObject& icon = sc.Create("SkillMoveImage", gm->canvas->owner());
  // Anchored at the canvas centre, which matches the coordinates that FromCanvasCenter returns.
  engine::ui::EnsureRect(icon).SetPoint({0.5f, 0.5f}, {kFlightIconSize, kFlightIconSize}, start);
  auto& image = icon.AddComponent<engine::ui::UIImage>();
  image.texture = "SkillImages/" + std::to_string(skillBase.skillId);
  // Otherwise the flying icon would catch taps meant for the buttons beneath it.
  image.raycastTarget = false;
  // The last sibling is drawn on top, so the icon passes over the other elements of the canvas.
  engine::ui::SetAsLastSibling(icon);

  // The flight gets a handle and not a pointer, because the slot may be destroyed before the icon
  // arrives.
  const engine::Handle slotHandle = slot ? slot->owner() : engine::Handle{};
  const engine::ui::RectTransform* slotRect = slot ? engine::ui::RectOf(slot->gameObject()) : nullptr;
  // With no slot the target equals the start, so there is no distance to cover and the landing
  // follows at once.
  const engine::Vec2 target = slotRect ? FromCanvasCenter(slotRect->canvasRect()) : start;
  gm->engine().StartTask(gm->owner(), SkillMoveIe(gm, battle, &skillBase, icon.handle(), slotHandle, start, target));
}

// Gives one experience point to each skill below the maximum, and starts over whenever that point
// takes a skill to the maximum. If B and C are each one point short, B's point completes it, the
// nested call completes C, and the next one finds nothing left. Skills at the maximum are skipped,
// so the depth is bounded by the number of skills. AddOneExp must not add or remove skills, since
// the map is being walked at each depth.
void SelectSkillPanel::DoMaxSkillLevel() {
  ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  for (auto& [id, skill] : battle->playerSkills) {
    if (skill.skillLevel() > kLastLevelBelowMax) continue;
    skill.AddOneExp();
    if (skill.skillLevel() >= GameDatas::MaxSkillLevel) DoMaxSkillLevel();
  }
}

// [SECTION] Refreshing

void SelectSkillPanel::CountRefresh() {
  // Counts refreshes by the button and passes of the quick upgrade, but not the offer drawn when
  // the screen opens.
  if (ZhanDouBaseDatas* battle = Battle()) battle->AddRoundRefreshCount();
}

void SelectSkillPanel::OnRefreshButtonClick() {
  PlayButtonSound();
  ZhanDouBaseDatas* battle = Battle();
  if (!battle || !Accepting()) return;
  // Free refreshes go first. Using the last one takes the count from 1 to 0, and the redraw then
  // swaps the free label for the coin price.
  if (battle->freeRefreshCount() > 0) {
    battle->freeRefreshCount(battle->freeRefreshCount() - 1);
    RefreshFreeRefresh();
  } else if (battle->playerCoin() < GameDatas::RefreshCostCoin) {
    Dialogs::ShowPrompt(Localization_Text::YinBiBuZuShuaXinText(), true);
    return;
  } else {
    GameCore::ChangePlayerCoin(-GameDatas::RefreshCostCoin);
  }
  // Reached only when the refresh has been paid for, with a free one or with coins.
  RefreshSelectSkills(std::nullopt);
  CountRefresh();
}

void SelectSkillPanel::RefreshFreeRefresh() {
  const ZhanDouBaseDatas* battle = Battle();
  if (!battle) return;
  // Counts the videos already rewarded, not the refreshes they gave.
  const int videos = battle->addFreeRefreshCount;
  // Round ids start at zero, so this holds from the sixth round on.
  const bool roundFiveDone = battle->currentRoundId() >= 5;
  bool showButton = false, showExplanation = false;
  // Battles other than story levels get an explanation and no video button. In a level the button
  // shows before the first video and again after one video once five rounds are done. One video
  // before that shows the text about the second, and two videos show neither.
  if (battle->zhanDouType != enZhanDouType::GameLevel) {
    showExplanation = true;
    addFreeRefreshShuoMingText->text = Localization_Text::SaiChangMianFeiShuaXinCiShuText();
  } else if (videos == 0 || (videos == 1 && roundFiveDone)) {
    showButton = true;
  } else if (videos == 1) {
    showExplanation = true;
    addFreeRefreshShuoMingText->text = Localization_Text::DiErCiZengJianMianFeiShuaXinText();
  }
  addFreeRefreshButtonGo->SetActive(showButton);
  addFreeRefreshShuoMingText->gameObject().SetActive(showExplanation);
  adAddFreeRefreshCountText->text = "+" + std::to_string(GameDatas::AdAddFreeRefresh);
  // Measured after the text is set above, since the marker's place depends on its width. A text
  // 200 units wide puts the marker at x = -110, half the width plus 10 to the left.
  tiShiFlg->anchoredPosition.x = -0.5f * addFreeRefreshShuoMingText->PreferredWidth() - 10.0f;

  const int allowed = roundFiveDone ? 2 : 1;
  // Videos left out of those allowed: one video seen gives "0/1" in the early rounds and "1/2"
  // from the sixth on.
  addCountText->text = std::to_string(allowed - videos) + "/" + std::to_string(allowed);

  const bool noFree = battle->freeRefreshCount() <= 0;
  coinFlgGo->SetActive(noFree);
  freeFreshTitleText->gameObject().SetActive(!noFree);
  freeRefreshValueText->text =
      CommonDefine::ReplaceStar(Localization_Text::ShengYuMianFeiShuaXiText(), std::to_string(battle->freeRefreshCount()));
}

void SelectSkillPanel::OnAddFreeRefreshButtonClick() {
  PlayButtonSound();
  // The button shows only while a video may still pay; one video at a time.
  if (!Battle() || !Accepting() || !addFreeRefreshButtonGo->activeSelf() || videoPending_) return;
  // Stays set until an answer for this showing arrives or the screen is shown again.
  videoPending_ = true;
  // An answer may come back after the screen closed (or opened again for another round or
  // battle): it must not pay into a showing it does not belong to.
  const engine::Handle self = owner();
  const std::uint64_t generation = showGeneration_;
  engine::Scene* sc = &scene();
  // Returns the panel only if it still exists, is in the same showing, accepts input and has a
  // battle. It captures the handle and the scene instead of the panel, which may be destroyed
  // before the answer. Each callback has to begin with it, as it also clears the pending flag.
  auto live = [sc, self, generation]() -> SelectSkillPanel* {
    engine::GameObject* o = sc->Get(self);
    auto* p = o ? o->GetComponent<SelectSkillPanel>() : nullptr;
    if (!p || p->showGeneration_ != generation || !p->Accepting() || !Battle()) return nullptr;
    p->videoPending_ = false;
    return p;
  };
  InterfaceManager::ShowRewardVideoAd(
      [live] {
        SelectSkillPanel* p = live();
        if (!p) return;
        // Not null: live() has just checked that there is a battle.
        ZhanDouBaseDatas* battle = Battle();
        battle->freeRefreshCount(battle->freeRefreshCount() + GameDatas::AdAddFreeRefresh);
        // Only this callback counts a video, so one that was broken off or not available does not
        // use up a chance. Raised before the redraw, which decides from it whether the button
        // stays.
        battle->addFreeRefreshCount += 1;
        p->RefreshFreeRefresh();
        Dialogs::ShowPrompt(
            CommonDefine::ReplaceStar(Localization_Text::HuoDeMianFeiShuaXiTiShiText(), std::to_string(GameDatas::AdAddFreeRefresh)),
            false);
      },
      [live] {
        // Called for its effect as well as its test: it allows another video to be asked for.
        if (!live()) return;
        Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true);
      },
      [live] {
        if (!live()) return;
        Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr, true});
      });
}

// [SECTION] The trial's quick upgrade and restore

void SelectSkillPanel::OnQuickUpgradeButtonClick() {
  PlayButtonSound();
  if (!Trial() || !Accepting()) return;
  const engine::Handle self = owner();
  engine::Scene* sc = &scene();
  Dialogs::ShowSelect({Localization_Text::YiJianShengJiShuoMingText(),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [sc, self](int index) {
                         // Index 1 is the second button, the confirming one. The answer comes
                         // later, so the panel, its state and the trial are checked again;
                         // DoQuickUpgrade relies on this and uses Trial() without a check.
                         if (index != 1) return;
                         engine::GameObject* o = sc->Get(self);
                         if (auto* p = o ? o->GetComponent<SelectSkillPanel>() : nullptr; p && p->Accepting() && Trial())
                           p->DoQuickUpgrade();
                       },
                       true});
}

void SelectSkillPanel::DoQuickUpgrade() {
  TrialZhanDouDatas& battle = *Trial();
  // Works only on skills already owned, so it asks for a full set first.
  if (static_cast<int>(battle.playerSkills.size()) < GameCore::GetMaxSelectSkillCount()) {
    Dialogs::ShowPrompt(Localization_Text::QuickUpgradeJiNengMeiYouXuanManText(), true);
    return;
  }
  if (AllSkillsAtMaxLevel(battle)) {
    Dialogs::ShowPrompt(Localization_Text::QuickUpgradeSuoYouJiNengManJiText(), true);
    return;
  }

  // Empty until a refresh has been paid for. If the first payment already fails, it stays empty
  // and the cards on the screen are left as they are.
  std::optional<std::vector<int>> offer;
  bool success = false;
  // Each pass is one refresh followed by purchases, without building cards in between. It repeats
  // until the coins no longer suffice or all the skills are at the maximum.
  for (bool running = true; running;) {
    // Pay for the refresh, free ones first.
    if (battle.freeRefreshCount() >= 1) {
      battle.freeRefreshCount(battle.freeRefreshCount() - 1);
    } else if (battle.playerCoin() <= 1) {
      Dialogs::ShowPrompt(Localization_Text::YinBiBuZuShuaXinText(), true);
      break;
    } else {
      GameCore::ChangePlayerCoin(-GameDatas::RefreshCostCoin);
    }
    CountRefresh();
    offer = GameCore::RandomSelectSkillIdList();

    // Buy one experience point for every owned skill the offer holds (the trial has no free
    // entries, so each costs the usual price).
    for (auto& [id, skill] : battle.playerSkills) {
      const auto offered = std::find(offer->begin(), offer->end(), id);
      // The level is read afresh for each skill, because DoMaxSkillLevel further down may have
      // raised one that this walk has not reached yet.
      if (skill.skillLevel() > kLastLevelBelowMax || offered == offer->end()) continue;
      if (battle.playerCoin() <= 0) {
        Dialogs::ShowPrompt(Localization_Text::YinBiBuZuGouMaiJiNengText(), true);
        running = false;
        // Leaves only the inner loop; the cleared flag ends the outer one.
        break;
      }
      GameCore::ChangePlayerCoin(-GameDatas::SelectSkillCostCoin);
      skill.AddOneExp();
      // Bought entries leave the offer, so the screen later shows just the rest. An offer of 3, 7
      // and 9 with 3 and 9 bought leaves 7.
      offer->erase(offered);
      if (skill.skillLevel() >= GameDatas::MaxSkillLevel) DoMaxSkillLevel();
    }
    if (running && AllSkillsAtMaxLevel(battle)) {
      success = true;
      running = false;
    }
  }

  // Shows what remains of the last pass's offer, and since this is a trial also saves it.
  if (offer) RefreshSelectSkills(offer);
  RefreshFreeRefresh();
  // The slots jump to the new values: the bonus was already granted here, so no slot
  // animation may grant it again.
  if (GameManager* gm = Gm(); gm && gm->gamePanel)
    for (auto& [id, skill] : battle.playerSkills)
      if (PreEquipSkillItem* slot = SlotOf(*gm->gamePanel, id)) slot->SetData(skill);
  if (success) {
    Dialogs::ShowPrompt(Localization_Text::QuickUpgradeSuccessText(), false);
    PlaySound(enSoundType::KillBoss);
  }
}

void SelectSkillPanel::OnRestoreButtonClick() {
  PlayButtonSound();
  TrialZhanDouDatas* trial = Trial();
  if (!trial || !Accepting()) return;
  // Read once and handed on to DoRestore, so the player is charged the price the question named.
  const int price = trial->GetRestoreCostCoin();
  const engine::Handle self = owner();
  engine::Scene* sc = &scene();
  Dialogs::ShowSelect({CommonDefine::ReplaceStar(Localization_Text::RestoreTiShiText(), std::to_string(price)),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [sc, self, price](int index) {
                         if (index != 1) return;
                         engine::GameObject* o = sc->Get(self);
                         if (auto* p = o ? o->GetComponent<SelectSkillPanel>() : nullptr; p && p->Accepting() && Trial())
                           p->DoRestore(price);
                       },
                       true});
}

void SelectSkillPanel::DoRestore(int price) {
  // The caller has made sure that a trial is running.
  TrialZhanDouDatas& battle = *Trial();
  const std::int64_t hp = battle.currentPlayerHp();
  const std::int64_t maxHp = battle.maxPlayerHp;
  // Both refusals come before the charge, so neither full hit points nor a lack of coins costs
  // anything.
  if (hp >= maxHp) {
    Dialogs::ShowPrompt(Localization_Text::ManXueWuXuHuiFuText(), true);
    return;
  }
  if (battle.playerCoin() < price) {
    Dialogs::ShowPrompt(Localization_Text::YinBiBuZuRestoreText(), true);
    return;
  }
  GameCore::ChangePlayerCoin(-price);
  battle.restoreCount += 1;
  // The tenth is a single-precision product; the sum is exact (late-game hit points run into
  // the billions, where a float is off by a hundred).
  const auto tenth = static_cast<std::int64_t>(static_cast<float>(maxHp) * GameDatas::RestoreHpRate);
  // Capped at the maximum: 950 of 1000 plus 100 gives 1000 and not 1050.
  battle.currentPlayerHp(std::min(hp + tenth, maxHp));
  // Saved once the coins and hit points have their new values; the offer itself is unchanged.
  SaveTrialOffer();
  if (GameManager* gm = Gm(); gm && gm->gamePanel) gm->gamePanel->RefreshPlayerHp();
  Dialogs::ShowPrompt(Localization_Text::RestoreChengGongText(), false);
  PlaySound(enSoundType::HuiFu);
  RefreshRestoreCoin();
}

void SelectSkillPanel::RefreshRestoreCoin() {
  // Outside a trial the text keeps its old value, which is not seen because ShowPanel hides the
  // button.
  if (const TrialZhanDouDatas* trial = Trial()) restoreCoinText->text = std::to_string(trial->GetRestoreCostCoin());
}

// [SECTION] Start

void SelectSkillPanel::OnStartButtonClick() {
  PlayButtonSound();
  ZhanDouBaseDatas* battle = Battle();
  // Once pressed, the round has started: a second press while the screen shrinks starts nothing.
  if (!battle || !Accepting()) return;
  // A round can't be started without a skill; the screen stays open with a message.
  if (battle->playerSkills.empty()) {
    Dialogs::ShowPrompt(Localization_Text::ZhiShaoXuYaoXuanZheJiNengText(), true);
    return;
  }
  // Set before the round starts, so it already holds during DoRoundStart. HidePanel clears it
  // again.
  closing_ = true;
  Gm()->DoRoundStart();
  if (!IsShowing()) return;  // the round start hid the screen itself
  // The opening animation may not have finished, and it would go on enlarging the screen against
  // the closing one.
  if (animationTask_) engine().StopTask(animationTask_);
  // Once the scale reaches zero, this task calls HidePanel itself.
  animationTask_ = engine().StartTask(owner(), ShowAnimationIe(false));
}
