/*
 * Builds and runs the lobby: the chapter tabs, the path of level entries, the stamina counter with
 * its refill offer, the red dots and the buttons to other screens. Create loads the layout hidden,
 * binds the buttons and installs two hooks; ShowPanel then settles the chapter, fills everything
 * and starts a task that updates stamina each frame. The tabs and the path both follow
 * currentChapterId, so a chapter change sets it first and refreshes both after. Progress is one
 * number, the id of the last level passed, which decides what is passed, current or locked.
 */
#include "screens/lobby/MainPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Image.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "platform/OldPlayerPanel.h"
#include "platform/SetPanel.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/LobbyNavigation.h"

namespace {

constexpr const char* kLayout = "ui/lobby/main_panel.json";
// Integer division: levels left over after the last full chapter would get no tab.
constexpr int kChapterCount = GameDatas::GameLevelCount / GameDatas::GameLevelCountPerChapter;

// Level ids start at 0, so the level to play next is this plus 1, and a value below 0 means that
// no level is passed yet.
int PassGameLevel() { return GameDatas::roleEnCryptData.passGameLevel(); }

// The logo is lettered: Chinese players get the Chinese lettering.

MainPanel* Lobby() {
  // Looked up at each use, so the tabs hold no pointer to the lobby; callers have to handle null.
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->mainPanel : nullptr;
}

// Opens a lobby screen that replaces the lobby; one that is not built yet says so.
void OpenInsteadOfLobby(const std::function<void()>& open, MainPanel& lobby) {
  // Tested before the lobby is hidden, so that a refused button leaves the player on the lobby and
  // not on an empty screen.
  if (!open) {
    Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
    return;
  }
  lobby.HidePanel();
  open();
}

}  // namespace

// [SECTION] Chapter tabs

void PreChapterItem::SetChapterId(int id) {
  chapterId = id;
  chapterText->text = CommonDefine::ReplaceStar(Localization_Text::ChapterButtonText(), std::to_string(id + 1));
  chapterText->lineSpacing = Localization_Text::ChapterButtonTextLineSpacing();
  const int unlocked = GameCore::GetUnlockChapterId();
  // The tabs show one chapter beyond the unlocked ones. With chapter 2 unlocked, tabs 0 to 2 show
  // their names, tab 3 shows the padlock and tab 4 onwards are hidden.
  gameObject().SetActive(id <= unlocked + 1);
  const bool locked = id == unlocked + 1;
  lockFlg->SetActive(locked);
  // The padlock stands for the locked chapter's name.
  chapterText->gameObject().SetActive(!locked);
  MainPanel* lobby = Lobby();
  // The selection is read through GameManager's mainPanel, so that has to be set before the tabs
  // are built; while it is null no tab is marked as selected.
  const bool selected = lobby && lobby->currentChapterId == id;
  selectBkGo->SetActive(selected);
  noSelectBkGo->SetActive(!selected);
  // Dark lettering on the gold tab, light on the slate one.
  chapterText->color = selected ? engine::Color{90, 50, 0, 255} : engine::Color{255, 255, 255, 255};
}

void PreChapterItem::OnChapterClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // Counts from the level to play next. If a chapter had 100 levels, last passed id 98 gives 99 /
  // 100 = 0 and chapter 1 is refused; id 99 gives 100 / 100 = 1 and it opens.
  if ((PassGameLevel() + 1) / GameDatas::GameLevelCountPerChapter < chapterId) {
    Dialogs::ShowPrompt(Localization_Text::ClickLockChapterText(), true);
    return;
  }
  // This has to stay the last step: the chapter change destroys all the tabs and builds new ones,
  // this item included.
  if (MainPanel* lobby = Lobby()) lobby->DoChapterClick(chapterId);
}

// [SECTION] Level entries

std::string PreGameLevelItem::LevelText(int id) {
  return CommonDefine::ReplaceStar(Localization_Text::GuanKaBianHaoText(), CommonDefine::NumberToString(static_cast<long long>(id + 1)));
}

