/*
 * Runs the match screen from one component whose elements are looked up once in Create, which
 * gives up if one is missing. ShowPanel refreshes the texts, rebuilds the stage list and starts
 * the tasks; the entries slide in through MoveMatchItemIe, which ends by scrolling. A press on an
 * entry comes back through DoMatchCompetitor, which opens the search box; the box's task asks for
 * an opponent and DoStartMatch takes the answer. searchSerial_ ties a reply to its search, so it
 * changes whenever a search opens or closes. Global hooks and late replies hold the scene and a
 * handle and look the panel up again when they run.
 */
#include "online/MatchPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "localization/Localization_Text.h"
#include "online/PreMatchItem.h"
#include "online/StartMatchPanel.h"
#include "online/WebController.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/lobby/MainPanel.h"

namespace {

// An entry this close to its target counts as arrived.
constexpr float kArrived = 0.00001f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kTiShiFlgGap = 15;
constexpr float kWaitingMarkGap = 25;

// Gives null when the object behind the handle is gone, so a hook or reply that comes after the
// screen was destroyed does nothing instead of using a dangling pointer.
MatchPanel* PanelAt(engine::Scene* scene, engine::Handle handle) {
  engine::GameObject* o = scene ? scene->Get(handle) : nullptr;
  return o ? o->GetComponent<MatchPanel>() : nullptr;
}

// The lowest stage among the worn pieces, or none.
std::optional<int> LowestWornStage() {
  std::optional<int> lowest;
  // INT_MAX stands in until the first worn piece is met, so that piece always replaces it: worn
  // stages 7, 4 and 9 give 4, and with nothing worn the result stays empty.
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) lowest = std::min(lowest.value_or(INT_MAX), e->equipmentStage);
  return lowest;
}

// Blanks as the player typed them, for editing the stored name again.
std::string NameForEditing(const std::string& stored) { return CommonDefine::ReplaceAll(stored, "\u00A0", " "); }

}  // namespace

