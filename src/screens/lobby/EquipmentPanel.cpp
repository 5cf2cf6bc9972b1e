/*
 * Runs the lobby's equipment screen: a row of worn cards, and below it one of three tabs showing
 * the loose pieces, the gem stock or the skill bonuses. Create builds the hidden screen and
 * installs its opener in LobbyNavigation. ShowPanel then fills the texts, opens tab 0 and turns
 * the worn cards in. Entries are rebuilt from GameDatas and GameCore on each refresh instead of
 * being edited in place, so currentYeQianIndex has to be set before a Refresh method runs, since
 * those methods check it. Dialog callbacks and the frame-by-frame tasks find their objects again
 * by handle or stop when the lists are rebuilt, because an entry can vanish between two frames.
 */
#include "screens/lobby/EquipmentPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/lobby/PreEquipmentItem.h"
#include "screens/TabKeys.h"

namespace {

constexpr const char* kLayout = "ui/lobby/equipment_panel.json";
// At this speed a quarter turn of 90 degrees takes 0.09 seconds a card.
constexpr float kFlipDegreesPerSecond = 1000;

// A card turned about its upright axis, seen from the front: its width shrinks with the cosine.
void TurnCard(engine::GameObject& card, float degrees) {
  // At 60 degrees the card is half as wide, at 0 it has its full width. Near 90 degrees the float
  // cosine can come out a hair below zero, and the clamp keeps that from mirroring the card.
  constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
  card.SetLocalScale({std::max(0.0f, std::cos(degrees * kRadiansPerDegree)), 1.0f});
}

}  // namespace

// [SECTION] Gem entries