// Two parts joined by LineString: the equipment stage, which rises by one every
// EquipmentStageGameLevelCount levels starting from 1, and a bonus that climbs within each run of
// ten levels.
std::string PreGameLevelItem::DiaoLuoText(int id) {
  const int stage = id / GameDatas::EquipmentStageGameLevelCount + 1;
  // The bonus grows by 50 per level and starts again every ten ids: id 13 gives 3 * 0.5 * 100 =
  // 150, id 19 gives 450 and id 20 gives 0.
  const int bonus = static_cast<int>((id % 10) * 0.5 * 100);
  return CommonDefine::ReplaceStar(Localization_Text::DiaoLuoZhuangBeiJieJiText(), std::to_string(stage)) +
         std::string(CommonDefine::LineString) +
         CommonDefine::ReplaceStar(Localization_Text::ChuanShuoZhuangBeiDiaoLvText(), std::to_string(bonus));
}

// Also called on entries that showed another level before, so each state is set both on and off
// and nothing is left over from the old level.
void PreGameLevelItem::SetData(int id) {
  levelId = id;
  levelText->text = LevelText(id);
  diaoLuoText->text = DiaoLuoText(id);
  // Goes by the level id, while RefreshGameLevel picks the side by the index in the chapter. The
  // two agree in every chapter only while GameLevelCountPerChapter is even.
  const bool even = id % 2 == 0;
  leftXianGo->SetActive(even);
  // The last level of a chapter does not get this one. With 100 levels per chapter, id 97 shows it
  // and id 99 does not.
  rightXianGo->SetActive(!even && id % GameDatas::GameLevelCountPerChapter != GameDatas::GameLevelCountPerChapter - 1);
  const int passed = PassGameLevel();
  // Exactly one of the three images shows. With level 4 the last passed, ids 0 to 4 are passed, 5
  // is current and 6 onwards are locked.
  passLevelImageGo->SetActive(id <= passed);
  currentLevelImageGo->SetActive(id == passed + 1);
  lockLevelImageGo->SetActive(id > passed + 1);
  costTiLiTitleText->text = Localization_Text::CostText();
  costTiLiValueText->text = "x" + std::to_string(GameDatas::CostTiLiPerGame);
  // Keys and the pad walk the levels that can be played; past the current one they step off
  // the path to the buttons instead of through dozens of locked levels.
  if (auto* button = gameObject().GetComponent<engine::ui::UIButton>()) button->navigable = id <= passed + 1;
}

void PreGameLevelItem::OnGameLevelButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // SetData only takes locked entries out of key and pad navigation, so a press on one can still
  // arrive here and is answered with a prompt.
  if (levelId > PassGameLevel() + 1) {
    Dialogs::ShowPrompt(Localization_Text::TongGuanQianMianTiShiText(), true);
    return;
  }
  // The lobby is not hidden here, and without an opener the press does nothing beyond the sound.
  if (LobbyNavigation::openStartLevel) LobbyNavigation::openStartLevel(levelId);
}

// [SECTION] The lobby