// Looks up every element and action first and installs the hooks last, so a screen that fails the
// check is destroyed without leaving a hook pointing at it. The lookups use the paths of the
// layout file: renaming an element there without changing it here makes Create return null.
MatchPanel* MatchPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "MatchPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<MatchPanel>();
  p.ui_ = &ui;
  // Held in a member so that it can be replaced; MatchCompetitorIe calls it and ignores the
  // returned bool.
  p.requestCompetitor = [](int stage, std::function<void(const PlayerMatchRecord&)> onCompetitor) {
    return WebController::GetCompetitorData(stage, std::move(onCompetitor));
  };
  p.shengYuCiShuText = Find<UIText>(*root, "Top/CiShuBox/ShengYuCiShuText");
  p.recoveryCiShuTimeText = Find<UIText>(*root, "Top/RecoveryCiShuTimeText");
  p.nickNameText = Find<UIText>(*root, "Top/ChangeNickNameButton/NickNameText");
  p.rankButtonText = Find<UIText>(*root, "Top/CityRankButton/Text");
  p.matchScroll = Find<UIScrollView>(*root, "ListPanel/Viewport");
  p.matchContentGo = Find(*root, "ListPanel/Viewport/Content");
  p.matchCompetitorPanelGo = Find(*root, "MatchCompetitorPanel");
  p.piPeiDuiShouText = Find<UIText>(*root, "MatchCompetitorPanel/Box/Text/PiPeiDuiShouText");
  p.waitingMarkTransform = Find<RectTransform>(*root, "MatchCompetitorPanel/Box/Text/WaitingMark");
  p.changeNickNamePanelGo = Find(*root, "ChangeNickNamePanel");
  p.nickNameInputField = Find<UIInputField>(*root, "ChangeNickNamePanel/Box/NickNameInputField");
  p.niChengShuoMingText = Find<UIText>(*root, "ChangeNickNamePanel/Box/Hint/NiChengShuoMingText");
  p.niChengTiShiFlgTransform = Find<RectTransform>(*root, "ChangeNickNamePanel/Box/Hint/HintMark");
  const std::vector<std::string> unbound = BindActions(
      *root, {{"OnBackButtonClick", [q = &p](int) { q->OnBackButtonClick(); }},
              {"OnCityRankButtonClick", [q = &p](int) { q->OnCityRankButtonClick(); }},
              {"OnAddCiShuButtonClick", [q = &p](int) { q->OnAddCiShuButtonClick(); }},
              {"OnChangeNickNameButtonClick", [q = &p](int) { q->OnChangeNickNameButtonClick(); }},
              {"OnCloseMatchCompetitorPanelClick", [q = &p](int) { q->OnCloseMatchCompetitorPanelClick(); }},
              {"OnCommitChangeNickNameButtonClick", [q = &p](int) { q->OnCommitChangeNickNameButtonClick(); }},
              {"OnCancleChangeNickNameButtonClick", [q = &p](int) { q->OnCancleChangeNickNameButtonClick(); }}});
  root->SetActive(false);
  // The four title, placeholder and button texts at the end have no member, but ShowPanel looks
  // them up by the same paths and writes to them without a null check, so they have to be proved
  // present here.
  const bool complete = p.shengYuCiShuText && p.recoveryCiShuTimeText && p.nickNameText && p.rankButtonText &&
                        p.matchScroll && p.matchContentGo && p.matchCompetitorPanelGo && p.piPeiDuiShouText &&
                        p.waitingMarkTransform && p.changeNickNamePanelGo && p.nickNameInputField &&
                        p.niChengShuoMingText && p.niChengTiShiFlgTransform &&
                        Find<UIText>(*root, "ChangeNickNamePanel/Box/TitleText") &&
                        Find<UIText>(*root, "ChangeNickNamePanel/Box/NickNameInputField/Placeholder") &&
                        Find<UIText>(*root, "ChangeNickNamePanel/Box/CancleButton/Text") &&
                        Find<UIText>(*root, "ChangeNickNamePanel/Box/CommitButton/Text");
  if (!complete || !unbound.empty()) {
    std::fprintf(stderr, "MatchPanel: %s lacks an element or an action\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The screen and its two boxes each get a back action of their own, so going back from a box
  // runs that box's close handler and not the one that leaves the screen.
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnBackButtonClick(); };
  if (auto* box = p.matchCompetitorPanelGo->GetComponent<UIPanel>())
    box->onBack = [q = &p] { q->OnCloseMatchCompetitorPanelClick(); };
  if (auto* box = p.changeNickNamePanelGo->GetComponent<UIPanel>())
    box->onBack = [q = &p] { q->OnCancleChangeNickNameButtonClick(); };
  // Typing ends with Enter (commit) or Escape (leave it); a tap elsewhere only stops typing, so
  // tapping OK does not commit twice.
  p.nickNameInputField->onEndEdit.AddListener([q = &p](const std::string&) {
    // Editing can also end because the box was closed, so nothing is committed or cancelled unless
    // the box is still active.
    const engine::Input* in = q->ui_ ? q->ui_->input() : nullptr;
    if (!in || !q->changeNickNamePanelGo->activeSelf()) return;
    if (in->KeyPressed(engine::Key::Enter))
      q->OnCommitChangeNickNameButtonClick();
    else if (in->KeyPressed(engine::Key::Escape))
      q->OnCancleChangeNickNameButtonClick();
  });

  // The hooks below are globals that can be called at any later time, so they capture the scene
  // and the handle rather than the component's address.
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  LobbyNavigation::openMatch = [scene, handle] {
    if (MatchPanel* m = PanelAt(scene, handle)) m->ShowPanel();
  };
  LobbyNavigation::leaveMatch = [scene, handle] {
    if (MatchPanel* m = PanelAt(scene, handle)) m->OnBackButtonClick();
  };
  GameCore::showAdToAddCiShuHook = [scene, handle] {
    if (MatchPanel* m = PanelAt(scene, handle)) m->DoShowAdToAddCiShu();
  };
  GameCore::showChangeNickNamePanelHook = [scene, handle] {
    if (MatchPanel* m = PanelAt(scene, handle)) m->ShowChangeNickNamePanel();
  };
  WebController::doStartMatchHook = [scene, handle](const PlayerMatchRecord& record) {
    if (MatchPanel* m = PanelAt(scene, handle)) m->DoStartMatch(record);
  };
  return &p;
}

