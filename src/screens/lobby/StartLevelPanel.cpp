/*
 * Shows the screen that precedes a level: its limited skills grouped by limit type, the pet
 * experience it gives, and the start button. LobbyNavigation::openStartLevel leads to ShowPanel,
 * which stores the level id and rebuilds the skill entries from the game tables. Start passes
 * through CheckPetEnergyThen, which either goes on to DoStartGameLevel or offers to feed the pet
 * first. The skill entries live only while the screen shows; OnDisable destroys them.
 */
#include "screens/lobby/StartLevelPanel.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/battle/GamePanel.h"
#include "screens/lobby/BattleEntry.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"
#include "screens/PopOpen.h"

namespace {

constexpr const char* kLayout = "ui/lobby/start_level_panel.json";
constexpr float kOpenSpeed = 10;
// The pet marker sits just left of the centred pet line.
constexpr float kTiShiFlgGap = 12;

// Does nothing when there is no game manager or no main panel.
void HideLobby() {
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->mainPanel) gm->mainPanel->HidePanel();
}

}  // namespace

// Runs `start` at once when there is no pet or its energy is above 0; otherwise the player
// chooses. Closing the box by its background runs neither function. Button 0 means start here, not
// cancel, so the closing flag must stay true: without it, Back would press button 0 and start the
// level.
void CheckPetEnergyThen(std::function<void()> start, std::function<void()> feed) {
  const auto& pet = GameDatas::rolePatData;
  if (!pet || pet->patTiLi() > 0) {
    start();
    return;
  }
  Dialogs::ShowSelect({Localization_Text::PatTiLiBuZuTiShiText(),
                       {Localization_Text::ZhiJieKaiShiButtonText(), Localization_Text::XianQuWeiShiButtonText()},
                       [start = std::move(start), feed = std::move(feed)](int index) {
                         if (index == 0) start();
                         if (index == 1) feed();
                       },
                       true});
}

// [SECTION] Skill entries

void PreStartLevelSkillItem::SetData(int id, enSkillLimitType type) {
  skillId = id;
  skillImage->texture = "SkillImages/" + std::to_string(id);
  const auto data = GameDatas::gameSkillDatas.find(id);
  // A skill id missing from the table gives an empty name instead of reading past the end of the
  // map.
  skillNameText->text = data != GameDatas::gameSkillDatas.end() ? data->second.skillName : std::string();
  // Shows the one flag whose index equals the type's numeric value and hides the others, so the
  // flags must be listed in the order of the enum. Missing flags are skipped.
  for (std::size_t i = 0; i < skillLimitTypeFlgGoList.size(); ++i)
    if (skillLimitTypeFlgGoList[i]) skillLimitTypeFlgGoList[i]->SetActive(i == static_cast<std::size_t>(type));
}

// Without a game manager or a skill panel, only the button sound plays.
void PreStartLevelSkillItem::OnSkillButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->skillInfoPanel) gm->skillInfoPanel->ShowPanel(skillId, nullptr);
}

// [SECTION] The screen