MainPanel* MainPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "MainPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  // The lobby is the bottom layer: every other screen and the dialogs open over it.
  SetAsFirstSibling(*root);
  auto& p = root->AddComponent<MainPanel>();
  p.ui_ = &ui;
  p.tiLiValueText = Find<UIText>(*root, "Top/TiLiBox/TiLiValueText");
  p.recoveryTiLiTimeText = Find<UIText>(*root, "Top/RecoveryTiLiTimeText");
  engine::GameObject* content = Find(*root, "LevelPanel/Viewport/Content");
  p.gameLevelScroll = Find<UIScrollView>(*root, "LevelPanel/Viewport");
  p.chapterGrid = Find<UIGridLayout>(*root, "ChapterGrid");
  p.equipmentXiaoHongDianGo = Find(*root, "Buttons/EquipmentButton/XiaoHongDian");
  p.talentXiaoHongDianGo = Find(*root, "Buttons/TalentButton/XiaoHongDian");
  p.patXiaoHongDianGo = Find(*root, "Buttons/PatButton/XiaoHongDian");
  p.tuJianXiaoHongDianGo = Find(*root, "Buttons/TuJianButton/XiaoHongDian");
  p.achievXiaoHongDianGo = Find(*root, "Buttons/AchievButton/XiaoHongDian");
  p.trialXiaoHongDianGo = Find(*root, "Buttons/TrialButton/XiaoHongDian");
  p.equipmentButtonText = Find<UIText>(*root, "Buttons/EquipmentButton/Text");
  p.talentButtonText = Find<UIText>(*root, "Buttons/TalentButton/Text");
  p.matchButtonText = Find<UIText>(*root, "Buttons/MatchButton/Text");
  p.achievButtonText = Find<UIText>(*root, "Buttons/AchievButton/Text");
  p.trialButtonText = Find<UIText>(*root, "Buttons/TrialButton/Text");
  p.logoImage = Find<UIImage>(*root, "Logo");
  // The buttons sit under the same root as the component, so a plain pointer to it is enough here.
  // The hooks further down are held outside that root and look the panel up by handle instead.
  BindActions(*root, {{"OnAddTiLiButtonClick", [q = &p](int) { q->OnAddTiLiButtonClick(); }},
                      {"OnSetButtonClick", [q = &p](int) { q->OnSetButtonClick(); }},
                      {"OnEquipmentButtonClick", [q = &p](int) { q->OnEquipmentButtonClick(); }},
                      {"OnTrialButtonClick", [q = &p](int) { q->OnTrialButtonClick(); }},
                      {"OnTalentButtonClick", [q = &p](int) { q->OnTalentButtonClick(); }},
                      {"OnMatchButtonClick", [q = &p](int) { q->OnMatchButtonClick(); }},
                      {"OnAchievButtonClick", [q = &p](int) { q->OnAchievButtonClick(); }},
                      {"OnRankButtonClick", [q = &p](int) { q->OnRankButtonClick(); }},
                      {"OnTuJianButtonClick", [q = &p](int) { q->OnTuJianButtonClick(); }},
                      {"OnPatButtonClick", [q = &p](int) { q->OnPatButtonClick(); }}});
  root->SetActive(false);
  // The other methods use these pointers without testing them, so an element added to the layout
  // lookups above and used that way belongs in this test too.
  const bool complete = p.tiLiValueText && p.recoveryTiLiTimeText && content && p.gameLevelScroll && p.chapterGrid &&
                        p.equipmentXiaoHongDianGo && p.talentXiaoHongDianGo && p.patXiaoHongDianGo &&
                        p.tuJianXiaoHongDianGo && p.achievXiaoHongDianGo && p.trialXiaoHongDianGo &&
                        p.equipmentButtonText && p.talentButtonText && p.matchButtonText && p.achievButtonText &&
                        p.trialButtonText && p.logoImage;
  if (!complete) {
    std::fprintf(stderr, "MainPanel: %s lacks an element the screen needs\n", kLayout);
    // The half-built screen is removed before the hooks are installed, so a failed Create leaves
    // neither an object nor a hook behind.
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  p.gameLevelContent = content->handle();
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  // Finds the panel again at each call and gives null once its object is gone, so a hook never
  // holds a pointer to a destroyed component.
  auto self = [scene, handle]() -> MainPanel* {
    engine::GameObject* o = scene->Get(handle);
    return o ? o->GetComponent<MainPanel>() : nullptr;
  };
  GameCore::openAddTiLiOfferHook = [self] {
    if (MainPanel* panel = self()) panel->ShowAddTiLiOffer();
  };
  OldPlayerPanel::refreshEquipmentXiaoHongDianHook = [self] {
    if (MainPanel* panel = self()) panel->RefreshEquipmentXiaoHongDianGo();
  };
  return &p;
}

void MainPanel::OnDestroy() {
  // The rules and the gift screen must not reach a lobby that is gone.
  GameCore::openAddTiLiOfferHook = nullptr;
  OldPlayerPanel::refreshEquipmentXiaoHongDianHook = nullptr;
}