PreGemItem* PreGemItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  // The template comes from the same layout file as the screen itself, so the entry's look is
  // edited there and not in code.
  const auto built = ui.BuildTemplate(kLayout, "PreGemItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreGemItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreGemItem>();
  item.gemImage = Find<UIImage>(*root, "GemImage");
  item.levelText = Find<UIText>(*root, "LevelText");
  if (!item.gemImage || !item.levelText) {
    std::fprintf(stderr, "PreGemItem: %s lacks an element the entry needs\n", kLayout);
    // The half-usable entry was already placed under its parent, so it has to be destroyed or it
    // would stay in the grid as a blank cell.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The captured pointer is to a component on the same object that carries the action, so the two
  // share one lifetime.
  BindActions(*root, {{"OnGemButtonClick", [p = &item](int) { p->OnGemButtonClick(); }}});
  return &item;
}

// Stores the values that a tap later hands back through the callback, then sets the look. Level 3
// gives the texture GemImages/3 and the text Lv3, so each level in stock needs an image with its
// number as the name.
void PreGemItem::SetGemLevel(int hole, int level, std::function<void(int, int)> callback) {
  position = hole;
  gemLevel = level;
  delDoGemButtonClick = std::move(callback);
  gemImage->texture = "GemImages/" + std::to_string(level);
  levelText->text = "Lv" + std::to_string(level);
}

void PreGemItem::OnGemButtonClick() {
  // An entry that was given no callback, or an empty one, ignores the tap; calling an empty
  // std::function would throw.
  if (delDoGemButtonClick) delDoGemButtonClick(position, gemLevel);
}

// [SECTION] Skill power entries

PreSkillPowerItem* PreSkillPowerItem::Create(engine::ui::UISystem& ui, engine::Handle parent) {
  using namespace engine::ui;
  const auto built = ui.BuildTemplate(kLayout, "PreSkillPowerItem", parent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "PreSkillPowerItem: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& item = root->AddComponent<PreSkillPowerItem>();
  item.skillImage = Find<UIImage>(*root, "SkillImage");
  item.skillNameText = Find<UIText>(*root, "SkillNameText");
  item.skillDescText = Find<UIText>(*root, "SkillDescText");
  item.powerText = Find<UIText>(*root, "PowerText");
  // SetData writes to these four elements without checking them, so an entry missing one of them
  // must not leave this function.
  if (!item.skillImage || !item.skillNameText || !item.skillDescText || !item.powerText) {
    std::fprintf(stderr, "PreSkillPowerItem: %s lacks an element the entry needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  BindActions(*root, {{"OnSkillButtonClick", [p = &item](int) { p->OnSkillButtonClick(); }}});
  return &item;
}

// The image is picked by id alone, while name and description come from gameSkillDatas. An id the
// table does not know still gets an entry, with the id as its name and no description.
void PreSkillPowerItem::SetData(int id, double skillPower) {
  skillId = id;
  skillImage->texture = "SkillImages/" + std::to_string(id);
  const auto skill = GameDatas::gameSkillDatas.find(id);
  skillNameText->text = skill == GameDatas::gameSkillDatas.end() ? std::to_string(id) : skill->second.skillName;
  skillDescText->text = skill == GameDatas::gameSkillDatas.end() ? std::string() : skill->second.skillString;
  powerText->text = Localization_Text::SkillBonusButtonText2() + ": <color=#FFEA5E>" +
                    CommonDefine::NumberToString(skillPower) + "</color>";
}

void PreSkillPowerItem::OnSkillButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  // Both the manager and its skill window may be absent, and then the tap makes its sound and does
  // nothing more.
  if (gm && gm->skillInfoPanel) gm->skillInfoPanel->ShowPanel(skillId, nullptr);
}

// [SECTION] The screen

EquipmentPanel* EquipmentPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  // Finds each element by its path in the layout, so renaming or moving a node in the JSON breaks
  // the lookup here. Misses are collected in one flag and handled at the end, so the rest of the
  // class can use these pointers without checking them.
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "EquipmentPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<EquipmentPanel>();
  p.ui_ = &ui;
  p.equipmentListButton1Go = Find(*root, "Tabs/EquipmentListButton/Selected");
  p.equipmentListButton2Go = Find(*root, "Tabs/EquipmentListButton/Normal");
  p.gensButton1Go = Find(*root, "Tabs/GensButton/Selected");
  p.gensButton2Go = Find(*root, "Tabs/GensButton/Normal");
  p.skillBonusButton1Go = Find(*root, "Tabs/SkillBonusButton/Selected");
  p.skillBonusButton2Go = Find(*root, "Tabs/SkillBonusButton/Normal");
  bool complete = p.equipmentListButton1Go && p.equipmentListButton2Go && p.gensButton1Go && p.gensButton2Go &&
                  p.skillBonusButton1Go && p.skillBonusButton2Go;
  for (int i = 0; i < kSlotCount; ++i) {
    p.equipmentPositionList[i] = Find(*root, "Worn/Slot" + std::to_string(i));
    p.equipmentPositionTextGoList[i] = Find(*root, "Worn/Slot" + std::to_string(i) + "/EmptyText");
    complete = complete && p.equipmentPositionList[i] && p.equipmentPositionTextGoList[i];
  }
  p.equipmentListBoxGo = Find(*root, "Boxes/EquipmentListBox");
  p.equipmentListBoxGrid = Find<UIGridLayout>(*root, "Boxes/EquipmentListBox/Viewport/Content");
  p.gensBoxGo = Find(*root, "Boxes/GensBox");
  p.gemBoxGrid = Find<UIGridLayout>(*root, "Boxes/GensBox/Viewport/Content");
  p.skillPowerBoxGo = Find(*root, "Boxes/SkillPowerBox");
  p.skillPowerGrid = Find<UIGridLayout>(*root, "Boxes/SkillPowerBox/Viewport/Content");
  p.equipmentSoulText = Find<UIText>(*root, "Top/SoulBox/EquipmentSoulText");
  // The visible window of the bag, as opposed to the content that scrolls inside it; LateUpdate
  // measures the cards against this rectangle.
  p.bagViewport_ = Find<RectTransform>(*root, "Boxes/EquipmentListBox/Viewport");
  complete = complete && p.equipmentListBoxGo && p.equipmentListBoxGrid && p.gensBoxGo && p.gemBoxGrid &&
             p.skillPowerBoxGo && p.skillPowerGrid && p.equipmentSoulText && p.bagViewport_;
  // The tab sound is played here and not in OnYeQianButtonClick, because ShowPanel also calls that
  // method to open the first tab and should not click.
  BindActions(*root, {{"OnYeQianButtonClick", [q = &p](int index) {
                         SoundController::Play(enSoundType::ButtonSound);
                         q->OnYeQianButtonClick(index);
                       }},
                      {"OnBackButtonClick", [q = &p](int) { q->OnBackButtonClick(); }},
                      {"OnQuikRetrieveButtonClick", [q = &p](int) { q->OnQuikRetrieveButtonClick(); }},
                      {"OnQuikUpgradeButtonClick", [q = &p](int) { q->OnQuikUpgradeButtonClick(); }}});
  // The panel's own back event takes the same way out as the back button, so both return to the
  // main panel.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnBackButtonClick(); };
  // The screen stays hidden until ShowPanel, which is also what fills in its texts and entries.
  root->SetActive(false);
  if (!complete) {
    std::fprintf(stderr, "EquipmentPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // The opener keeps the scene and a handle instead of the panel's address. If the object is gone
  // when the opener is called, the lookup gives null and nothing happens.
  LobbyNavigation::openEquipment = [scene, handle] {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<EquipmentPanel>() : nullptr) panel->ShowPanel();
  };
  return &p;
}

void EquipmentPanel::OnDestroy() { LobbyNavigation::openEquipment = nullptr; }

// Texts are set on each showing and not once in Create, so they follow whatever Localization_Text
// returns at that moment. The order matters further down: the tab has to build the worn cards
// before the turn-in task collects them.
void EquipmentPanel::ShowPanel() {
  using engine::ui::Find;
  using engine::ui::UIText;
  gameObject().SetActive(true);
  RefreshEquipmentSoul();
  // A path that is not in the layout is skipped, so a caption is optional, unlike the elements
  // Create insists on.
  auto caption = [this](const std::string& path, const std::string& text) {
    if (auto* t = Find<UIText>(gameObject(), path)) t->text = text;
  };
  caption("Top/Title/TitleText", Localization_Text::EquipTitleText());
  caption("Tabs/EquipmentListButton/Selected/Text", Localization_Text::EquipmentButtonListText());
  caption("Tabs/EquipmentListButton/Normal/Text", Localization_Text::EquipmentButtonListText());
  caption("Tabs/GensButton/Selected/Text", Localization_Text::GemButtonText());
  caption("Tabs/GensButton/Normal/Text", Localization_Text::GemButtonText());
  caption("Tabs/SkillBonusButton/Selected/Text", Localization_Text::SkillBonusButtonText());
  caption("Tabs/SkillBonusButton/Normal/Text", Localization_Text::SkillBonusButtonText());
  caption("Boxes/EquipmentListBox/QuikRetrieveButton/Text", Localization_Text::QuikRetrieveButtonText());
  caption("Boxes/GensBox/QuikUpgradeButton/Text", Localization_Text::QuikUpgradeButtonText());
  caption("Boxes/SkillPowerBox/ShuoMingText", Localization_Text::SkillPowerShuoMintText());
  for (int i = 0; i < kSlotCount; ++i)
    if (auto* t = equipmentPositionTextGoList[i]->GetComponent<UIText>())
      t->text = Localization_Text::GetEquipmentTypeString(static_cast<enEquipmentType>(i));

  // Each showing starts on the bag tab, whichever tab was open before. This call builds the worn
  // cards and the first part of the bag.
  OnYeQianButtonClick(0);

  // The worn cards turn in one after another; a second showing starts the turn again.
  if (flipTask_) engine().StopTask(flipTask_);
  flipTask_ = engine().StartTask(owner(), FlipInIe());
  if (ui_)
    if (engine::GameObject* tab = Find(gameObject(), "Tabs/EquipmentListButton")) ui_->SetFocus(tab->handle(), ui_->keysInUse());
  GameManager::SendScreenAnalytics(GameManager::AnalyticsType::OpenEquipmentPanel);
}

// First sets the worn cards edge-on, which is zero width, and then turns them to the front one at
// a time. At 60 frames a second a step is about 16.7 degrees, so the angle runs 90, 73.3, 56.7,
// 40, 23.3, 6.7, 0 and a card takes six frames.
engine::Task EquipmentPanel::FlipInIe() {
  // Held by handle: a lock tap rebuilds the cards, and the turn must not reach one that is gone.
  std::vector<std::pair<int, engine::Handle>> cards;
  for (PreEquipmentItem* card : equipEquipmentItemList) {
    TurnCard(card->gameObject(), 90);
    cards.emplace_back(static_cast<int>(card->equipment->GetEquipmentType()), card->owner());
  }
  // The cards were created in the order of the player's list, which need not follow the slots;
  // sorting by type makes the turn run from slot 0 upwards.
  std::stable_sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const engine::Time& time = engine().time();
  for (const auto& [type, handle] : cards) {
    float angle = 90;
    while (angle > 0) {
      co_await engine::NextFrame();
      engine::GameObject* card = scene().Get(handle);
      // A card that is gone ends its own turn only; the loop goes on with the next one.
      if (!card) break;
      // Unscaled time keeps the turn at the same pace when game time is slowed or stopped. The
      // clamp ends a long frame exactly at 0 instead of turning past the front.
      angle = std::max(0.0f, angle - kFlipDegreesPerSecond * time.unscaledDeltaTime);
      TurnCard(*card, angle);
    }
  }
  // Marks the turn as over, so a later refresh does not try to stop a finished task.
  flipTask_ = {};
}

void EquipmentPanel::HidePanel() { gameObject().SetActive(false); }

// A hidden screen keeps no entries. That is harmless to the next showing, because ShowPanel
// rebuilds the worn cards and the bag, and the other tabs fill themselves when they are opened.
void EquipmentPanel::OnDisable() {
  ClearCards(equipEquipmentItemList);
  ClearCards(equipmentItemList);
  ClearGems();
  ClearSkillPower();
  flipTask_ = {};
  bagTask_ = {};
}

// Destroys the card objects and empties the list in one go; the list holds bare pointers, so
// leaving them in after the destroy would hand later loops dead cards.
void EquipmentPanel::ClearCards(std::vector<PreEquipmentItem*>& cards) {
  for (PreEquipmentItem* card : cards) scene().Destroy(card->owner());
  cards.clear();
}

void EquipmentPanel::ClearGems() {
  for (PreGemItem* gem : gemItemList) scene().Destroy(gem->owner());
  gemItemList.clear();
}

void EquipmentPanel::ClearSkillPower() {
  for (PreSkillPowerItem* item : skillPowerItemGoList) scene().Destroy(item->owner());
  skillPowerItemGoList.clear();
}

// Each tab button has a selected and a normal look as separate objects. The paired conditions keep
// exactly one of the two active for each tab.
void EquipmentPanel::ShowTabLooks() {
  equipmentListButton1Go->SetActive(currentYeQianIndex == 0);
  equipmentListButton2Go->SetActive(currentYeQianIndex != 0);
  gensButton1Go->SetActive(currentYeQianIndex == 1);
  gensButton2Go->SetActive(currentYeQianIndex != 1);
  skillBonusButton1Go->SetActive(currentYeQianIndex == 2);
  skillBonusButton2Go->SetActive(currentYeQianIndex != 2);
}

void EquipmentPanel::OnYeQianButtonClick(int index) {
  if (index < 0 || index >= kTabCount) return;
  // Has to be set before the switch: RefreshGems and RefreshSkillBonus return at once when their
  // tab is not the current one, and RefreshEquipments would leave out the bag.
  currentYeQianIndex = index;
  equipmentListBoxGo->SetActive(false);
  gensBoxGo->SetActive(false);
  skillPowerBoxGo->SetActive(false);
  ShowTabLooks();
  switch (index) {
    case 0:
      equipmentListBoxGo->SetActive(true);
      RefreshEquipments();
      break;
    case 1:
      gensBoxGo->SetActive(true);
      RefreshGems();
      break;
    default:
      skillPowerBoxGo->SetActive(true);
      RefreshSkillBonus();
      break;
  }
}

void EquipmentPanel::Update() {
  // The pad's shoulder buttons switch tabs while nothing is open over the screen.
  if (!ui_ || !ui_->input() || ui_->TopmostModalPanel() != gameObject().GetComponent<engine::ui::UIPanel>()) return;
  // A card that had the keys' focus may have been rebuilt under a closed window (equip, take
  // off, retrieve): the focus goes on to the bag instead of nowhere.
  if (ui_->keysInUse()) {
    // Covers a focused object that no longer exists, one marked as destroyed and one that sits
    // under a hidden parent.
    engine::GameObject* focused = scene().Get(ui_->focused());
    if (!focused || focused->destroyed() || !focused->activeInHierarchy()) FocusFirstEntry();
  }
  const engine::Input& in = *ui_->input();
  const int step = ShoulderTabStep(in);
  const int next = currentYeQianIndex + step;
  // The tabs do not wrap round: stepping left from tab 0 gives -1, which is dropped without a
  // sound, and so is a step past the last tab.
  if (step == 0 || next < 0 || next >= kTabCount) return;
  SoundController::Play(enSoundType::ButtonSound);
  OnYeQianButtonClick(next);
  static constexpr const char* kTabs[] = {"Tabs/EquipmentListButton", "Tabs/GensButton", "Tabs/SkillBonusButton"};
  // Moves the focus to the new tab's button, since the entry or tab that held it belongs to the
  // tab just left.
  if (engine::GameObject* tab = engine::ui::Find(gameObject(), kTabs[next])) ui_->SetFocus(tab->handle(), ui_->keysInUse());
}

void EquipmentPanel::LateUpdate() {
  // A bag of hundreds: only the cards near the view are laid out and drawn. Each card keeps
  // its frame (and its place in the grid and for the keys); its contents come back a card's
  // height before it scrolls in.
  if (currentYeQianIndex != 0 || equipmentItemList.empty()) return;
  // Both rectangles are in screen space, so the comparison already includes the scroll offset.
  const engine::RectF view = bagViewport_->ComputedScreenRect();
  for (PreEquipmentItem* card : equipmentItemList) {
    const auto* rt = card->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) continue;
    const engine::RectF r = rt->ComputedScreenRect();
    if (r.w <= 0 || r.h <= 0) continue;  // not laid out yet: left as built
    // True while the card is at most one card height outside the view. With a card height of 100
    // and a view from 200 to 800, cards whose top lies between 0 and 900 keep their contents.
    const bool near = r.y + 2 * r.h >= view.y && r.y - r.h <= view.y + view.h;
    // Compares first, so a bag at rest causes no activation changes from frame to frame.
    if (card->bodyGo->activeSelf() != near) card->bodyGo->SetActive(near);
  }
}

// Lists the pieces that are not worn, best first: higher stage, then higher quality, then lower
// type. A stage 3 piece of quality 1 therefore comes before a stage 2 piece of quality 5. Full
// ties keep the order of the player's list, so they do not jump about between refreshes.
std::vector<EquipmentPtr> EquipmentPanel::SortedBag() {
  std::vector<EquipmentPtr> bag;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && !e->isEquip) bag.push_back(e);
  std::stable_sort(bag.begin(), bag.end(), [](const EquipmentPtr& a, const EquipmentPtr& b) {
    if (a->equipmentStage != b->equipmentStage) return a->equipmentStage > b->equipmentStage;
    if (a->equipmentQuality != b->equipmentQuality) return a->equipmentQuality > b->equipmentQuality;
    return a->equipmentType < b->equipmentType;
  });
  return bag;
}

// Rebuilds the worn row whichever tab is showing, and the bag when its own tab is open. Call it
// after a change to what is worn or owned.
void EquipmentPanel::RefreshEquipments() {
  if (!ui_) return;
  // A rebuild during the turn-in shows the new cards flat: the turn would reach cards that are gone.
  if (flipTask_) {
    engine().StopTask(flipTask_);
    flipTask_ = {};
  }
  // Must be worked out before ClearCards, which empties the list this looks through. The answer is
  // used at the very end, once there are new cards to focus.
  const bool hadFocusInBag = [&] {
    engine::GameObject* f = scene().Get(ui_->focused());
    for (PreEquipmentItem* card : equipmentItemList)
      if (f && (f == &card->gameObject())) return true;
    return false;
  }();

  ClearCards(equipEquipmentItemList);
  // Shows the empty-slot text everywhere first; each card placed below then hides the one under
  // it, so a slot whose piece was taken off gets its text back.
  for (engine::GameObject* caption : equipmentPositionTextGoList) caption->SetActive(true);
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    if (!e || !e->isEquip) continue;
    const int slot = static_cast<int>(e->GetEquipmentType());
    // The type is used as an index into the slot arrays, so a value outside them must be skipped
    // here.
    if (slot < 0 || slot >= kSlotCount) continue;
    // A damaged save may wear two of a type; the slot shows the first.
    bool taken = false;
    for (PreEquipmentItem* card : equipEquipmentItemList)
      taken = taken || static_cast<int>(card->equipment->GetEquipmentType()) == slot;
    if (taken) continue;
    PreEquipmentItem* card = PreEquipmentItem::Create(*ui_, equipmentPositionList[slot]->handle());
    // The cards share one template, so if one cannot be built the rest are not tried.
    if (!card) break;
    card->SetData(e);
    equipEquipmentItemList.push_back(card);
    equipmentPositionTextGoList[slot]->SetActive(false);
  }
  // Switching to tab 0 calls this method again, so a bag that changed meanwhile is brought up to
  // date then.
  if (currentYeQianIndex != 0) return;

  ClearCards(equipmentItemList);
  // A build still running holds pieces from the earlier bag and would append their cards behind
  // the new ones.
  if (bagTask_) {
    engine().StopTask(bagTask_);
    bagTask_ = {};
  }
  std::vector<EquipmentPtr> bag = SortedBag();
  // The list is as long as the bag at once; a big bag's cards beyond the first screenfuls are
  // built over the next frames, so opening the screen does not wait for hundreds of them.
  CommonDefine::SetGridHeight(*equipmentListBoxGrid, static_cast<int>(bag.size()));
  // If kBagCardsAtOnce were 30, a bag of 100 would get 30 cards now and hand 70 to the task, while
  // a bag of 12 would be finished here and start no task.
  const std::size_t now = std::min(bag.size(), static_cast<std::size_t>(kBagCardsAtOnce));
  for (std::size_t i = 0; i < now; ++i)
    if (!AddBagCard(bag[i])) break;
  if (now < bag.size()) {
    // Drops the pieces that were just handled, so the task begins with the first one that has no
    // card yet.
    bag.erase(bag.begin(), bag.begin() + static_cast<std::ptrdiff_t>(now));
    bagTask_ = engine().StartTask(owner(), BuildBagIe(std::move(bag)));
  }
  UpdateDefaultFocus();
  // The focus is moved only if it was on a bag card before; otherwise a refresh would pull it away
  // from a tab or a worn card.
  if (hadFocusInBag) FocusFirstEntry();
}

