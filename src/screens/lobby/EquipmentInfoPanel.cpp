/*
 * Shows one piece of equipment as a card that flies from a given point to its resting place, then
 * offers what can be done with it. ShowPanel builds the card and starts MoveIe; the buttons appear
 * when the flight ends, except in the read-only form. The button handlers take the piece from the
 * card and either let GameCore apply the change or pass it to another screen through
 * EquipmentNavigation. Hiding the window leads to OnDisable, which destroys the card, so handlers
 * must read what they need from equipmentItem before they hide.
 */
#include "screens/lobby/EquipmentInfoPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GameOverPanel.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace {

constexpr const char* kLayout = "ui/lobby/equipment_info_panel.json";
// Where the card rests, from the window's middle: above the buttons, or in the middle itself
// in the read-only form.
constexpr engine::Vec2 kRestingPlace{0, -300};
constexpr engine::Vec2 kRestingPlaceGamePanel{0, 0};
// The level at which recharging stops: a piece at 4 still gets the question box, a piece at 5 gets
// the prompt that refuses.
constexpr int kMaxRechargeLevel = 5;

// Null when there is no game manager or equipment screen, or when that screen is hidden. Callers
// then skip their redraw.
EquipmentPanel* Screen() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm && gm->equipmentPanel && gm->equipmentPanel->IsShowing() ? gm->equipmentPanel : nullptr;
}

}  // namespace