// The order matters: the chapter is settled before the tabs and the path are filled, because both
// read currentChapterId. The button texts are read again at each showing, so a changed text is
// picked up.
void MainPanel::ShowPanel() {
  gameObject().SetActive(true);
  logoImage->texture = Localization_Image::LetteredSprite("logo");
  equipmentButtonText->text = Localization_Text::EquipmentButtonText();
  talentButtonText->text = Localization_Text::TalentButtonText();
  matchButtonText->text = Localization_Text::MatchButtonText();
  achievButtonText->text = Localization_Text::AchievButtonText();
  trialButtonText->text = Localization_Text::TrialButtonText();
  // The first showing opens on the newest chapter, and so does the first showing after a
  // chapter is finished: otherwise the player who just passed its last level would come back
  // to a chapter with nothing left to play. Otherwise the chapter last chosen stays.
  const int unlocked = GameCore::GetUnlockChapterId();
  // Testing for a difference rather than a rise also covers an unlocked chapter that goes down,
  // which would otherwise leave a locked chapter selected. Going from 0 to 1 moves the lobby to
  // chapter 1 once; later showings keep the player's choice.
  if (currentChapterId < 0 || unlocked != shownUnlockChapterId_) currentChapterId = unlocked;
  shownUnlockChapterId_ = unlocked;
  RefreshChapterButtons();
  RefreshGameLevel();
  RefreshTiLi();
  // A second showing without a hide in between restarts the countdown, never adds one.
  if (recoveryTask_) engine().StopTask(recoveryTask_);
  recoveryTask_ = engine().StartTask(owner(), RecoveryTiLiIe());
  RefreshAllXiaoHongDian();
}

// The clean-up sits in OnDisable, so it also happens when something else deactivates the lobby.
void MainPanel::HidePanel() { gameObject().SetActive(false); }

void MainPanel::OnDisable() {
  // The entries are rebuilt on the next showing; the countdown ends with the screen.
  ClearGameLevel();
  // Forgetting the id keeps the next ShowPanel from trying to stop a countdown that has already
  // ended.
  recoveryTask_ = {};
}

// The emptied list is also the signal to rebuild: RefreshGameLevel builds entries whenever the
// count differs from a full chapter.
void MainPanel::ClearGameLevel() {
  for (engine::Handle h : gameLevelItemList) scene().Destroy(h);
  gameLevelItemList.clear();
}

// Builds every tab anew, since a tab's look depends on both the selected and the unlocked chapter.
// Handles taken from chapterItemList before this call are stale afterwards.
void MainPanel::RefreshChapterButtons() {
  using namespace engine::ui;
  for (engine::Handle h : chapterItemList) scene().Destroy(h);
  chapterItemList.clear();
  if (!ui_) return;
  for (int c = 0; c < kChapterCount; ++c) {
    const auto built = ui_->BuildTemplate(kLayout, "PreChapterItem", chapterGrid->owner());
    engine::GameObject* o = scene().Get(built.root);
    // A failure leaves the list short, which is why DoChapterClick checks its size before giving a
    // tab the focus.
    if (!built || !o) {
      std::fprintf(stderr, "MainPanel: %s\n", built.error.c_str());
      return;
    }
    o->SetName(std::to_string(c));
    auto& item = o->AddComponent<PreChapterItem>();
    item.chapterText = Find<UIText>(*o, "ChapterText");
    item.noSelectBkGo = Find(*o, "NoSelectBk");
    item.selectBkGo = Find(*o, "SelectBk");
    item.lockFlg = Find(*o, "LockFlg");
    BindActions(*o, {{"OnChapterClick", [q = &item](int) { q->OnChapterClick(); }}});
    // Comes after the lookups above, because SetChapterId writes through those pointers.
    item.SetChapterId(c);
    chapterItemList.push_back(o->handle());
  }
  // The height counts all chapters, including those whose tabs are hidden for now.
  CommonDefine::SetGridHeight(*chapterGrid, kChapterCount);
}