void EquipmentPanel::UpdateDefaultFocus() {
  // Where the keys' focus lands when the entry it was on is rebuilt: the first entry of the tab
  // showing (entries of a list share their template's name, so the path finds the first), or
  // the tab's own button.
  static constexpr const char* kTabs[] = {"Tabs/EquipmentListButton", "Tabs/GensButton", "Tabs/SkillBonusButton"};
  // The last part of each path is the name of the entry's template. Renaming a template in the
  // layout means changing it here too, or the default focus points at nothing.
  static constexpr const char* kFirst[] = {"Boxes/EquipmentListBox/Viewport/Content/PreEquipmentItem",
                                           "Boxes/GensBox/Viewport/Content/PreGemItem",
                                           "Boxes/SkillPowerBox/Viewport/Content/PreSkillPowerItem"};
  // Keeps the index inside the two arrays below.
  const int tab = std::clamp(currentYeQianIndex, 0, kTabCount - 1);
  const bool empty = tab == 0 ? equipmentItemList.empty() : tab == 1 ? gemItemList.empty() : skillPowerItemGoList.empty();
  if (auto* panel = gameObject().GetComponent<engine::ui::UIPanel>()) panel->defaultFocus = empty ? kTabs[tab] : kFirst[tab];
}

// Appends to the grid and to the list together, so both stay in the same order and the list's
// front is the first card on screen. Callers stop building on false.
bool EquipmentPanel::AddBagCard(const EquipmentPtr& e) {
  PreEquipmentItem* card = PreEquipmentItem::Create(*ui_, equipmentListBoxGrid->owner());
  if (!card) return false;
  card->SetData(e);
  equipmentItemList.push_back(card);
  return true;
}