// Emptying the hooks also tells callers that the screen is gone: code that tests an opener before
// calling it, as this screen does with openRanking, then takes its other branch.
void MatchPanel::OnDestroy() {
  LobbyNavigation::openMatch = nullptr;
  LobbyNavigation::leaveMatch = nullptr;
  GameCore::showAdToAddCiShuHook = nullptr;
  GameCore::showChangeNickNamePanelHook = nullptr;
  WebController::doStartMatchHook = nullptr;
}

// The tasks end with the hidden screen; a search left open is closed with it, so its reply is
// not taken.
void MatchPanel::OnDisable() {
  // Only the ids are dropped here, so that ShowPanel, RefreshMatch and OpenSearchBox do not later
  // try to stop tasks that have already ended.
  recoveryTask_ = {};
  moveTask_ = {};
  searchTask_ = {};
  // The pointer can still be null: Create hides the root before it checks that every element was
  // found.
  if (matchCompetitorPanelGo) matchCompetitorPanelGo->SetActive(false);
  ++searchSerial_;
}

// Chapter id 2 gives (200 + 100) / 10 = 30 stages; GameDatas::MaxStage caps the result.
int MatchPanel::StageCount() {
  return std::min((GameCore::GetUnlockChapterId() * 100 + 100) / 10, GameDatas::MaxStage);
}

// [SECTION] Showing

void MatchPanel::ShowPanel() {
  // The lobby's main panel gives way to this one and comes back in OnBackButtonClick. The object
  // has to be active before the tasks below are started, since they end when it is hidden.
  GameManager* gm = GameManager::gameManagerInsta;
  if (gm && gm->mainPanel) gm->mainPanel->HidePanel();
  gameObject().SetActive(true);
  using engine::ui::Find;
  using engine::ui::UIText;
  // The fixed labels are written again on every showing, so they follow a language changed since
  // the last one.
  rankButtonText->text = Localization_Text::RankButtonText();
  Find<UIText>(gameObject(), "ChangeNickNamePanel/Box/TitleText")->text = Localization_Text::QngShuRuNiChengText();
  Find<UIText>(gameObject(), "ChangeNickNamePanel/Box/NickNameInputField/Placeholder")->text =
      Localization_Text::QngShuRuNiChengText();
  Find<UIText>(gameObject(), "ChangeNickNamePanel/Box/CancleButton/Text")->text = Localization_Text::QuXiaoButtonText();
  Find<UIText>(gameObject(), "ChangeNickNamePanel/Box/CommitButton/Text")->text = Localization_Text::QueDingButtonText();
  niChengShuoMingText->text = Localization_Text::NiChengShuoMingText();
  // Puts the mark just left of the centred hint, so the text has to be set before its width is
  // asked for: a width of 300 gives -150 - 15 = -165.
  niChengTiShiFlgTransform->anchoredPosition.x = -niChengShuoMingText->PreferredWidth() / 2 - kTiShiFlgGap;
  matchCompetitorPanelGo->SetActive(false);
  changeNickNamePanelGo->SetActive(false);
  // The slide starts with all entries at the top, so the list goes back there first;
  // ScrollToPlayerStage moves it on once they have arrived.
  matchScroll->SetScrollOffset({0, 0});
  RefreshMatch();
  RefreshCiShu();
  RefreshNickName();
  if (recoveryTask_) engine().StopTask(recoveryTask_);
  recoveryTask_ = engine().StartTask(owner(), RecoveryCiShuIe());
  FocusList();
  // -1 means no country has been chosen yet. The first button leaves the match screen, the second
  // goes on to the country choice; the panel is looked up again because the answer comes later.
  if (GameDatas::playerCountryId == -1) {
    engine::Scene* s = &scene();
    const engine::Handle handle = owner();
    Dialogs::ShowSelect({Localization_Text::SelectCountryTiShiText(),
                         {Localization_Text::TuiChuSaiChangButtonText(), Localization_Text::QueDingButtonText()},
                         [s, handle](int index) {
                           if (index == 0) {
                             if (MatchPanel* m = PanelAt(s, handle)) m->OnBackButtonClick();
                           } else if (index == 1) {
                             if (LobbyNavigation::openCountry)
                               LobbyNavigation::openCountry();
                             else
                               Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
                           }
                         },
                         false});
  }
}