void MainPanel::DoChapterClick(int chapterId) {
  // Choosing the chapter already shown changes nothing, so the path keeps its scroll position.
  if (chapterId == currentChapterId) return;
  currentChapterId = chapterId;
  RefreshChapterButtons();
  RefreshGameLevel();
  // RefreshGameLevel has just put the focus on a level entry; this moves it back to the chosen tab
  // and so has to come last. The handle is the new tab's, as the old one was destroyed.
  if (ui_ && chapterId < static_cast<int>(chapterItemList.size()))
    ui_->SetFocus(chapterItemList[chapterId], ui_->keysInUse());
}

void MainPanel::StepChapter(int step) {
  const int next = currentChapterId + step;
  // Steps past either end are dropped silently, including the step onto the padlocked tab, where a
  // click would show a prompt.
  if (next < 0 || next > GameCore::GetUnlockChapterId()) return;
  DoChapterClick(next);
}

void MainPanel::Update() {
  // The pad's shoulder buttons turn the chapters while nothing is open over the lobby.
  if (!ui_ || !ui_->input() || ui_->TopmostModalPanel() != gameObject().GetComponent<engine::ui::UIPanel>()) return;
  const engine::Input& in = *ui_->input();
  if (in.PadPressed(engine::PadButton::LeftShoulder)) StepChapter(-1);
  if (in.PadPressed(engine::PadButton::RightShoulder)) StepChapter(1);
}

// Scrolls so that two entries before the current one stay in view. With 100 levels per chapter,
// last passed id 41 and chapter 0, current is 42 and the offset is 40 spacings; with id 0 it would
// be -1 spacing and becomes 0.
float MainPanel::GameLevelScrollFor(int passGameLevel, int chapter, float viewportHeight) {
  const int perChapter = GameDatas::GameLevelCountPerChapter;
  // The current entry of a finished chapter is its last; the path never scrolls past its end.
  const int current = std::clamp(passGameLevel + 1 - chapter * perChapter, 0, perChapter - 1);
  const float wanted = static_cast<float>(current - 2) * kLevelSpacing;
  // The floor of 0 covers a viewport taller than the content: std::clamp needs an upper bound no
  // lower than its lower one.
  const float most = std::max(0.0f, kContentHeight - viewportHeight);
  return std::clamp(wanted, 0.0f, most);
}