EquipmentInfoPanel* EquipmentInfoPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "EquipmentInfoPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<EquipmentInfoPanel>();
  p.ui_ = &ui;
  p.equipmentPosition = Find(*root, "EquipmentPosition");
  p.buttonsGridGo = Find(*root, "Buttons");
  p.equipButtonGo = Find(*root, "Buttons/EquipButton");
  p.takeOffButtonGo = Find(*root, "Buttons/TakeOffButton");
  p.enhanceButtonGo = Find(*root, "Buttons/EnhanceButton");
  p.enhanceXiaoHongDianGo = Find(*root, "Buttons/EnhanceButton/XiaoHongDian");
  p.equipXiaoHongDianGo = Find(*root, "Buttons/EquipButton/XiaoHongDian");
  p.inlayXiaoHongDianGo = Find(*root, "Buttons/InlayButton/XiaoHongDian");
  BindActions(*root, {{"OnEquipButton", [q = &p](int) { q->OnEquipButton(); }},
                      {"OnTakeOffButton", [q = &p](int) { q->OnTakeOffButton(); }},
                      {"OnEnhanceButton", [q = &p](int) { q->OnEnhanceButton(); }},
                      {"OnRecastButtonClick", [q = &p](int) { q->OnRecastButtonClick(); }},
                      {"OnInlayButtonClick", [q = &p](int) { q->OnInlayButtonClick(); }},
                      {"OnRechargeButtonClick", [q = &p](int) { q->OnRechargeButtonClick(); }},
                      {"OnRetrieveButtonClick", [q = &p](int) { q->OnRetrieveButtonClick(); }},
                      {"OnBackgroundClick", [q = &p](int) { q->HidePanel(); }}});
  // Escape and pad B close the window as a tap beside it does, without a sound.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->HidePanel(); };
  root->SetActive(false);
  // ShowPanel, MoveIe and the refresh methods use objects from this list without testing them, so
  // a layout that lacks one is refused here. The captions are left out of the check because
  // ShowPanel skips a caption it cannot find.
  const bool complete = p.equipmentPosition && p.buttonsGridGo && p.equipButtonGo && p.takeOffButtonGo &&
                        p.enhanceButtonGo && p.enhanceXiaoHongDianGo && p.equipXiaoHongDianGo && p.inlayXiaoHongDianGo;
  if (!complete) {
    std::fprintf(stderr, "EquipmentInfoPanel: %s lacks an element the window needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The game-over screen's new pieces open here, read-only, in the middle.
  GameOverPanel::showEquipmentInfoHook = [scene, handle](const EquipmentPtr& equipment) {
    engine::GameObject* o = scene->Get(handle);
    auto* panel = o ? o->GetComponent<EquipmentInfoPanel>() : nullptr;
    if (!panel) return;
    // The start point is the centre of the window itself: a rect at (0, 0) of 1080 by 1920 gives
    // (540, 960). Without a RectTransform the start falls back to (0, 0).
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const engine::RectF r = rt ? rt->canvasRect() : engine::RectF{};
    panel->ShowPanel(equipment, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, true);
  };
  return &p;
}

void EquipmentInfoPanel::OnDestroy() { GameOverPanel::showEquipmentInfoHook = nullptr; }

// Can be called while the window is already open, in which case the old card and its flight are
// replaced. `from` is a point on the canvas, not an offset inside the window.
void EquipmentInfoPanel::ShowPanel(const EquipmentPtr& equipment, engine::Vec2 from, bool gamePanel) {
  using engine::ui::Find;
  using engine::ui::UIText;
  if (!equipment || !ui_) return;
  isGamePanel = gamePanel;
  gameObject().SetActive(true);
  // Over the result screen, which puts itself over everything when it opens.
  engine::ui::SetAsLastSibling(gameObject());
  // The buttons stay hidden during the flight. MoveIe shows them on arrival, and in the read-only
  // form it leaves them hidden.
  buttonsGridGo->SetActive(false);
  arrived_ = false;
  auto caption = [this](const std::string& path, const std::string& text) {
    if (auto* t = Find<UIText>(gameObject(), path)) t->text = text;
  };
  caption("Buttons/EnhanceButton/Text", Localization_Text::EnhanceButtonText());
  caption("Buttons/RecastButton/Text", Localization_Text::RecastButtonText());
  caption("Buttons/InlayButton/Text", Localization_Text::InlayButtonText());
  caption("Buttons/RechargeButton/Text", Localization_Text::ChargeButtonText());
  caption("Buttons/EquipButton/Text", Localization_Text::EquipButtonText());
  caption("Buttons/TakeOffButton/Text", Localization_Text::TakeOffButtonText());
  caption("Buttons/RetrieveButton/Text", Localization_Text::RetrieveButtonText());
  caption("TapToCloseText", Localization_Text::DianJiKongBaiGuanBiText());

  // An open window that gets another piece has not gone through OnDisable, so the previous card
  // has to be removed here.
  DestroyCard();
  equipmentItem = PreEquipmentItem::Create(*ui_, equipmentPosition->handle());
  if (!equipmentItem) return;
  // The window's card is a picture of the piece: a tap on it does nothing, its lock still works.
  equipmentItem->onTap = [] {};
  equipmentItem->onLockChanged = [] {
    if (EquipmentPanel* screen = Screen()) screen->RefreshEquipments();
  };
  equipmentItem->SetData(equipment);
  // Comes after SetData, as it does in the answer to the recharge box, so that the card's mark
  // ends up off whatever SetData did to it.
  equipmentItem->xiaoHongDianGo->SetActive(false);
  // A read-only piece (a reward shown by the game-over screen) offers no lock either.
  if (isGamePanel) equipmentItem->SetPreview(true);
  equipmentItem->gameObject().SetLocalScale({kCardScale, kCardScale});
  auto* rt = equipmentItem->gameObject().GetComponent<engine::ui::RectTransform>();
  const auto* parent = equipmentPosition->GetComponent<engine::ui::RectTransform>();
  if (rt && parent) {
    const engine::RectF r = parent->canvasRect();
    // Turns the canvas point into an offset from the parent's centre. With a parent rect at (100,
    // 400) of 200 by 200 the centre is (200, 500), so a `from` of (350, 700) becomes (150, 200).
    rt->anchoredPosition = {from.x - (r.x + r.w * 0.5f), from.y - (r.y + r.h * 0.5f)};
  }
  // Two flights must not run at once: the older one would end by clearing moveTask_ and showing
  // the buttons while the new card is still on its way.
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = engine().StartTask(owner(), MoveIe(isGamePanel ? kRestingPlaceGamePanel : kRestingPlace));
}

// The speed comes from the distance, so a flight lasts about kFlightSeconds from near or far. From
// (300, 100) to (0, -300) the distance is 500; once 250 are travelled, t is 0.5 and the card is at
// (150, -100).
engine::Task EquipmentInfoPanel::MoveIe(engine::Vec2 target) {
  auto* rt = equipmentItem ? equipmentItem->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rt) {
    const engine::Vec2 start = rt->anchoredPosition;
    const float dx = target.x - start.x, dy = target.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float speed = distance / kFlightSeconds;
    const engine::Time& time = engine().time();
    float travelled = 0;
    // Unscaled time keeps the card moving when game time is slowed or stopped. The cap by std::min
    // stops a long frame from carrying it past the target. At distance zero the loop is skipped
    // and the card arrives without waiting for a frame.
    while (travelled < distance) {
      co_await engine::NextFrame();
      travelled = std::min(distance, travelled + speed * time.unscaledDeltaTime);
      const float t = distance > 0 ? travelled / distance : 1;
      rt->anchoredPosition = {start.x + dx * t, start.y + dy * t};
    }
    rt->anchoredPosition = target;
  }
  moveTask_ = {};
  arrived_ = true;
  if (!isGamePanel) {
    buttonsGridGo->SetActive(true);
    RefreshButtons();
    if (ui_) {
      // Focus goes to whichever of the two buttons RefreshButtons has just left visible.
      engine::GameObject* first = equipmentItem && equipmentItem->equipment && equipmentItem->equipment->isEquip
                                      ? takeOffButtonGo
                                      : equipButtonGo;
      ui_->SetFocus(first->handle(), ui_->keysInUse());
    }
  }
}