// Takes the pieces by value, because the task outlives the call that started it and must own what
// it reads in later frames.
engine::Task EquipmentPanel::BuildBagIe(std::vector<EquipmentPtr> rest) {
  std::size_t next = 0;
  while (next < rest.size()) {
    co_await engine::NextFrame();
    // With 25 pieces left and 10 a frame, the batches would be 10, 10 and 5; the minimum keeps the
    // last one inside the list.
    const std::size_t end = std::min(rest.size(), next + static_cast<std::size_t>(kBagCardsPerFrame));
    // A card that cannot be built moves the counter to the end, which finishes this loop and the
    // outer one.
    for (; next < end; ++next)
      if (!AddBagCard(rest[next])) next = rest.size();
  }
  bagTask_ = {};
}

// Used by Update when the focus has been lost and by RefreshEquipments when the bag card that had
// it was rebuilt. At most one of the three conditions can hold, as each asks for a different tab.
void EquipmentPanel::FocusFirstEntry() {
  if (!ui_) return;
  // The first entry of the tab showing, or the tab's own button when its list is empty.
  engine::Handle first;
  if (currentYeQianIndex == 0 && !equipmentItemList.empty()) first = equipmentItemList.front()->owner();
  if (currentYeQianIndex == 1 && !gemItemList.empty()) first = gemItemList.front()->owner();
  if (currentYeQianIndex == 2 && !skillPowerItemGoList.empty()) first = skillPowerItemGoList.front()->owner();
  if (!first) {
    static constexpr const char* kTabs[] = {"Tabs/EquipmentListButton", "Tabs/GensButton", "Tabs/SkillBonusButton"};
    if (engine::GameObject* tab = engine::ui::Find(gameObject(), kTabs[std::clamp(currentYeQianIndex, 0, kTabCount - 1)]))
      first = tab->handle();
  }
  if (first) ui_->SetFocus(first, ui_->keysInUse());
}