void MainPanel::RefreshGameLevel() {
  using namespace engine::ui;
  if (!ui_) return;
  const int perChapter = GameDatas::GameLevelCountPerChapter;
  const int first = currentChapterId * perChapter;
  // A chapter change keeps the entries the path already has and gives them the new levels:
  // building a hundred entries from the layout again is most of what a change would cost.
  if (static_cast<int>(gameLevelItemList.size()) != perChapter) {
    // A list of the wrong length is thrown away whole, so an index in the list is always the
    // entry's place in the chapter.
    ClearGameLevel();
    for (int i = 0; i < perChapter; ++i) {
      const auto built = ui_->BuildTemplate(kLayout, "PreGameLevelItem", gameLevelContent);
      engine::GameObject* o = scene().Get(built.root);
      if (!built || !o) {
        std::fprintf(stderr, "MainPanel: %s\n", built.error.c_str());
        ClearGameLevel();
        return;
      }
      // Places depend only on the index, alternating sides, so they stay right when the entries
      // are given another chapter's levels.
      if (auto* rt = RectOf(*o))
        rt->anchoredPosition = {i % 2 == 0 ? kLevelSideX : -kLevelSideX, kLevelSpacing * static_cast<float>(i)};
      auto& item = o->AddComponent<PreGameLevelItem>();
      item.lockLevelImageGo = Find(*o, "LockLevelImage");
      item.currentLevelImageGo = Find(*o, "CurrentLevelImage");
      item.passLevelImageGo = Find(*o, "PassLevelImage");
      item.levelText = Find<UIText>(*o, "LevelText");
      item.diaoLuoText = Find<UIText>(*o, "DiaoLuoText");
      item.leftXianGo = Find(*o, "LeftXian");
      item.rightXianGo = Find(*o, "RightXian");
      item.costTiLiTitleText = Find<UIText>(*o, "Cost/CostTiLiTitleText");
      item.costTiLiValueText = Find<UIText>(*o, "Cost/CostTiLiValueText");
      // Bound once per entry. The click reads levelId when it happens, so reused entries need no
      // new binding.
      BindActions(*o, {{"OnGameLevelButtonClick", [q = &item](int) { q->OnGameLevelButtonClick(); }}});
      gameLevelItemList.push_back(o->handle());
    }
  }
  // Runs for new and reused entries alike. For chapter 2 with 100 levels per chapter, first is 200
  // and index 5 becomes level 205.
  for (int i = 0; i < perChapter; ++i) {
    engine::GameObject* o = scene().Get(gameLevelItemList[i]);
    auto* item = o ? o->GetComponent<PreGameLevelItem>() : nullptr;
    if (!item) continue;
    const int levelId = first + i;
    o->SetName(std::to_string(levelId));
    item->SetData(levelId);
  }
  engine::GameObject* content = scene().Get(gameLevelContent);
  // GameLevelScrollFor works with kContentHeight, so the content gets that height before the
  // offset is set.
  if (auto* rt = content ? RectOf(*content) : nullptr) rt->sizeDelta.y = kContentHeight;
  const float viewport = gameLevelScroll->viewportRect() ? gameLevelScroll->viewportRect()->canvasRect().h : 0;
  gameLevelScroll->SetScrollOffset({0, GameLevelScrollFor(PassGameLevel(), currentChapterId, viewport)});
  // Keys and the pad start on the level to play next (the last of a finished chapter).
  const int current = std::clamp(PassGameLevel() + 1 - first, 0, perChapter - 1);
  if (static_cast<std::size_t>(current) < gameLevelItemList.size())
    ui_->SetFocus(gameLevelItemList[current], ui_->keysInUse());
}

void MainPanel::RefreshTiLi() {
  tiLiValueText->text =
      std::to_string(GameDatas::roleEnCryptData.playerTiLi()) + "/" + std::to_string(GameDatas::MaxTiLi);
}

// Loops until it is stopped or the screen goes. Stamina is redrawn in each pass because
// DoRecoveryTiLi may just have added some, and the timer is hidden while there is no countdown
// text.
engine::Task MainPanel::RecoveryTiLiIe() {
  while (true) {
    const std::string countdown = GameCore::DoRecoveryTiLi();
    recoveryTiLiTimeText->text = countdown;
    recoveryTiLiTimeText->gameObject().SetActive(!countdown.empty());
    RefreshTiLi();
    // Gives control back once per frame; without it the loop would never return.
    co_await engine::NextFrame();
  }
}

// [SECTION] Red dots

std::string MainPanel::EquipmentXiaoHongDianReason() {
  // The checks run in a fixed order and the first hit wins: "1" for a type with a piece in the bag
  // but none worn, "0" for a worn piece whose enhancement is affordable, "2" for a worn piece that
  // can take another gem. A player with both an unfilled type and an affordable enhancement gets
  // "1".
  const auto& list = GameDatas::playerEquipmentList;
  for (enEquipmentType type : {enEquipmentType::Weapon, enEquipmentType::Jewelry, enEquipmentType::Armor,
                               enEquipmentType::Shoes}) {
    // Reset for each type, so a worn weapon does not hide missing shoes. Null entries in the list
    // are skipped.
    bool worn = false, inBag = false;
    for (const EquipmentPtr& e : list) {
      if (!e || e->GetEquipmentType() != type) continue;
      (e->isEquip ? worn : inBag) = true;
    }
    if (!worn && inBag) return "1";
  }
  const int souls = GameDatas::roleEnCryptData.equipmentSoul();
  // The level test comes before the cost, so a piece at MaxEnhanceLevel is never asked for the
  // price of a further level.
  for (const EquipmentPtr& e : list)
    if (e && e->isEquip && e->enhanceLevel() != GameDatas::MaxEnhanceLevel && souls >= e->GetEnhanceCostEquipmentSoul())
      return "0";
  for (const EquipmentPtr& e : list)
    if (e && e->isEquip && GameCore::CanInlayMore(*e)) return "2";
  return "";
}