void EquipmentInfoPanel::RefreshButtons() {
  const bool worn = equipmentItem && equipmentItem->equipment && equipmentItem->equipment->isEquip;
  equipButtonGo->SetActive(!worn);
  takeOffButtonGo->SetActive(worn);
  RefreshXiaoHongDian();
}

void EquipmentInfoPanel::RefreshXiaoHongDian() {
  const EquipmentPtr e = equipmentItem ? equipmentItem->equipment : nullptr;
  if (!e) return;
  // Looks for another worn piece of the same type. The Equip mark is lit only when there is none,
  // so an unworn piece whose type is already worn gets no mark, even if it is the better one.
  bool typeWorn = false;
  for (const EquipmentPtr& other : GameDatas::playerEquipmentList)
    typeWorn = typeWorn || (other && other != e && other->isEquip && other->GetEquipmentType() == e->GetEquipmentType());
  // The Enhance mark needs a worn piece below the top level and enough souls; owning exactly the
  // price, say 80 of 80, counts as enough.
  enhanceXiaoHongDianGo->SetActive(e->isEquip && e->enhanceLevel() < GameDatas::MaxEnhanceLevel &&
                                   GameDatas::roleEnCryptData.equipmentSoul() >= e->GetEnhanceCostEquipmentSoul());
  equipXiaoHongDianGo->SetActive(!e->isEquip && !typeWorn);
  inlayXiaoHongDianGo->SetActive(e->isEquip && GameCore::CanInlayMore(*e));
}

// The equipment list and skill bonus are redrawn for each action, and the flags add the rest:
// equipping and taking off pass neither, recharging passes `soul`, dismantling passes both.
void EquipmentInfoPanel::RefreshLists(bool gems, bool soul) {
  EquipmentPanel* screen = Screen();
  if (!screen) return;
  screen->RefreshEquipments();
  screen->RefreshSkillBonus();
  if (gems) screen->RefreshGems();
  if (soul) screen->RefreshEquipmentSoul();
}

void EquipmentInfoPanel::OnEquipButton() {
  SoundController::Play(enSoundType::ButtonSound);
  // When the rule refuses, the window stays open with its card as it was. After a success the
  // lists are redrawn before the window closes.
  if (!equipmentItem || !GameCore::DoEquipEquipment(equipmentItem->equipment)) return;
  RefreshLists(false, false);
  HidePanel();
  Dialogs::ShowPrompt(Localization_Text::PeiDaiChengGongTiShiText(), false);
}

void EquipmentInfoPanel::OnTakeOffButton() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem || !GameCore::DoTakeOffEquipment(equipmentItem->equipment)) return;
  RefreshLists(false, false);
  HidePanel();
  Dialogs::ShowPrompt(Localization_Text::XieZaiChengGongTiShiText(), false);
}

void EquipmentInfoPanel::OnEnhanceButton() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem || !EquipmentNavigation::openEnhance) return;
  // The piece is copied out before hiding, because hiding destroys the card and sets equipmentItem
  // to null. The recast handler does the same.
  const EquipmentPtr e = equipmentItem->equipment;
  HidePanel();
  EquipmentNavigation::openEnhance(e);
}

void EquipmentInfoPanel::OnRecastButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem) return;
  // Quality is tested before the navigation function, so a PuTong piece gets its prompt even when
  // no recast screen is installed.
  if (equipmentItem->equipment->GetEquipmentQuality() == enEquipmentQuality::PuTong) {
    Dialogs::ShowPrompt(Localization_Text::WuFuJiaKeChongZhuTiShiText(), true);
    return;
  }
  if (!EquipmentNavigation::openRecast) return;
  const EquipmentPtr e = equipmentItem->equipment;
  HidePanel();
  EquipmentNavigation::openRecast(e);
}