void MatchPanel::HidePanel() { gameObject().SetActive(false); }

// Gives the focus to the start button of the first stage. It does nothing while the list is empty,
// for example after an entry failed to build.
void MatchPanel::FocusList() {
  if (!ui_) return;
  engine::GameObject* first = matchItemList.empty() ? nullptr : scene().Get(matchItemList.front());
  auto* item = first ? first->GetComponent<PreMatchItem>() : nullptr;
  if (item) ui_->SetFocus(item->startButtonGo->handle(), ui_->keysInUse());
}

// Runs each frame while the screen is shown. The recovery call comes before RefreshCiShu, so a
// count it changes is on screen in the same frame as the new countdown text.
engine::Task MatchPanel::RecoveryCiShuIe() {
  while (true) {
    recoveryCiShuTimeText->text = GameCore::DoRecoveryMatchShengYuCiShu();
    RefreshCiShu();
    co_await engine::NextFrame();
  }
}

void MatchPanel::RefreshCiShu() {
  shengYuCiShuText->text = Localization_Text::ShengYuCiShuText() + std::to_string(GameDatas::matchShengYuCiShu) + "/" +
                           std::to_string(GameDatas::MaxMatchShengYuCiShu);
}

void MatchPanel::RefreshNickName() {
  nickNameText->text = GameDatas::nickName.empty() ? Localization_Text::NoNicknameText() : GameDatas::nickName;
}

// [SECTION] The stage list

void MatchPanel::ClearMatchItems() {
  // matchItemList, targets_ and speeds_ share one index, entry i being stage i + 1, so they are
  // emptied together.
  for (engine::Handle h : matchItemList) scene().Destroy(h);
  matchItemList.clear();
  targets_.clear();
  speeds_.clear();
}

// Rebuilds the list in two passes: first the targets and speeds, then the entries themselves, all
// starting at 0 for the slide.
void MatchPanel::RefreshMatch() {
  ClearMatchItems();
  const int count = StageCount();
  float y = 0;
  for (int i = 0; i < count; ++i) {
    targets_.push_back({0, y});
    // Every entry arrives after half a second, however far it goes.
    speeds_.push_back(y / kSlideSeconds);
    // Entries advance by 320 and 400 in turn, giving targets 0, 320, 720, 1040 and so on. After
    // the loop y is the full height, used below as the content's height.
    y += i % 2 == 0 ? matchItemHeight - deltaY : matchItemHeight;
  }
  for (int i = 0; i < count; ++i) {
    PreMatchItem* item = ui_ ? PreMatchItem::Create(*ui_, matchContentGo->handle(), this) : nullptr;
    if (!item) {
      // The list is either whole or empty: one missing entry would put the handles out of step
      // with targets_ and speeds_.
      ClearMatchItems();
      return;
    }
    item->SetData(i + 1);
    engine::ui::RectOf(item->gameObject())->anchoredPosition = {0, 0};
    matchItemList.push_back(item->owner());
  }
  engine::ui::RectOf(*matchContentGo)->sizeDelta.y = y;
  // A slide still running from an earlier build is stopped first; two at once would move the
  // entries twice per frame.
  if (moveTask_) engine().StopTask(moveTask_);
  moveTask_ = engine().StartTask(owner(), MoveMatchItemIe());
}

