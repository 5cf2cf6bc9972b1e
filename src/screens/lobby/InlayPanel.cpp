/*
 * Lets the player put gems into the holes of one equipment piece and take them out again.
 * ShowPanel takes over a card and shrinks it into place, then RefreshPanel fills the holes;
 * pressing an empty hole flies the card aside and builds the picker, and a confirmed choice flies
 * it back. These animations share one task slot, so starting one stops the one before. Dialog
 * answers come later, so they find the screen again through its handle and check its state before
 * they change anything. The gem rules themselves are GameCore's; a change it accepts is then
 * passed on to the equipment screen.
 */
#include "screens/lobby/InlayPanel.h"

#include <cstdio>
#include <string>

#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/EquipmentNavigation.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/ForgeCards.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace {

constexpr const char* kLayout = "ui/lobby/inlay_panel.json";

// A level without an entry in the map counts as a stock of 0.
int Stock(int level) {
  const auto it = GameDatas::playerGems.find(level);
  return it == GameDatas::playerGems.end() ? 0 : it->second;
}

// The counts are tested, not just the map's size, because an entry with a count of 0 is no gem to
// inlay.
bool OwnsAnyGem() {
  for (const auto& [level, count] : GameDatas::playerGems)
    if (count > 0) return true;
  return false;
}

// Gives null once the object behind the handle is gone, which is why callbacks keep the scene and
// handle instead of a panel pointer.
InlayPanel* PanelAt(engine::Scene* scene, engine::Handle handle) {
  engine::GameObject* o = scene->Get(handle);
  return o ? o->GetComponent<InlayPanel>() : nullptr;
}

}  // namespace

// [SECTION] Picker entries

void PreSelectInlayGemItem::SetGemLevel(int hole, int level) {
  position = hole;
  gemLevel = level;
  gemImage->texture = "GemImages/" + std::to_string(level);
  gemLevelText->text = CommonDefine::ReplaceStar(Localization_Text::SelectGemLevelText(), std::to_string(level));
  const int stock = Stock(level);
  stockText->text = CommonDefine::ReplaceStar(Localization_Text::GemStockText(), stock > 0 ? "<color=#00bb00>" + std::to_string(stock) + "</color>"
                                                                             : std::string("<color=#CF1D1D>0</color>"));
}

void PreSelectInlayGemItem::OnGemButtonClick() {
  forge::PlayButtonSound();
  // An empty stock stops here with a prompt, so the confirm box opens only for a level the player
  // owns.
  if (Stock(gemLevel) <= 0) {
    Dialogs::ShowPrompt(Localization_Text::BaoShiMeiYouKuCunText(), true);
    return;
  }
  if (!panel) return;
  engine::Scene* s = &panel->scene();
  const engine::Handle handle = panel->owner();
  // Copies, because this entry is destroyed when the picker closes and the answer must not read
  // its fields.
  const int hole = position, level = gemLevel;
  Dialogs::ShowSelect({GameCore::GetGemString(level),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueRenXiangQianButtonText()},
                       [s, handle, hole, level](int index) {
                         // Button 0 cancels and button 1 confirms, in the order of the labels
                         // above.
                         if (index != 1) return;
                         if (InlayPanel* p = PanelAt(s, handle)) p->DoClickSelectInlayGemItem(hole, level);
                       },
                       true});
}

// [SECTION] The screen