void EquipmentPanel::RefreshEquipmentSoul() {
  equipmentSoulText->text = CommonDefine::NumberToString(static_cast<long long>(GameDatas::roleEnCryptData.equipmentSoul()));
}

void EquipmentPanel::OnQuikRetrieveButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // Adds up what the loose, unlocked pieces would yield: with pieces worth 10, 20 and a locked 50
  // the total is 30. A total of zero ends in a prompt instead of a question about nothing.
  long long total = 0;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && !e->isEquip && !e->isLock) total += e->GetRetrieveEquipmentSoul();
  if (total == 0) {
    Dialogs::ShowPrompt(Localization_Text::WuKeFenJieZhuangBeiTiShiText(), true);
    return;
  }
  // The dialog's answer can come after this screen has gone, so the callback holds the scene and a
  // handle and looks the panel up again.
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::Select box{CommonDefine::ReplaceStar(Localization_Text::FenJieZhuangBeiQueRenText(), CommonDefine::NumberToString(total)),
                      {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                      [s, handle](int index) {
                        // Buttons count from 0 in the order listed, so 1 is the confirming one and
                        // any other answer changes nothing.
                        if (index != 1) return;
                        if (!GameCore::DoQuikRetrieveButtonClick()) return;
                        engine::GameObject* o = s->Get(handle);
                        if (auto* p = o ? o->GetComponent<EquipmentPanel>() : nullptr) {
                          p->RefreshEquipments();
                          p->RefreshEquipmentSoul();
                          // Returns at once unless the gem tab is showing, so it costs nothing on
                          // the bag tab.
                          p->RefreshGems();
                        }
                        Dialogs::ShowPrompt(Localization_Text::YiJianFenJieChengGongText(), false);
                      },
                      true};
  // Dismantling cannot be undone: the keys start on Cancel.
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

// Makes one entry for each single gem, not one for each level, from the highest level down. Two
// gems of level 3 and one of level 1 give the entries 3, 3, 1.
void EquipmentPanel::RefreshGems() {
  if (currentYeQianIndex != 1 || !ui_) return;
  ClearGems();
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  auto onTap = [s, handle](int position, int level) {
    engine::GameObject* o = s->Get(handle);
    if (auto* p = o ? o->GetComponent<EquipmentPanel>() : nullptr) p->DoGemItemButtonClick(position, level);
  };
  for (int level = GameDatas::MaxGenLevel; level >= 1; --level) {
    const auto stock = GameDatas::playerGems.find(level);
    // A level missing from the stock map counts as none, and looking it up with find does not add
    // it to the map.
    const int count = stock == GameDatas::playerGems.end() ? 0 : stock->second;
    for (int i = 0; i < count; ++i) {
      PreGemItem* item = PreGemItem::Create(*ui_, gemBoxGrid->owner());
      if (!item) break;
      // The hole is a plain 0, since a gem in stock sits in no hole and DoGemItemButtonClick
      // ignores that argument.
      item->SetGemLevel(0, level, onTap);
      gemItemList.push_back(item);
    }
  }
  CommonDefine::SetGridHeight(*gemBoxGrid, static_cast<int>(gemItemList.size()));
  UpdateDefaultFocus();
}

void EquipmentPanel::DoGemItemButtonClick(int /*position*/, int gemLevel) {
  SoundController::Play(enSoundType::ButtonSound);
  const std::string description = GameCore::GetGemString(gemLevel);
  // A gem of the top level has nothing to merge into, so its dialog has a single button and no
  // callback.
  if (gemLevel >= GameDatas::MaxGenLevel) {
    Dialogs::ShowSelect({description, {Localization_Text::QueDingButtonText()}, nullptr, true});
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({description + std::string(CommonDefine::LineString) + std::string(CommonDefine::LineString) +
                           Localization_Text::GemUpgradeText(),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::HeChengText()},
                       [s, handle, gemLevel](int index) {
                         // The order of the test matters: DoHeChengGem changes the stock, so it
                         // must not be reached unless the second button was pressed. If it
                         // refuses, the list stays as it is and no success prompt appears.
                         if (index != 1 || !GameCore::DoHeChengGem(gemLevel)) return;
                         engine::GameObject* o = s->Get(handle);
                         if (auto* p = o ? o->GetComponent<EquipmentPanel>() : nullptr) p->RefreshGems();
                         Dialogs::ShowPrompt(Localization_Text::GemUpgradeSuccessText(), false);
                       },
                       true});
}

void EquipmentPanel::OnQuikUpgradeButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({Localization_Text::QuikUpgradeQueRenText(),
                       {Localization_Text::QuXiaoButtonText(), Localization_Text::QueDingButtonText()},
                       [s, handle](int index) {
                         if (index != 1) return;
                         // Checked after the player confirms, so the stock is judged as it is at
                         // that moment, and having nothing to merge gets its own message.
                         if (!GameCore::HasGemToMerge()) {
                           Dialogs::ShowPrompt(Localization_Text::QuikUpgradeFailText(), true);
                           return;
                         }
                         // A refused save has put the stock back and logged the store's reason.
                         if (!GameCore::DoYiJianHeChengGem()) return;
                         engine::GameObject* o = s->Get(handle);
                         if (auto* p = o ? o->GetComponent<EquipmentPanel>() : nullptr) p->RefreshGems();
                         Dialogs::ShowPrompt(Localization_Text::GemUpgradeSuccessText(), false);
                       },
                       true});
}