engine::Task MatchPanel::MoveMatchItemIe() {
  while (!matchItemList.empty()) {
    const float dt = engine().time().deltaTime;
    for (std::size_t i = 0; i < matchItemList.size(); ++i) {
      engine::GameObject* o = scene().Get(matchItemList[i]);
      // The third entry has target 720 and speed 1440, so a frame of 0.1 s moves it by 144. The
      // minimum stops a long frame from carrying it past its target.
      if (auto* rt = o ? engine::ui::RectOf(*o) : nullptr)
        rt->anchoredPosition.y = std::min(targets_[i].y, rt->anchoredPosition.y + speeds_[i] * dt);
    }
    // The last entry has the farthest to go.
    engine::GameObject* last = scene().Get(matchItemList.back());
    auto* lastRect = last ? engine::ui::RectOf(*last) : nullptr;
    // A last entry that no longer exists counts as arrived; otherwise the loop would wait for it
    // forever.
    const bool arrived = !lastRect || std::fabs(targets_.back().y - lastRect->anchoredPosition.y) < kArrived;
    if (arrived) break;
    co_await engine::NextFrame();
  }
  ScrollToPlayerStage();
}

void MatchPanel::ScrollToPlayerStage() {
  const std::optional<int> m = LowestWornStage();
  // With nothing worn, or a lowest stage of 3 or less, the list stays at the top.
  if (!m || *m - 3 <= 0) return;
  // Two neighbouring entries take 320 + 400 = 720, so one takes 360 on average. Stage 5 scrolls by
  // 360 * 2 = 720, which brings stage 3 to the top and leaves the player's stage two entries below
  // it.
  matchScroll->SetScrollOffset({0, (matchItemHeight - deltaY / 2) * static_cast<float>(*m - 3)});
}

// [SECTION] The opponent

void MatchPanel::DoMatchCompetitor(int matchStage) {
  // With true the call only checks whether the stage may be entered; the call with false in
  // DoStartMatch is the one that pays, once an opponent has been found.
  if (!GameCore::DoStartMatch(matchStage, true)) return;
  OpenSearchBox(matchStage);
}

void MatchPanel::OpenSearchBox(int matchStage) {
  // Raised before the task starts, because the task carries the new number and replies to any
  // earlier search must already fail the comparison.
  ++searchSerial_;
  searchStage_ = matchStage;
  searchSeconds_ = 0;
  matchCompetitorPanelGo->SetActive(true);
  engine::ui::SetAsLastSibling(*matchCompetitorPanelGo);
  if (searchTask_) engine().StopTask(searchTask_);
  searchTask_ = engine().StartTask(owner(), MatchCompetitorIe(searchSerial_, matchStage));
  if (ui_)
    if (engine::GameObject* close = engine::ui::Find(*matchCompetitorPanelGo, "Box/CloseButton"))
      ui_->SetFocus(close->handle(), ui_->keysInUse());
}

bool MatchPanel::IsSearching() const { return matchCompetitorPanelGo && matchCompetitorPanelGo->activeSelf(); }

