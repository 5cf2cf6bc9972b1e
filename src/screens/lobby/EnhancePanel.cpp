/*
 * Raises one piece of equipment by one level at a time, showing the piece, a preview one level up,
 * and the price in souls. Create builds the window hidden and installs a function in
 * EquipmentNavigation::openEnhance, through which ShowPanel receives the piece. ShowPanel and a
 * successful commit both restart CardIe, which rebuilds the cards from the piece's present level.
 * Hiding the window leads to OnDisable, which destroys the cards, so a card pointer must not be
 * kept past that point.
 */
#include "screens/lobby/EnhancePanel.h"

#include <cstdio>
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
constexpr const char* kLayout = "ui/lobby/enhance_panel.json";
}  // namespace

EnhancePanel* EnhancePanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "EnhancePanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<EnhancePanel>();
  p.ui_ = &ui;
  p.window_ = Find(*root, "Window");
  auto* current = Find<RectTransform>(*root, "Window/CurrentPosition");
  auto* next = Find<RectTransform>(*root, "Window/NextPosition");
  p.costEquipmentSoulValueText = Find<UIText>(*root, "Window/Cost/CostValueText");
  p.xiaoHongDianGo = Find(*root, "Window/EnhanceButton/XiaoHongDian");
  p.arrowGo = Find(*root, "Window/Arrow");
  auto* button = Find<UIText>(*root, "Window/EnhanceButton/Text");
  auto* cost = Find<UIText>(*root, "Window/Cost/CostText");
  BindActions(*root, {{"OnCommitEnhanceButtonClick", [q = &p](int) { q->OnCommitEnhanceButtonClick(); }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);
  // The two captions are checked although they are not stored, because ShowPanel finds them again
  // and uses the results without a test.
  if (!p.window_ || !current || !next || !p.costEquipmentSoulValueText || !p.xiaoHongDianGo || !p.arrowGo || !button ||
      !cost) {
    std::fprintf(stderr, "EnhancePanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  p.currentPosition = current->anchoredPosition;
  p.nextPosition = next->anchoredPosition;
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // Holds the handle instead of the panel pointer: the window is looked up at each call, and a
  // call made after it is gone does nothing. It is installed after the check above, so a window
  // that lacks an element is not offered.
  EquipmentNavigation::openEnhance = [scene, handle](const EquipmentPtr& piece) {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<EnhancePanel>() : nullptr) panel->ShowPanel(piece);
  };
  return &p;
}

void EnhancePanel::OnDestroy() { EquipmentNavigation::openEnhance = nullptr; }

void EnhancePanel::ShowPanel(const EquipmentPtr& piece) {
  using namespace engine::ui;
  if (!piece) return;
  equipment = piece;
  gameObject().SetActive(true);
  engine::ui::SetAsLastSibling(gameObject());
  Find<UIText>(gameObject(), "Window/EnhanceButton/Text")->text = Localization_Text::EnhanceButtonText();
  Find<UIText>(gameObject(), "Window/Cost/CostText")->text = Localization_Text::CostText();
  StartCardTask();
  RefreshXiaoHongDian();
  if (ui_)
    if (engine::GameObject* b = Find(gameObject(), "Window/EnhanceButton")) ui_->SetFocus(b->handle(), ui_->keysInUse());
}

void EnhancePanel::RefreshXiaoHongDian() {
  // The top level is ruled out first, so no price is asked for there. Having exactly the price is
  // enough: at a price of 120, 120 souls light the mark and 119 do not.
  xiaoHongDianGo->SetActive(equipment && equipment->enhanceLevel() != GameDatas::MaxEnhanceLevel &&
                            GameDatas::roleEnCryptData.equipmentSoul() >= equipment->GetEnhanceCostEquipmentSoul());
}

void EnhancePanel::StartCardTask() {
  // A run still waiting in an animation is stopped first; otherwise it could resume and add its
  // own preview to the list that the new run has rebuilt.
  if (cardTask_) engine().StopTask(cardTask_);
  cardTask_ = engine().StartTask(owner(), CardIe());
}

void EnhancePanel::DestroyCards() {
  for (PreEquipmentItem* card : equipmentItemList) scene().Destroy(card->owner());
  equipmentItemList.clear();
}

engine::Task EnhancePanel::CardIe() {
  const bool atTop = equipment->enhanceLevel() >= GameDatas::MaxEnhanceLevel;
  costEquipmentSoulValueText->text =
      atTop ? std::string("-") : CommonDefine::NumberToString(static_cast<long long>(equipment->GetEnhanceCostEquipmentSoul()));
  arrowGo->SetActive(!atTop);
  DestroyCards();
  if (!ui_) co_return;
  // At the top level there is nothing to become: the one card takes the middle.
  PreEquipmentItem* current = forge::CreateCard(*ui_, window_->handle(), equipment, atTop ? engine::Vec2{} : currentPosition);
  if (!current) co_return;
  equipmentItemList.push_back(current);
  const engine::Handle currentHandle = current->owner();
  co_await forge::ShrinkIe(engine().time(), scene(), currentHandle, kShrinkFrom, kShrinkSpeed);
  if (atTop) co_return;
  // The higher level goes onto a copy, so the preview leaves the player's piece untouched: a piece
  // at level 3 gets a preview at 4 and stays at 3. The preview starts on top of the current card
  // and flies to nextPosition.
  auto next = std::make_shared<Equipment>(*equipment);
  next->enhanceLevel(equipment->enhanceLevel() + 1);
  PreEquipmentItem* preview = forge::CreateCard(*ui_, window_->handle(), next, currentPosition);
  if (!preview) co_return;
  equipmentItemList.push_back(preview);
  co_await forge::MoveIe(engine().time(), scene(), preview->owner(), nextPosition, kFlySpeed);
}

void EnhancePanel::OnCommitEnhanceButtonClick() {
  forge::PlayButtonSound();
  if (!equipment) return;
  if (equipment->enhanceLevel() >= GameDatas::MaxEnhanceLevel) {
    Dialogs::ShowPrompt(Localization_Text::ZuiDaQiangHuaDengJiText(), true);
    return;
  }
  // The rules decide; on a refusal nothing here is redrawn. After a success the task is restarted,
  // so that cards, price and arrow follow the new level.
  if (!GameCore::DoEnhanceEquipment(equipment)) return;
  forge::RefreshEquipmentScreen({.equipments = true, .skillBonus = true, .soul = true});
  forge::PlaySuccessSound();
  StartCardTask();
  RefreshXiaoHongDian();
  Dialogs::ShowPrompt(Localization_Text::QiangHuaChengGongText(), false);
}

void EnhancePanel::OnCloseButtonClick() { HidePanel(); }

void EnhancePanel::HidePanel() { gameObject().SetActive(false); }

// The cards belong to one showing and the next ShowPanel makes new ones. The piece stays in
// `equipment` until ShowPanel replaces it.
void EnhancePanel::OnDisable() {
  DestroyCards();
  cardTask_ = {};
}