// Orders skill ids by falling power, and by rising id where the powers round to the same
// hundredth. Skill 7 with 1.496 and skill 4 with 1.5 both become 150, so the result is 4, 7.
std::vector<int> EquipmentPanel::SortedSkillPower(const std::map<int, double>& powers) {
  // Hundredths as whole numbers: a real ordering, where comparing by a rounded difference is
  // not (1.000, 1.006 and 1.012 would each equal the next but not each other).
  std::vector<std::pair<long long, int>> keyed;
  keyed.reserve(powers.size());
  for (const auto& [id, power] : powers)
    keyed.emplace_back(static_cast<long long>(CommonDefine::RoundHalfEven(power * 100)), id);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;
  });
  std::vector<int> ids;
  ids.reserve(keyed.size());
  for (const auto& [key, id] : keyed) ids.push_back(id);
  return ids;
}

void EquipmentPanel::RefreshSkillBonus() {
  if (currentYeQianIndex != 2 || !ui_) return;
  // A local copy, because both the sorted ids and the powers.at lookup below rely on the same map;
  // each id came from it, so the lookup cannot fail.
  const std::map<int, double> powers = GameCore::GetSkillBonus();
  ClearSkillPower();
  for (int id : SortedSkillPower(powers)) {
    PreSkillPowerItem* item = PreSkillPowerItem::Create(*ui_, skillPowerGrid->owner());
    if (!item) break;
    // Shown with two decimals, the same precision the sort uses, so entries in a tie also read the
    // same.
    item->SetData(id, CommonDefine::RoundHalfEven(powers.at(id), 2));
    skillPowerItemGoList.push_back(item);
  }
  // Uses the number of entries actually built, so an early break leaves no empty space to scroll
  // through.
  CommonDefine::SetGridHeight(*skillPowerGrid, static_cast<int>(skillPowerItemGoList.size()));
  UpdateDefaultFocus();
}

// Hides this screen, which drops its entries through OnDisable, and then brings the main panel
// back if the game manager has one.
void EquipmentPanel::OnBackButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}