// Counts the seconds of one search and sends its request once, when the count reaches 1, so a box
// closed within the first second asks for nothing. It has no end of its own: it runs until
// CloseSearchBox stops it or the screen is hidden.
engine::Task MatchPanel::MatchCompetitorIe(int serial, int matchStage) {
  while (true) {
    piPeiDuiShouText->text = Localization_Text::PiPeiDuiShouText() + std::string(CommonDefine::LineString) +
                             CommonDefine::TimeToString(searchSeconds_);
    // The text grows with the counter, so the mark is placed again each second: a width of 200
    // gives -100 - 25 = -125.
    waitingMarkTransform->anchoredPosition.x = -piPeiDuiShouText->PreferredWidth() / 2 - kWaitingMarkGap;
    co_await engine::Seconds(1);
    ++searchSeconds_;
    if (searchSeconds_ == 1) {
      // The reply is taken only while this very search is open and only for its own stage: a
      // late answer to a closed or older search never starts a match or costs energy.
      engine::Scene* s = &scene();
      const engine::Handle handle = owner();
      // Without a request function the box simply goes on counting.
      if (!requestCompetitor) continue;
      requestCompetitor(matchStage, [s, handle, serial, matchStage](const PlayerMatchRecord& record) {
        MatchPanel* m = PanelAt(s, handle);
        if (!m || m->searchSerial_ != serial || !m->IsSearching() || record.matchStage != matchStage) {
          engine::LogInfo("a competitor's record arrived for a search that is no longer open; ignored");
          return;
        }
        m->DoStartMatch(record);
      });
    }
  }
}

// Reached from the search's own callback and from WebController::doStartMatchHook. The hook
// carries no serial, so the open box and its stage are checked here again.
bool MatchPanel::DoStartMatch(const PlayerMatchRecord& playerMatchRecord) {
  if (!IsSearching() || playerMatchRecord.matchStage != searchStage_) return false;
  // A record whose pieces cannot be read is as unusable as one that does not parse.
  if (!StartMatchPanel::ReadEquipments(playerMatchRecord)) {
    engine::LogError("request GetMatchCompetitorData: the competitor's equipment is unreadable");
    WebController::ShowNetworkError();
    return false;
  }
  // Energy is paid only after the record has passed its checks, so an unusable answer costs
  // nothing and leaves the search open.
  if (!GameCore::DoStartMatch(playerMatchRecord.matchStage, false)) return false;
  GameManager* gm = GameManager::gameManagerInsta;
  StartMatchPanel* presentation = gm ? gm->startMatchPanel : nullptr;
  // Closing the box raises the serial, so a second reply to the same search is ignored.
  CloseSearchBox();
  HidePanel();
  if (presentation) presentation->ShowPanel(playerMatchRecord);
  return true;
}

void MatchPanel::CloseSearchBox() {
  if (searchTask_) engine().StopTask(searchTask_);
  searchTask_ = {};
  ++searchSerial_;
  matchCompetitorPanelGo->SetActive(false);
}

// Cancels the search: CloseSearchBox makes a reply still on its way stale, and the focus returns
// to the list because the box that held it is hidden.
void MatchPanel::OnCloseMatchCompetitorPanelClick() {
  SoundController::Play(enSoundType::ButtonSound);
  CloseSearchBox();
  FocusList();
}

// [SECTION] Match energy

void MatchPanel::OnAddCiShuButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (GameDatas::matchShengYuCiShu < GameDatas::MaxMatchShengYuCiShu)
    DoShowAdToAddCiShu();
  else
    Dialogs::ShowPrompt(Localization_Text::ShengYuCiShuYiManText(), true);
}

// Also called through GameCore::showAdToAddCiShuHook, which skips the button's test for a full
// count. The three callbacks handle a video watched to its end, one broken off early and none
// available.
void MatchPanel::DoShowAdToAddCiShu() {
  engine::Scene* s = &scene();
  const engine::Handle handle = owner();
  InterfaceManager::ShowRewardVideoAd(
      [s, handle] {
        // When the rules refuse to add one, neither the count nor the success message is shown.
        if (!GameCore::DoAddMatchShengYuCiShu()) return;
        if (MatchPanel* m = PanelAt(s, handle)) m->RefreshCiShu();
        Dialogs::ShowPrompt(Localization_Text::ZengJiaTiaoZhanCiShuChengGongText(), false);
      },
      [] { Dialogs::ShowPrompt(Localization_Text::WeiWanZhengGuanKanAdText(), true); },
      [] { Dialogs::ShowSelect({Localization_Text::HaveNotAdText(), {Localization_Text::QueDingButtonText()}, nullptr, true}); });
}