// Only a threshold on gold: 1 shows no dot, 2 does.
bool MainPanel::TalentXiaoHongDian() { return GameDatas::roleEnCryptData.playerGold() > 1; }

// The codex and achievement dots are the rules' own questions, which their screens ask too.
bool MainPanel::AchievXiaoHongDian() { return GameCore::HasAchievToClaim(); }
bool MainPanel::TuJianXiaoHongDian() { return GameCore::HasTuJianToJiHuo(); }

bool MainPanel::PatXiaoHongDian() {
  const auto& pet = GameDatas::rolePatData;
  // Before the pet is adopted the dot invites the adoption once a level is passed.
  if (!pet) return PassGameLevel() >= 0;
  // Looks up the row of the next star, so a pet with 2 stars is measured against row 3. At the top
  // star, or without such a row, the later checks decide.
  if (pet->patStar() < GameDatas::MaxPatStar) {
    const auto row = GameDatas::patUpStarDatas.find(pet->patStar() + 1);
    if (row != GameDatas::patUpStarDatas.end() && pet->patLevel() >= row->second.needPatLevel() &&
        pet->guanTouShuLiang() >= row->second.costGuanTouCount())
      return true;
  }
  // A stored date id other than today's lights the dot whatever the state of the checks below.
  if (GameDatas::yiQianDaoDate != GameCore::GetDateTimeId()) return true;
  // MinValue marks that none is under way: the dot then asks whether one can be started. Otherwise
  // the last line asks whether PetTanBaoShiJian seconds have passed since the start.
  if (pet->startTanBaoDateTime == DateTime::MinValue())
    return pet->patStar() >= 1 && pet->guanTouShuLiang() >= GameDatas::MinTanBaoCans;
  return GameDatas::GetDateTimeNow().SecondsSince(pet->startTanBaoDateTime) >= GameDatas::PetTanBaoShiJian;
}

bool MainPanel::TrialXiaoHongDian() {
  const auto saved = GameDatas::ReadTrialZhanDouDatas();
  // A saved trial hides the dot only on the day it belongs to; one from another day counts like
  // none.
  if (saved && saved->zhanDouId == GameCore::GetDateTimeId()) return false;
  // Ids start at 0, so the dot needs two passed levels: it stays off at id 0 and can show from id
  // 1.
  return PassGameLevel() > 0;
}

void MainPanel::RefreshEquipmentXiaoHongDianGo() {
  const std::string reason = EquipmentXiaoHongDianReason();
  // Without a reason the object keeps its last name, so the name means something only while the
  // dot is active.
  equipmentXiaoHongDianGo->SetActive(!reason.empty());
  // The tutorial reads why the dot shows from its name.
  if (!reason.empty()) equipmentXiaoHongDianGo->SetName(reason);
}
void MainPanel::RefreshTalentXiaoHongDianGo() { talentXiaoHongDianGo->SetActive(TalentXiaoHongDian()); }
void MainPanel::RefreshAchievXiaoHongDianGo() { achievXiaoHongDianGo->SetActive(AchievXiaoHongDian()); }
void MainPanel::RefreshTuJianXiaoHongDianGo() { tuJianXiaoHongDianGo->SetActive(TuJianXiaoHongDian()); }
void MainPanel::RefreshPatXiaoHongDianGo() { patXiaoHongDianGo->SetActive(PatXiaoHongDian()); }
void MainPanel::RefreshTrialXiaoHongDianGo() { trialXiaoHongDianGo->SetActive(TrialXiaoHongDian()); }