StartLevelPanel* StartLevelPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "StartLevelPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<StartLevelPanel>();
  p.ui_ = &ui;
  p.rootTransfrom = Find<RectTransform>(*root, "Window");
  p.levelText = Find<UIText>(*root, "Window/LevelText");
  // Gathers the result of each lookup, so that the check further down covers the groups as well.
  bool complete = p.rootTransfrom && p.levelText;
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string n = std::to_string(g);
    // Caption and grid of a group share the same index in their two lists, and ShowPanel fills
    // them as a pair.
    p.skillLimitTextList.push_back(Find<UIText>(*root, "Window/Groups/Viewport/Content/SkillLimitText" + n));
    p.gridList.push_back(Find<UIGridLayout>(*root, "Window/Groups/Viewport/Content/Grid" + n));
    complete = complete && p.skillLimitTextList.back() && p.gridList.back();
  }
  p.patExpText = Find<UIText>(*root, "Window/PatExp/PatExpText");
  p.tiShiFlgTransfrom = Find<RectTransform>(*root, "Window/PatExp/TiShiFlg");
  p.startButtonText = Find<UIText>(*root, "Window/StartButton/Text");
  p.costText = Find<UIText>(*root, "Window/StartButton/Cost/CostText");
  BindActions(*root, {{"OnStartButtonClick", [q = &p](int) { q->OnStartButtonClick(); }},
                      {"OnCloseButtonCilck", [q = &p](int) { q->OnCloseButtonCilck(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonCilck(); };
  root->SetActive(false);
  complete = complete && p.patExpText && p.tiShiFlgTransfrom && p.startButtonText && p.costText;
  if (!complete) {
    std::fprintf(stderr, "StartLevelPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // Looks the panel up by handle on each call, so a call after the panel is gone does nothing.
  LobbyNavigation::openStartLevel = [scene, handle](int levelId) {
    engine::GameObject* o = scene->Get(handle);
    if (auto* panel = o ? o->GetComponent<StartLevelPanel>() : nullptr) panel->ShowPanel(levelId);
  };
  return &p;
}

// The hook is static and outlives the panel, so it is emptied here.
void StartLevelPanel::OnDestroy() { LobbyNavigation::openStartLevel = nullptr; }

// Fills the screen for a level and can be called again while it is open. Each part is set or
// hidden anew, so nothing of the earlier level remains.
void StartLevelPanel::ShowPanel(int id) {
  using namespace engine::ui;
  levelId = id;
  gameObject().SetActive(true);
  // A second showing rebuilds the groups from nothing.
  for (engine::Handle h : skillGoList) scene().Destroy(h);
  skillGoList.clear();
  startButtonText->text = Localization_Text::StartLevelButtonText();
  costText->text = Localization_Text::CostText();
  // This text is optional: Create does not require it, so it is looked up and tested here.
  if (auto* value = engine::ui::Find<UIText>(gameObject(), "Window/StartButton/Cost/CostValueText"))
    value->text = "x" + std::to_string(GameDatas::CostTiLiPerGame);
  levelText->text = PreGameLevelItem::LevelText(id);

  // The set keeps each type once, in enum order. Skills with types 2, 0, 2 give {0, 2}: type 0
  // takes group 0, type 2 takes group 1, and later groups are hidden.
  std::set<enSkillLimitType> types;
  const auto limits = GameDatas::skillLimitDatas.find(id);
  if (limits != GameDatas::skillLimitDatas.end())
    for (const auto& [skillId, type] : limits->second) types.insert(type);
  int g = 0;
  for (enSkillLimitType type : types) {
    // Types beyond the groups the layout offers are not shown.
    if (g >= kGroupCount) break;
    skillLimitTextList[g]->gameObject().SetActive(true);
    gridList[g]->gameObject().SetActive(true);
    skillLimitTextList[g]->text = Localization_Text::GetSkillLimitTypeText(type);
    int count = 0;
    // Reading `limits` is valid here because `types` has entries only when the level was found in
    // the table.
    for (const auto& [skillId, t] : limits->second) {
      if (t != type || !ui_) continue;
      const auto built = ui_->BuildTemplate(kLayout, "PreStartLevelSkillItem", gridList[g]->owner());
      engine::GameObject* o = scene().Get(built.root);
      if (!built || !o) {
        std::fprintf(stderr, "StartLevelPanel: %s\n", built.error.c_str());
        // A template that does not build ends this group but not the screen; `count` then covers
        // just the entries that were made.
        break;
      }
      o->SetName(std::to_string(skillId));
      auto& item = o->AddComponent<PreStartLevelSkillItem>();
      item.skillImage = Find<UIImage>(*o, "SkillImage");
      item.skillNameText = Find<UIText>(*o, "SkillNameText");
      // As many flags as there are groups, one for each limit type. SetData must come after this,
      // because it goes through the list.
      for (int f = 0; f < kGroupCount; ++f) item.skillLimitTypeFlgGoList.push_back(Find(*o, "Flg" + std::to_string(f)));
      BindActions(*o, {{"OnSkillButtonClick", [q = &item](int) { q->OnSkillButtonClick(); }}});
      item.SetData(skillId, type);
      skillGoList.push_back(o->handle());
      ++count;
    }
    // The grid's height follows the number of entries built, so it is set once the group is full.
    CommonDefine::SetGridHeight(*gridList[g], count);
    ++g;
  }
  // Groups this level does not have are hidden, not left showing the previous level's caption.
  for (; g < kGroupCount; ++g) {
    skillLimitTextList[g]->gameObject().SetActive(false);
    gridList[g]->gameObject().SetActive(false);
  }

  const auto& pet = GameDatas::rolePatData;
  if (pet) {
    patExpText->text = CommonDefine::ReplaceStar(Localization_Text::ChongWuExpText(), std::to_string(GameCore::GetPassLevelExp(id)));
    tiShiFlgTransfrom->anchoredPosition.x = -0.5f * patExpText->PreferredWidth() - kTiShiFlgGap;
  } else {
    patExpText->text.clear();
  }
  tiShiFlgTransfrom->gameObject().SetActive(pet.has_value());

  // A second showing during the pop-in would otherwise leave two tasks scaling the same window.
  if (openTask_) engine().StopTask(openTask_);
  openTask_ = engine().StartTask(owner(), OpenIe());
  if (ui_)
    if (engine::GameObject* start = Find(gameObject(), "Window/StartButton")) ui_->SetFocus(start->handle(), ui_->keysInUse());
}

engine::Task StartLevelPanel::OpenIe() { return PopOpenIe(engine().time(), rootTransfrom->gameObject(), kOpenSpeed); }

void StartLevelPanel::HidePanel() { gameObject().SetActive(false); }

// Cleans up however the screen was hidden. The scale is put back to 1 because hiding during the
// pop-in can leave the window at a size in between.
void StartLevelPanel::OnDisable() {
  for (engine::Handle h : skillGoList) scene().Destroy(h);
  skillGoList.clear();
  openTask_ = {};
  rootTransfrom->gameObject().SetLocalScale({1, 1});
}

void StartLevelPanel::OnStartButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // The pet question may be answered much later, so both callbacks find the panel again through
  // its handle.
  auto self = [s, handle]() -> StartLevelPanel* {
    engine::GameObject* o = s->Get(handle);
    return o ? o->GetComponent<StartLevelPanel>() : nullptr;
  };
  CheckPetEnergyThen(
      [self] {
        if (StartLevelPanel* p = self()) p->DoStartGameLevel();
      },
      [self] {
        // Tested before anything is hidden: with no pet screen to open, the player gets a message
        // and stays where they are.
        if (!LobbyNavigation::openPet) {
          Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
          return;
        }
        if (StartLevelPanel* p = self()) p->HidePanel();
        // This screen and the lobby are hidden first, then the pet screen opens in their place.
        HideLobby();
        LobbyNavigation::openPet();
      });
}

// Returns whether the level started. On failure the screen stays open so the player can try again,
// and the main panel's RefreshTiLi is called if that panel shows.
bool StartLevelPanel::DoStartGameLevel() {
  if (!BattleEntry::StartLevel(levelId)) {
    GameManager* gm = GameManager::gameManagerInsta;
    if (gm && gm->mainPanel && gm->mainPanel->IsShowing()) gm->mainPanel->RefreshTiLi();
    return false;
  }
  HidePanel();
  return true;
}

void StartLevelPanel::OnCloseButtonCilck() { HidePanel(); }