// [SECTION] Nickname

void MatchPanel::OnChangeNickNameButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  ShowChangeNickNamePanel();
}

void MatchPanel::ShowChangeNickNamePanel() {
  changeNickNamePanelGo->SetActive(true);
  engine::ui::SetAsLastSibling(*changeNickNamePanelGo);
  // Filled without notifying the field's listeners, since this is not the player's typing.
  nickNameInputField->SetTextWithoutNotify(NameForEditing(GameDatas::nickName));
  if (ui_) {
    ui_->SetFocus(nickNameInputField->owner(), ui_->keysInUse());
    ui_->MarkChanged();
  }
}

// An empty result always means refusal: a name that passes holds at least one character that is
// not a blank, and the final replacement does not remove it.
std::string MatchPanel::CheckNickName(const std::string& typed) {
  // A name of blanks only shows as no name at all.
  if (CommonDefine::ReplaceAll(typed, "\u00A0", "").find_first_not_of(" \t") == std::string::npos) {
    Dialogs::ShowPrompt(Localization_Text::NiChengBuNengWeiKongText(), true);
    return {};
  }
  // Characters as the player sees them: fifteen Chinese characters are forty-five bytes.
  if (engine::ui::utf8::CountCodePoints(typed) > static_cast<std::size_t>(kMaxNickNameLength)) {
    Dialogs::ShowPrompt(Localization_Text::NiChengChangDuTiShiText(), true);
    return {};
  }
  // The search runs on the text as typed, before its spaces are replaced, and the word found is
  // added to the message.
  if (const std::string word = GameDatas::GetPingBiCi(typed); !word.empty()) {
    Dialogs::ShowPrompt(Localization_Text::NiChengPinBiTiShiText() + word, true);
    return {};
  }
  // A name never breaks across lines where it is shown.
  return CommonDefine::ReplaceAll(typed, " ", "\u00A0");
}

void MatchPanel::OnCommitChangeNickNameButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  const std::string stored = CheckNickName(nickNameInputField->text());
  // CheckNickName has already told the player why; the box stays open with the typed text for
  // another try.
  if (stored.empty()) return;
  const std::string before = GameDatas::nickName;
  // SaveNickName takes no argument, so the new name has to be in GameDatas before the call, and
  // the old one is kept for putting back.
  GameDatas::nickName = stored;
  if (!GameDatas::SaveNickName()) {
    // Not kept on disk, so not kept in play: the box stays open to try again.
    GameDatas::nickName = before;
    return;
  }
  RefreshNickName();
  WebController::SendChangeCityRequest();
  CloseChangeNickNameBox();
  Dialogs::ShowPrompt(Localization_Text::XiuGaiNiChengChengGongText(), false);
}

void MatchPanel::OnCancleChangeNickNameButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  CloseChangeNickNameBox();
}

void MatchPanel::CloseChangeNickNameBox() {
  // Cancelling can come from the button, from Escape and from the box's back action; a repeated
  // call must not pull the focus back to the list.
  if (!changeNickNamePanelGo->activeSelf()) return;
  changeNickNamePanelGo->SetActive(false);
  FocusList();
}

// [SECTION] Other buttons

void MatchPanel::OnCityRankButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  if (LobbyNavigation::openRanking)
    LobbyNavigation::openRanking();
  else
    Dialogs::ShowPrompt(Localization_Text::ComingSoonText(), false);
  GameManager::SendScreenAnalytics(GameManager::AnalyticsType::OpenRankPanel);
}

// The single way out, shared by the button, the back action, LobbyNavigation::leaveMatch and the
// country dialog. HidePanel also ends a search still open, through OnDisable.
void MatchPanel::OnBackButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
  if (GameManager* gm = GameManager::gameManagerInsta; gm && gm->mainPanel) gm->mainPanel->ShowPanel();
}