void MainPanel::RefreshAllXiaoHongDian() {
  RefreshEquipmentXiaoHongDianGo();
  RefreshTalentXiaoHongDianGo();
  RefreshAchievXiaoHongDianGo();
  RefreshTuJianXiaoHongDianGo();
  RefreshPatXiaoHongDianGo();
  RefreshTrialXiaoHongDianGo();
}

// [SECTION] Stamina by video

void MainPanel::OnAddTiLiButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  ShowAddTiLiOffer();
}

// Reached from the stamina button and from the hook the rules call, so the click sound stays with
// the button's handler.
void MainPanel::ShowAddTiLiOffer() {
  if (GameDatas::roleEnCryptData.playerTiLi() >= GameDatas::MaxTiLi) {
    Dialogs::ShowPrompt(Localization_Text::TiLiYiManTiShiText(), true);
    return;
  }
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  Dialogs::ShowSelect({Localization_Text::AddTiLiTiShiText(),
                       {Localization_Text::BuYaoButtonText(), Localization_Text::NaLaiBaButtonText()},
                       [s, handle](int index) {
                         // The dialog's answer can come after the lobby is gone, so the panel is
                         // looked up by handle. Index 1 is the second of the two buttons; the
                         // first just declines.
                         engine::GameObject* o = s->Get(handle);
                         auto* panel = o ? o->GetComponent<MainPanel>() : nullptr;
                         if (index == 1 && panel) panel->DoShowAdToAddTiLi();
                       },
                       true});
}

void MainPanel::DoShowAdToAddTiLi() {
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  // Of the three callbacks only the first changes stamina; the other two just show a message.
  InterfaceManager::ShowRewardVideoAd(
      [s, handle] {
        // A full refill, not an addition: the video never takes stamina past the cap.
        const int before = GameDatas::roleEnCryptData.playerTiLi();
        GameDatas::roleEnCryptData.playerTiLi(GameDatas::MaxTiLi);
        const bool saved = GameDatas::SavePlayerTiLi();
        // A failed save puts the old value back, so that the screen does not show stamina that was
        // not stored. With 3 before the video it returns to 3, and no success prompt appears.
        if (!saved) GameDatas::roleEnCryptData.playerTiLi(before);
        // The refill is already done at this point, so it counts even if the lobby is gone; only
        // the redraw needs the panel.
        engine::GameObject* o = s->Get(handle);
        if (auto* panel = o ? o->GetComponent<MainPanel>() : nullptr) panel->RefreshTiLi();
        if (saved)
          Dialogs::ShowPrompt(CommonDefine::ReplaceStar(Localization_Text::AddTiLiSuccessText(), std::to_string(GameDatas::MaxTiLi)), false);
      },
      [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
      [] { Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr, false}); });
}

// [SECTION] Navigation

void MainPanel::OnSetButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  GameManager* gm = GameManager::gameManagerInsta;
  // Opens with the lobby still active, and does nothing when the manager or its settings screen is
  // absent.
  if (gm && gm->setPanel) gm->setPanel->ShowPanel(false);
}

void MainPanel::OnEquipmentButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openEquipment, *this);
}

void MainPanel::OnTrialButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openTrial, *this);
}

void MainPanel::OnTalentButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openTalent, *this);
}

void MainPanel::OnMatchButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // Sent before the opener is tested, so presses that end in the prompt are counted as well.
  GameManager::SendScreenAnalytics(GameManager::AnalyticsType::OpenMatchPanel);
  if (!LobbyNavigation::openMatch) {
    Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
    return;
  }
  // The match opener hides the lobby itself once a match is under way: a refused entry keeps it.
  LobbyNavigation::openMatch();
}

void MainPanel::OnAchievButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openAchievements, *this);
}

void MainPanel::OnRankButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  // The ranking opens over the lobby.
  if (LobbyNavigation::openRanking)
    LobbyNavigation::openRanking();
  else
    Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
}

void MainPanel::OnTuJianButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openCodex, *this);
}

void MainPanel::OnPatButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  OpenInsteadOfLobby(LobbyNavigation::openPet, *this);
}