void EquipmentInfoPanel::OnInlayButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem) return;
  if (equipmentItem->equipment->GetEquipmentQuality() == enEquipmentQuality::PuTong) {
    Dialogs::ShowPrompt(Localization_Text::PuTongZhuangBeiWuFaXiangQianText(), true);
    return;
  }
  if (!EquipmentNavigation::openInlay) return;
  // The inlay screen takes the card over: the window forgets it before hiding, so hiding does
  // not destroy it.
  PreEquipmentItem* card = equipmentItem;
  equipmentItem = nullptr;
  // MoveIe holds the card's transform, so a flight still under way would go on moving the card
  // after the inlay screen has it, and would then show this window's buttons.
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = {};
  // The handlers set in ShowPanel come off before the card is handed over, so that taps and lock
  // changes there no longer run this window's functions.
  card->onTap = nullptr;
  card->onLockChanged = nullptr;
  EquipmentNavigation::openInlay(card);
  HidePanel();
}

void EquipmentInfoPanel::OnRechargeButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem) return;
  const EquipmentPtr e = equipmentItem->equipment;
  if (e->rechargeLevel() >= kMaxRechargeLevel) {
    Dialogs::ShowPrompt(Localization_Text::ZuiDaChongNengDengJiText(), true);
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The answer may come after this window has closed or turned to another piece. The function
  // therefore looks the window up again by handle and holds its own EquipmentPtr to the piece that
  // was asked about.
  Dialogs::ShowSelect({CommonDefine::ReplaceStar(Localization_Text::RechargeTiShiText(),
                                   CommonDefine::NumberToString(static_cast<long long>(e->GetRechargeSoul()))),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [s, handle, e](int index) {
                         // Index 1 is the second caption, QueDing; another answer changes nothing.
                         // DoRecharge may still refuse, and then nothing is redrawn.
                         if (index != 1 || !GameCore::DoRecharge(e)) return;
                         engine::GameObject* o = s->Get(handle);
                         auto* p = o ? o->GetComponent<EquipmentInfoPanel>() : nullptr;
                         // The card is redrawn only if the window still shows this same piece. The
                         // lists are refreshed even when the window has closed, since the souls
                         // were spent all the same.
                         if (p && p->IsShowing() && p->equipmentItem && p->equipmentItem->equipment == e) {
                           p->equipmentItem->SetData(e);
                           p->equipmentItem->xiaoHongDianGo->SetActive(false);
                           p->RefreshXiaoHongDian();
                         }
                         if (p) p->RefreshLists(false, true);
                         Dialogs::ShowPrompt(Localization_Text::ChongNengChengGongText(), false);
                         SoundController::Play(enSoundType::EnhanceSuccess);
                       },
                       true});
}

void EquipmentInfoPanel::OnRetrieveButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (!equipmentItem) return;
  const EquipmentPtr e = equipmentItem->equipment;
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The amount in the question is read when the box opens, while the worn and locked checks wait
  // for the answer.
  Dialogs::Select box{
      CommonDefine::ReplaceStar(Localization_Text::ZhuangBeiFenJiTiShiText(),
                  CommonDefine::NumberToString(static_cast<long long>(e->GetRetrieveEquipmentSoul()))),
      {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
      [s, handle, e](int index) {
        if (index != 1) return;
        // Asked after the box, from the piece as it is now.
        if (e->isEquip) {
          Dialogs::ShowPrompt(Localization_Text::FenJiePeiDaiZhuangBeiText(), true);
          return;
        }
        if (e->isLock) {
          Dialogs::ShowPrompt(Localization_Text::FenJieSuoDingText(), true);
          return;
        }
        if (!GameCore::DoRetrieveEquipment(e)) return;
        engine::GameObject* o = s->Get(handle);
        if (auto* p = o ? o->GetComponent<EquipmentInfoPanel>() : nullptr) {
          // The piece shown here has been dismantled, so the window closes as well. Its card goes
          // with it through OnDisable.
          p->RefreshLists(true, true);
          p->HidePanel();
        }
        Dialogs::ShowPrompt(Localization_Text::FenJieZhuangBeiChengGongText(), false);
      },
      true};
  // Dismantling cannot be undone: the keys start on Cancel.
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

void EquipmentInfoPanel::OnBackButtonClick() { HidePanel(); }

// Every way of closing comes through here, and the cleanup is left to OnDisable, so hiding the
// object by other means cleans up too.
void EquipmentInfoPanel::HidePanel() { gameObject().SetActive(false); }

void EquipmentInfoPanel::DestroyCard() {
  if (equipmentItem) scene().Destroy(equipmentItem->owner());
  equipmentItem = nullptr;
}

// Forgetting the task id keeps the next ShowPanel from trying to stop a flight of an earlier
// showing. After a handover to the inlay screen equipmentItem is already null, and DestroyCard
// then leaves the card alone.
void EquipmentInfoPanel::OnDisable() {
  moveTask_ = {};
  DestroyCard();
}