InlayPanel* InlayPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "InlayPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<InlayPanel>();
  p.ui_ = &ui;
  p.window_ = Find(*root, "Window");
  auto* first = Find<RectTransform>(*root, "Window/EquipmentPosition");
  auto* second = Find<RectTransform>(*root, "Window/EquipmentPosition2");
  p.gemGridGo = Find(*root, "Window/GemGrid");
  p.selectGemGo = Find(*root, "Window/SelectGem");
  p.selectGemGridGo = Find(*root, "Window/SelectGem/Grid");
  p.selectInlayGemTitleText = Find<UIText>(*root, "Window/SelectInlayGemTitleText");
  bool complete = p.window_ && first && second && p.gemGridGo && p.selectGemGo && p.selectGemGridGo && p.selectInlayGemTitleText;
  for (int i = 0; i < kHoleCount; ++i) {
    engine::GameObject* hole = Find(*root, "Window/GemGrid/Hole" + std::to_string(i));
    // A hole that was not found is still pushed, so that an index in the list stays equal to the
    // hole's number; `complete` then rejects the screen.
    p.gemPositionList.push_back(hole);
    complete = complete && hole && Find(*hole, "XiaoHongDian");
  }
  BindActions(*root, {{"OnGemGridButtonClick", [q = &p](int hole) { q->OnGemGridButtonClick(hole); }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  if (!complete) {
    std::fprintf(stderr, "InlayPanel: %s lacks an element the screen needs\n", kLayout);
    // The rejected screen is destroyed before the opener below is installed, so no card can be
    // sent to it.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The two marks in the layout give the card's places: the first beside the holes, the second
  // beside the picker.
  p.equipmentPosition = first->anchoredPosition;
  p.equipmentPosition2 = second->anchoredPosition;
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The panel is looked up at each call, so an opener that outlives the screen does nothing.
  EquipmentNavigation::openInlay = [scene, handle](PreEquipmentItem* card) {
    if (InlayPanel* panel = PanelAt(scene, handle)) panel->ShowPanel(card);
  };
  return &p;
}

void InlayPanel::OnDestroy() { EquipmentNavigation::openInlay = nullptr; }

EquipmentPtr InlayPanel::Piece() const { return equipmentItem ? equipmentItem->equipment : nullptr; }

// Takes ownership of `card`: it is moved under this screen's window and destroyed in OnDisable. A
// null card or one without a piece is refused before anything changes, so the caller still owns it
// then.
void InlayPanel::ShowPanel(PreEquipmentItem* card) {
  if (!card || !card->equipment) return;
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  // The card is the screen's now: it goes with the screen when the screen hides.
  if (equipmentItem && equipmentItem != card) scene().Destroy(equipmentItem->owner());
  equipmentItem = card;
  // The parent is set before the position, since the anchored position is measured within the
  // parent.
  card->gameObject().SetParent(window_->handle());
  card->SetPreview(true);
  if (auto* rect = card->gameObject().GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition = equipmentPosition;
  selectInlayGemTitleText->text = Localization_Text::SelectInlayGemTitleText();
  picker_ = Picker::Closed;
  currentClickHoldId = -1;
  Restart(OpenIe());
}

// One animation at a time: the running one is stopped first, so that two tasks never move the same
// card or switch the same boxes against each other.
void InlayPanel::Restart(engine::Task task) {
  if (task_) engine().StopTask(task_);
  task_ = engine().StartTask(owner(), std::move(task));
}

// The holes stay hidden while the card shrinks, which also blocks hole presses, as
// OnGemGridButtonClick needs the grid active. The grid must be shown again before FocusHole, which
// skips a target that is not active.
engine::Task InlayPanel::OpenIe() {
  gemGridGo->SetActive(false);
  selectGemGo->SetActive(false);
  selectInlayGemTitleText->gameObject().SetActive(false);
  co_await forge::ShrinkIe(engine().time(), scene(), equipmentItem->owner(), kOpenShrinkFrom, kOpenShrinkSpeed);
  gemGridGo->SetActive(true);
  RefreshPanel();
  FocusHole(0);
}

// A number outside the holes, such as the -1 that stands for no chosen hole, leaves the focus
// where it is.
void InlayPanel::FocusHole(int hole) {
  if (!ui_ || hole < 0 || hole >= kHoleCount) return;
  engine::GameObject* target = gemPositionList[hole];
  // A filled hole's gem takes the presses; an empty hole its own button.
  for (PreGemItem* gem : gemItemList)
    if (gem->position == hole) target = &gem->gameObject();
  if (target && target->activeInHierarchy()) ui_->SetFocus(target->handle(), ui_->keysInUse());
}

// The list is emptied along with the objects, because FocusHole walks it and would otherwise
// follow pointers to destroyed gems.
void InlayPanel::DestroyGemItems() {
  for (PreGemItem* gem : gemItemList) scene().Destroy(gem->owner());
  gemItemList.clear();
}

void InlayPanel::DestroyPickerItems() {
  for (PreSelectInlayGemItem* item : selectInlayGemItemList) scene().Destroy(item->owner());
  selectInlayGemItemList.clear();
}

// Rebuilds the holes from the piece's own data, so it can be called after any change. Gem entries
// are destroyed and created anew, so pointers to them do not survive a call.
void InlayPanel::RefreshPanel() {
  const EquipmentPtr piece = Piece();
  if (!piece) return;
  equipmentItem->SetData(piece);
  equipmentItem->SetPreview(true);
  DestroyGemItems();
  // Only the piece's own holes: a save can name any hole number, and a gem in a hole the
  // piece lacks is not shown (the rules still give it back when the piece is retrieved).
  const int holes = GameCore::GetHoleCount(*piece);
  const bool anyGem = OwnsAnyGem();
  for (int i = 0; i < kHoleCount; ++i) {
    engine::GameObject* place = gemPositionList[i];
    place->SetActive(i < holes);
    const auto gem = piece->inlayGems.find(i);
    const bool filled = gem != piece->inlayGems.end();
    // For a piece with two holes and a gem in hole 0, only hole 1 gets the mark, and only if the
    // player owns a gem of some level; holes from 2 up are hidden altogether.
    engine::ui::Find(*place, "XiaoHongDian")->SetActive(i < holes && !filled && anyGem);
    // A filled hole is pressed through its gem; the socket under it leaves the keys' way.
    if (auto* button = place->GetComponent<engine::ui::UIButton>()) button->navigable = !filled;
    if (i >= holes || !filled || !ui_) continue;
    PreGemItem* item = PreGemItem::Create(*ui_, place->handle());
    if (!item) continue;
    if (auto* rect = item->gameObject().GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition = {};
    engine::Scene* s = &scene();
    const engine::Handle handle = owner();
    item->SetGemLevel(i, gem->second, [s, handle](int hole, int level) {
      if (InlayPanel* p = PanelAt(s, handle)) p->DoGemItemButtonClick(hole, level);
    });
    gemItemList.push_back(item);
  }
}

// The grid test is needed besides the picker state: ClosePicker sets Closed at once, while the
// grid stays hidden until the card has flown back. Filled holes are refused, as their gem entry
// handles the press.
void InlayPanel::OnGemGridButtonClick(int hole) {
  const EquipmentPtr piece = Piece();
  if (!piece || picker_ != Picker::Closed || !gemGridGo->activeSelf()) return;
  if (hole < 0 || hole >= GameCore::GetHoleCount(*piece) || piece->inlayGems.count(hole)) return;
  forge::PlayButtonSound();
  currentClickHoldId = hole;
  gemGridGo->SetActive(false);
  // Leaving Closed already here makes a second press fail the test above while the card is still
  // on its way.
  picker_ = Picker::Opening;
  Restart(OpenPickerIe());
}

// The entries are built only after the card has reached its second place. There is one for each
// level from 1 to MaxGenLevel, including levels out of stock, and all carry the hole chosen in
// currentClickHoldId.
engine::Task InlayPanel::OpenPickerIe() {
  co_await forge::MoveIe(engine().time(), scene(), equipmentItem->owner(), equipmentPosition2, kMoveSpeed);
  selectGemGo->SetActive(true);
  selectInlayGemTitleText->gameObject().SetActive(true);
  DestroyPickerItems();
  for (int level = 1; level <= GameDatas::MaxGenLevel && ui_; ++level) {
    const auto built = ui_->BuildTemplate(kLayout, "PreSelectInlayGemItem", selectGemGridGo->handle());
    engine::GameObject* o = scene().Get(built.root);
    if (!built || !o) {
      std::fprintf(stderr, "InlayPanel: %s\n", built.error.c_str());
      // Each level uses the same template, so the loop ends at the first failure; entries built
      // before it stay usable and the picker still opens.
      break;
    }
    auto& item = o->AddComponent<PreSelectInlayGemItem>();
    item.gemImage = engine::ui::Find<engine::ui::UIImage>(*o, "GemImage");
    item.gemLevelText = engine::ui::Find<engine::ui::UIText>(*o, "GemLevelText");
    item.stockText = engine::ui::Find<engine::ui::UIText>(*o, "StockText");
    item.panel = this;
    engine::ui::BindActions(*o, {{"OnGemButtonClick", [q = &item](int) { q->OnGemButtonClick(); }}});
    item.SetGemLevel(currentClickHoldId, level);
    selectInlayGemItemList.push_back(&item);
  }
  picker_ = Picker::Open;
  if (ui_ && !selectInlayGemItemList.empty())
    ui_->SetFocus(selectInlayGemItemList.front()->owner(), ui_->keysInUse());
}

// Used both for backing out and after a successful inlay. currentClickHoldId is kept, because
// ClosePickerIe needs it to return the focus to the hole the player came from.
void InlayPanel::ClosePicker() {
  DestroyPickerItems();
  selectGemGo->SetActive(false);
  selectInlayGemTitleText->gameObject().SetActive(false);
  picker_ = Picker::Closed;
  Restart(ClosePickerIe());
}

engine::Task InlayPanel::ClosePickerIe() {
  co_await forge::MoveIe(engine().time(), scene(), equipmentItem->owner(), equipmentPosition, kMoveSpeed);
  gemGridGo->SetActive(true);
  // The holes are redrawn only now, so a gem inlaid from the picker appears once the card is back.
  RefreshPanel();
  FocusHole(currentClickHoldId);
}

// Pressing an inlaid gem offers to take it out; index 1 is the confirming button.
void InlayPanel::DoGemItemButtonClick(int holeId, int gemLevel) {
  forge::PlayButtonSound();
  if (!Piece()) return;
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({GameCore::GetGemString(gemLevel),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QuXiaBaoShiButtonText()},
                       [s, handle, holeId](int index) {
                         if (index != 1) return;
                         InlayPanel* p = PanelAt(s, handle);
                         // The screen may have been hidden while the box was open, and then it
                         // holds no piece.
                         if (!p || !p->IsShowing() || !p->Piece()) return;
                         if (!GameCore::DoQuChuGem(p->Piece(), holeId)) return;
                         forge::RefreshEquipmentScreen({.equipments = true, .gems = true});
                         p->RefreshPanel();
                         // The rebuild has destroyed the pressed gem's entry, so the focus goes to
                         // the hole's own button.
                         p->FocusHole(holeId);
                         Dialogs::ShowPrompt(Localization_Text::QuChuBaoShiChengGongText(), false);
                       },
                       true});
}

// Reached from the confirm box, so the screen and piece are tested again. If DoInlayGem refuses,
// the picker stays open and nothing is refreshed or announced.
void InlayPanel::DoClickSelectInlayGemItem(int holeId, int gemLevel) {
  if (!IsShowing() || !Piece()) return;
  if (!GameCore::DoInlayGem(Piece(), holeId, gemLevel)) return;
  ClosePicker();
  forge::RefreshEquipmentScreen({.equipments = true, .gems = true});
  forge::PlaySuccessSound();
  Dialogs::ShowPrompt(Localization_Text::BaoShiXiangQianChengGongText(), false);
}

// Close and Back go one level at a time: with the picker open they return to the holes, otherwise
// they hide the screen.
void InlayPanel::OnCloseButtonClick() {
  if (IsPickerOpen()) {
    forge::PlayButtonSound();
    ClosePicker();
    return;
  }
  HidePanel();
}

void InlayPanel::HidePanel() { gameObject().SetActive(false); }

// Cleans up however the screen was hidden. The card goes too, so each opening needs a new one, and
// the picker state returns to Closed.
void InlayPanel::OnDisable() {
  DestroyGemItems();
  DestroyPickerItems();
  if (equipmentItem) scene().Destroy(equipmentItem->owner());
  equipmentItem = nullptr;
  picker_ = Picker::Closed;
  currentClickHoldId = -1;
  task_ = {};
}
