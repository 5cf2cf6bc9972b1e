/*
 * Runs the recast screen of one equipment piece, from opening it to keeping or dropping the new
 * bonuses. ShowPanel draws the piece through InitCardIe; a recast stores its roll in
 * newExtraBonusList, and ResultCardIe then shows the old and the new version. That optional
 * decides what the screen may do: while it holds a roll, recasting again or closing asks first,
 * and covering hands it to the rules and returns to the first view. Card animations share
 * cardTask_ and the video wait uses countdownTask_, so a restart stops the earlier run.
 */
#include "screens/lobby/RecastPanel.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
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
#include "screens/lobby/ForgeCards.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace {

constexpr const char* kLayout = "ui/lobby/recast_panel.json";

}  // namespace

RecastPanel* RecastPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "RecastPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  // The component goes on the layout's root, so hiding or destroying the root hides or destroys
  // the screen with it.
  auto& p = root->AddComponent<RecastPanel>();
  p.ui_ = &ui;
  p.window_ = Find(*root, "Window");
  auto* init = Find<RectTransform>(*root, "Window/InitPosition");
  auto* current = Find<RectTransform>(*root, "Window/CurrentPosition");
  auto* next = Find<RectTransform>(*root, "Window/NextPosition");
  p.costEquipmentSoulValueText = Find<UIText>(*root, "Window/Price/CostSoulRoot/CostValueText");
  p.coverButtonGo = Find(*root, "Window/Buttons/CoverButton");
  p.costSoulRootGo = Find(*root, "Window/Price/CostSoulRoot");
  p.freeRecastText = Find<UIText>(*root, "Window/FreeRow/FreeRecastText");
  p.freeRecastTitleText = Find<UIText>(*root, "Window/Price/FreeRecastTitleText");
  p.adAddText = Find<UIText>(*root, "Window/FreeRow/AddFreeRecastButton/AdAddText");
  p.addFreeRecastButton = Find(*root, "Window/FreeRow/AddFreeRecastButton");
  p.addFreeRecastTimeText = Find<UIText>(*root, "Window/FreeRow/AddFreeRecastTimeText");
  p.arrowGo = Find(*root, "Window/Arrow");
  // The close button goes through OnBackButtonClick, the same path as the panel's own back action,
  // so neither can drop a pending roll without asking.
  BindActions(*root, {{"OnRecastButtonClick", [q = &p](int) { q->OnRecastButtonClick(); }},
                      {"OnCoverButtonClick", [q = &p](int) { q->OnCoverButtonClick(); }},
                      {"OnAddFreeRecastButtonClick", [q = &p](int) { q->OnAddFreeRecastButtonClick(); }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnBackButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnBackButtonClick(); };
  root->SetActive(false);
  // The later methods use these pointers without testing them, so one missing element fails the
  // whole build. The two button captions are not kept as fields, but ShowPanel finds them again by
  // path and relies on them too.
  const bool complete = p.window_ && init && current && next && p.costEquipmentSoulValueText && p.coverButtonGo &&
                        p.costSoulRootGo && p.freeRecastText && p.freeRecastTitleText && p.adAddText &&
                        p.addFreeRecastButton && p.addFreeRecastTimeText && p.arrowGo &&
                        Find<UIText>(*root, "Window/Buttons/RecastButton/Text") && Find<UIText>(*root, "Window/Buttons/CoverButton/Text");
  if (!complete) {
    std::fprintf(stderr, "RecastPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The three marker elements only supply coordinates: the cards are created at these positions,
  // so moving a marker in the layout moves the card.
  p.initPosition = init->anchoredPosition;
  p.currentPosition = current->anchoredPosition;
  p.nextPosition = next->anchoredPosition;
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The hooks below can be called at any later time, so they hold the scene and a handle and look
  // the panel up on each call. A destroyed panel gives null and the call does nothing.
  auto self = [scene, handle]() -> RecastPanel* {
    engine::GameObject* o = scene->Get(handle);
    return o ? o->GetComponent<RecastPanel>() : nullptr;
  };
  EquipmentNavigation::openRecast = [self](const EquipmentPtr& piece) {
    if (RecastPanel* panel = self()) panel->ShowPanel(piece);
  };
  GameCoreEquipment::onFreeRecastChanged = [self] {
    // A hidden panel skips the refresh, which would otherwise start a countdown nobody sees;
    // ShowPanel refreshes the text when it opens.
    if (RecastPanel* panel = self(); panel && panel->IsShowing()) panel->RefreshFreeRecastText();
  };
  return &p;
}

// Both hooks are static and outlive this component, so they are emptied when it goes.
void RecastPanel::OnDestroy() {
  EquipmentNavigation::openRecast = nullptr;
  GameCoreEquipment::onFreeRecastChanged = nullptr;
}

// Opens the screen for a piece, or does nothing for null. Showing another piece while a roll is
// pending drops that roll, because InitCardIe clears it.
void RecastPanel::ShowPanel(const EquipmentPtr& piece) {
  using namespace engine::ui;
  if (!piece) return;
  equipment = piece;
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  Find<UIText>(gameObject(), "Window/Buttons/RecastButton/Text")->text = Localization_Text::RecastButtonText();
  Find<UIText>(gameObject(), "Window/Buttons/CoverButton/Text")->text = Localization_Text::FuGaiButtonText();
  freeRecastTitleText->text = Localization_Text::FreeRecastText();
  adAddText->text = "+" + std::to_string(GameDatas::AdAddFreeRecast);
  RestartCards(InitCardIe());
  costEquipmentSoulValueText->text =
      CommonDefine::NumberToString(static_cast<long long>(equipment->GetRecastCostEquipmentSoul()));
  RefreshFreeRecastText();
  if (ui_)
    if (engine::GameObject* b = Find(gameObject(), "Window/Buttons/RecastButton")) ui_->SetFocus(b->handle(), ui_->keysInUse());
}

// Replaces the running card animation. Both card coroutines fill equipmentItemList across several
// frames, so two running at once would mix their cards.
void RecastPanel::RestartCards(engine::Task task) {
  if (cardTask_) engine().StopTask(cardTask_);
  cardTask_ = engine().StartTask(owner(), std::move(task));
}

// Cards are separate objects under the window, so clearing the list alone would leave them on
// screen.
void RecastPanel::DestroyCards() {
  for (PreEquipmentItem* card : equipmentItemList) scene().Destroy(card->owner());
  equipmentItemList.clear();
}

// Returns the screen to its first view: no roll, no arrow, no cover button, one card at the
// initial position. It serves both a fresh opening and the moment after a cover, when the card is
// rebuilt from the changed piece.
engine::Task RecastPanel::InitCardIe() {
  coverButtonGo->SetActive(false);
  arrowGo->SetActive(false);
  newExtraBonusList.reset();
  DestroyCards();
  if (!ui_) co_return;
  PreEquipmentItem* card = forge::CreateCard(*ui_, window_->handle(), equipment, initPosition);
  if (!card) co_return;
  equipmentItemList.push_back(card);
  co_await forge::ShrinkIe(engine().time(), scene(), card->owner(), kInitShrinkFrom, kInitShrinkSpeed);
}

// Shows the outcome in two stages: the piece as it is shrinks into place at the current position,
// then the rolled version appears on top of it and flies to the next position.
engine::Task RecastPanel::ResultCardIe() {
  DestroyCards();
  if (!ui_ || !newExtraBonusList) co_return;
  arrowGo->SetActive(true);
  PreEquipmentItem* current = forge::CreateCard(*ui_, window_->handle(), equipment, currentPosition);
  if (!current) co_return;
  equipmentItemList.push_back(current);
  co_await forge::ShrinkIe(engine().time(), scene(), current->owner(), kShrinkFrom, kShrinkSpeed);
  // The shrink spans frames in which the roll may have been cleared, so it is tested again before
  // it is read.
  if (!newExtraBonusList) co_return;
  // The preview works on a copy of the piece. Writing the roll into `equipment` itself would apply
  // the bonuses before the player agreed to cover the old ones.
  auto rolled = std::make_shared<Equipment>(*equipment);
  rolled->extraBonusList = *newExtraBonusList;
  PreEquipmentItem* preview = forge::CreateCard(*ui_, window_->handle(), rolled, currentPosition);
  if (!preview) co_return;
  equipmentItemList.push_back(preview);
  co_await forge::MoveIe(engine().time(), scene(), preview->owner(), nextPosition, kFlySpeed);
}

// Whole seconds left before another video may be watched; zero or less means now. Rounding the
// elapsed time down keeps the wait from ending early: with a wait of 300 and 10.4 seconds elapsed,
// floor gives 10 and 290 remain.
long long RecastPanel::SecondsUntilVideo() const {
  const double since = GameDatas::GetDateTimeNow().SecondsSince(GameDatas::lastAdAddFreeRecastDateTime);
  return GameDatas::AdAddFreeRecastTime - static_cast<long long>(std::floor(since));
}

void RecastPanel::RefreshFreeRecastText() {
  const int free = GameDatas::roleEnCryptData.freeRecastCount();
  // The free title and the soul price exclude each other: with 2 free recasts the title shows and
  // the price is hidden, with 0 it is the reverse.
  freeRecastTitleText->gameObject().SetActive(free > 0);
  costSoulRootGo->SetActive(free <= 0);
  freeRecastText->text = CommonDefine::ReplaceStar(Localization_Text::ShengYuFreeRecastText(), std::to_string(free));
  // One countdown at a time: a refresh restarts it.
  if (countdownTask_) engine().StopTask(countdownTask_);
  // Emptied at once because the branch without a wait starts no new countdown and would otherwise
  // keep the id of a stopped task.
  countdownTask_ = {};
  if (SecondsUntilVideo() > 0) {
    addFreeRecastButton->SetActive(false);
    addFreeRecastTimeText->gameObject().SetActive(true);
    addFreeRecastTimeText->text = CommonDefine::TimeToString(static_cast<double>(SecondsUntilVideo()));
    countdownTask_ = engine().StartTask(owner(), CountdownIe());
  } else {
    addFreeRecastButton->SetActive(true);
    addFreeRecastTimeText->gameObject().SetActive(false);
  }
}

// Reads the clock again on each frame instead of subtracting from a counter, so slow frames add no
// drift. The swap after the loop matches the no-wait branch of RefreshFreeRecastText, and the two
// must stay alike.
engine::Task RecastPanel::CountdownIe() {
  for (long long left = SecondsUntilVideo(); left > 0; left = SecondsUntilVideo()) {
    addFreeRecastTimeText->text = CommonDefine::TimeToString(static_cast<double>(left));
    co_await engine::NextFrame();
  }
  addFreeRecastButton->SetActive(true);
  addFreeRecastTimeText->gameObject().SetActive(false);
  // The task clears its own id as it ends, so the next refresh does not try to stop a finished
  // task.
  countdownTask_ = {};
}

void RecastPanel::AskBeforeAbandoning(std::function<void()> abandon) {
  if (!newExtraBonusList) {
    abandon();
    return;
  }
  // Button 0 is Cancel and 1 is OK. Cancel calls back with 0, which is ignored, and a tap on the
  // background closes the box, so `abandon` runs on OK alone.
  Dialogs::Select box{Localization_Text::FangQiChongZhuText(),
                      {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                      [abandon = std::move(abandon)](int index) {
                        if (index == 1) abandon();
                      },
                      true};
  // Dropping a paid roll is the one thing here that cannot be undone: the keys start on Cancel.
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

void RecastPanel::OnRecastButtonClick() {
  forge::PlayButtonSound();
  if (!equipment) return;
  // A second recast would throw the pending roll away, which was paid for: ask as Back does.
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  AskBeforeAbandoning([s, handle] {
    engine::GameObject* o = s->Get(handle);
    if (auto* panel = o ? o->GetComponent<RecastPanel>() : nullptr; panel && panel->IsShowing()) panel->DoRecast();
  });
}

// A null result leaves everything as it was, including an earlier roll that is still pending. On
// success the roll must be stored before RestartCards, since ResultCardIe stops early when there
// is none.
void RecastPanel::DoRecast() {
  auto list = GameCore::DoRecastEquipment(equipment);
  if (!list) return;
  newExtraBonusList = std::move(list);
  forge::RefreshEquipmentScreen({.soul = true});
  RefreshFreeRecastText();
  forge::PlaySuccessSound();
  RestartCards(ResultCardIe());
  forge::RefreshEquipmentScreen({.equipments = true, .skillBonus = true});
  coverButtonGo->SetActive(true);
  Dialogs::ShowPrompt(Localization_Text::ChongZhuChengGongText(), false);
}

// Asks before replacing the old bonuses. The roll stays pending while the box is open and after
// Cancel, so the player can still change their mind.
void RecastPanel::OnCoverButtonClick() {
  forge::PlayButtonSound();
  if (!equipment || !newExtraBonusList) return;
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({Localization_Text::FuGaiQueRenText(),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [s, handle](int index) {
                         if (index != 1) return;
                         engine::GameObject* o = s->Get(handle);
                         auto* panel = o ? o->GetComponent<RecastPanel>() : nullptr;
                         // The answer comes later, so the panel, its visibility and the roll are
                         // checked afresh; none of them is sure to be as it was at the click.
                         if (!panel || !panel->IsShowing() || !panel->newExtraBonusList) return;
                         if (!GameCore::DoRecastCover(panel->equipment, *panel->newExtraBonusList)) return;
                         forge::RefreshEquipmentScreen({.equipments = true, .skillBonus = true});
                         // Comes after DoRecastCover has read the roll, because InitCardIe clears
                         // it. That also hides the cover button, so one roll is not applied twice.
                         panel->RestartCards(panel->InitCardIe());
                         Dialogs::ShowPrompt(Localization_Text::FuGaiChengGongText(), false);
                       },
                       true});
}

// Changes no text itself; the count and the countdown are redrawn when the onFreeRecastChanged
// hook set in Create is called.
void RecastPanel::OnAddFreeRecastButtonClick() {
  forge::PlayButtonSound();
  GameCore::DoAddFreeRecast();
}

void RecastPanel::OnBackButtonClick() {
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  AskBeforeAbandoning([s, handle] {
    engine::GameObject* o = s->Get(handle);
    if (auto* panel = o ? o->GetComponent<RecastPanel>() : nullptr) panel->HidePanel();
  });
}

void RecastPanel::HidePanel() { gameObject().SetActive(false); }

// Hiding the panel by whatever route ends up here, so a roll never survives into the next showing.
// The task ids are dropped so that a later restart does not act on old ones.
void RecastPanel::OnDisable() {
  DestroyCards();
  newExtraBonusList.reset();
  cardTask_ = {};
  countdownTask_ = {};
}
