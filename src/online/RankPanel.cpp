/*
 * Runs the ranking screen: it requests the day's scores, shows a waiting notice, then fills one
 * shared grid with the rows of the chosen tab. ShowPanel drops the old reply and asks for a new
 * one, and DoGetRankData stores what arrives in rankResponse. RefreshRank rebuilds the rows from
 * that reply and currentYeQianIndex, so changing tabs needs no new request. Two tasks serve the
 * open screen, one counting the wait and one the time to midnight. Other code reaches the panel
 * through two hooks that Create installs and OnDestroy clears.
 */
#include "online/RankPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/SoundController.h"
#include "core/CommonDefine.h"
#include "core/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "QuillCommonDll/ScrambleCodec.h"
#include "online/NationalFlags.h"
#include "online/PreRankItem.h"
#include "online/PreRankRewardItem.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "screens/lobby/LobbyNavigation.h"
#include "screens/TabKeys.h"

namespace {

constexpr const char* kLayout = "ui/rank/rank_panel.json";
constexpr const char* kTabPaths[RankPanel::kTabCount] = {"Window/Tabs/GeRenRankButton", "Window/Tabs/CityRankButton",
                                                         "Window/Tabs/RankRewardButton"};
// The bound of the reward table's last row: every place from the previous bound on.
constexpr int kOpenEndedBound = 1000000;

std::string EnglishOrdinalSuffix(int n) {
  // 11 to 13 are caught on the last two digits first, since the last digit alone would give them
  // st, nd and rd: 111 becomes 111th, 121 becomes 121st.
  const int lastTwo = n % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

bool UsesRomanisedNames() { return Localization_Text::CurrentLanguage() != Localization_Text::Language::English; }

std::string CountryNameKey(int cid) {
  if (UsesRomanisedNames()) {
    // A country without a romanised name falls through to its display name, so it still has a key
    // to sort by.
    auto it = GameDatas::countryNamePinYinDatas.find(cid);
    if (it != GameDatas::countryNamePinYinDatas.end()) return it->second;
  }
  return NationalFlags::DisplayName(cid);
}

}  // namespace

// [SECTION] What the lists are made of

std::string RankPanel::FillOrdinal(std::string text, std::string_view marker, int n) {
  const std::string number = std::to_string(n);
  // The English form is tried first, because replacing only the marker would leave the fixed "th"
  // behind. With marker "*" and 22, "*th" becomes "22nd". Only the first English match is
  // replaced, while the plain path replaces each occurrence of the marker.
  const std::string englishMarker = std::string(marker) + "th";
  if (const auto at = text.find(englishMarker); at != std::string::npos)
    return text.replace(at, englishMarker.size(), number + EnglishOrdinalSuffix(n));
  return CommonDefine::ReplaceAll(std::move(text), marker, number);
}

std::vector<CityRankResponseItem> RankPanel::NationalRanking(const RankResponse& reply) {
  struct Entry {
    CityRankResponseItem item;
    std::string key;
  };
  std::vector<Entry> entries;
  // The walk goes over the country table, not over the reply: countries without a score are listed
  // too, and a score for an id outside the table is dropped.
  for (const auto& [cid, name] : GameDatas::countryNameDatas) {
    CityRankResponseItem item;
    item.cid = cid;
    if (auto it = reply.cityRankScores.find(cid); it != reply.cityRankScores.end()) item.score = it->second.score;
    entries.push_back({item, CountryNameKey(cid)});
  }
  // Entries equal in both score and key keep the table's order, so rebuilding the list from the
  // same reply gives the same places.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.item.score != b.item.score) return a.item.score > b.item.score;
    return a.key < b.key;
  });
  std::vector<CityRankResponseItem> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.item);
  return out;
}

std::vector<RankPanel::RewardRow> RankPanel::RewardRows() {
  std::vector<RewardRow> rows;
  int previous = 0;
  // Each bound closes the range that the previous one left open, so the table has to come in
  // ascending order. Bounds 1, 10 and 1000000, for example, would give place 1 alone, places 2 to
  // 10, and an open-ended row labelled with 11.
  for (const auto& [bound, amount] : GameDatas::rankRewardDatas) {
    RewardRow row;
    row.bound = bound;
    if (bound == previous + 1)
      row.label = FillOrdinal(Localization_Text::DiJiMingText(), "*", bound);
    else if (bound == kOpenEndedBound)
      row.label = CommonDefine::ReplaceAll(Localization_Text::DuoShaoMingZhiHouText(), "*", std::to_string(previous + 1));
    else
      row.label = CommonDefine::ReplaceAll(
          CommonDefine::ReplaceAll(Localization_Text::MingCiFanWeiText(), "*1", std::to_string(previous + 1)), "*2",
          std::to_string(bound));
    // The table keeps the amount in encrypted form; it has to be decrypted before it can be parsed
    // as a number.
    row.cans = quill::ParseInt32(CommonDefine::DeCrypt(amount));
    rows.push_back(std::move(row));
    previous = bound;
  }
  return rows;
}

std::string RankPanel::ShownName(const PlayerRankResponseItem& item) {
  // The own entry is tested before the word filter, so the player's nickname is never masked here.
  // An empty local id matches nobody; without that check, entries with an empty userId would all
  // show the player's nickname.
  const std::string self = CommonDefine::GetUserId(-1);
  if (!self.empty() && item.userId == self) return GameDatas::nickName;
  if (!GameDatas::GetPingBiCi(item.name).empty()) return "****";
  return item.name;
}

// [SECTION] Building

RankPanel* RankPanel::Create(engine::ui::UISystem& ui, engine::Handle canvasParent) {
  using namespace engine::ui;
  const auto built = ui.LoadLayout(kLayout, canvasParent);
  engine::GameObject* root = ui.scene().Get(built.root);
  if (!built || !root) {
    std::fprintf(stderr, "RankPanel: %s\n", built.error.c_str());
    return nullptr;
  }
  auto& p = root->AddComponent<RankPanel>();
  p.ui_ = &ui;
  p.loadingBk = Find(*root, "Window/ListBox/LoadingBk");
  p.loadingText = Find<UIText>(*root, "Window/ListBox/LoadingBk/LoadingText");
  p.rankRewardShuoMingText = Find<UIText>(*root, "Window/RankRewardShuoMingText");
  p.dianJiKongBaiGuanBiText = Find<UIText>(*root, "DianJiKongBaiGuanBiText");
  p.grid = Find<UIGridLayout>(*root, "Window/ListBox/Viewport/Content");
  p.scrollView = Find<UIScrollView>(*root, "Window/ListBox/Viewport");
  bool complete = p.loadingBk && p.loadingText && p.rankRewardShuoMingText && p.dianJiKongBaiGuanBiText && p.grid &&
                  p.scrollView;
  // Each tab has two looks, one for the selected state and one for the normal state. ShowTabLooks
  // uses both without checking, so a missing one makes the whole build fail.
  for (int i = 0; i < kTabCount; ++i) {
    p.tabSelected_[i] = Find(*root, std::string(kTabPaths[i]) + "/Selected");
    p.tabNormal_[i] = Find(*root, std::string(kTabPaths[i]) + "/Normal");
    complete = complete && p.tabSelected_[i] && p.tabNormal_[i];
  }
  // The own row comes from the same template as the list rows. A missing holder or a failed
  // template leaves it null, which the check below treats like any other missing element.
  if (engine::GameObject* holder = Find(*root, "Window/SelfRank")) p.selfRankItem = PreRankItem::Create(ui, holder->handle());
  if (!complete || !p.selfRankItem) {
    std::fprintf(stderr, "RankPanel: %s lacks an element the screen needs\n", kLayout);
    ui.scene().Destroy(root->handle());
    return nullptr;
  }
  // The own row fills its holder; its place and name in the highlight colour; its flag opens
  // the country choice.
  p.selfRankItem->gameObject().GetComponent<RectTransform>()->SetStretch();
  p.selfRankItem->rankText->color = kSelfColour;
  p.selfRankItem->nameText->color = kSelfColour;
  p.selfRankItem->SetChangeCityEnabled(true);

  // The click sound belongs to the button binding and not to OnYeQianButtonClick, because
  // ShowPanel and Update call that method too and play the sound themselves.
  BindActions(*root, {{"OnYeQianButtonClick", [q = &p](int arg) {
                         SoundController::Play(enSoundType::ButtonSound);
                         q->OnYeQianButtonClick(arg);
                       }},
                      {"OnCloseButtonClick", [q = &p](int) { q->OnCloseButtonClick(); }}});
  if (auto* panel = root->GetComponent<UIPanel>()) panel->onBack = [q = &p] { q->OnCloseButtonClick(); };
  root->SetActive(false);

  // The hooks keep the scene and a handle and look the panel up at each call, so a reply that
  // arrives when the panel can no longer be found is ignored. The scene itself must outlive the
  // hooks.
  engine::Scene* scene = &ui.scene();
  const engine::Handle handle = root->handle();
  auto self = [scene, handle]() -> RankPanel* {
    engine::GameObject* o = scene->Get(handle);
    return o ? o->GetComponent<RankPanel>() : nullptr;
  };
  LobbyNavigation::openRanking = [self] {
    if (RankPanel* r = self()) r->ShowPanel();
  };
  WebController::doGetRankDataHook = [self](const RankResponse& reply) {
    if (RankPanel* r = self()) r->DoGetRankData(reply);
  };
  return &p;
}

void RankPanel::OnDestroy() {
  LobbyNavigation::openRanking = nullptr;
  WebController::doGetRankDataHook = nullptr;
}

// [SECTION] Showing and hiding

void RankPanel::SetTabCaptions() {
  // The order must match kTabPaths: personal ranking, national ranking, rewards. ShowPanel fills
  // the captions at each opening, so a changed language shows the next time.
  const std::string captions[kTabCount] = {Localization_Text::GeRenRankButtonText(),
                                           Localization_Text::CityRankButtonText(),
                                           Localization_Text::RankRewardButtonText()};
  for (int i = 0; i < kTabCount; ++i)
    for (engine::GameObject* look : {tabSelected_[i], tabNormal_[i]})
      if (auto* t = engine::ui::Find<engine::ui::UIText>(*look, "Text")) t->text = captions[i];
  dianJiKongBaiGuanBiText->text = Localization_Text::DianJiKongBaiGuanBiText();
}

void RankPanel::ShowPanel() {
  gameObject().SetActive(true);
  // Over whichever screen opened it: the lobby, the match screen or the ranking.
  engine::ui::SetAsLastSibling(gameObject());
  SetTabCaptions();
  // With the old reply gone, the tabs show an empty list and an unranked own row until the new one
  // arrives, not the scores of an earlier opening.
  rankResponse.reset();
  WebController::GetRankData();
  // A second showing restarts the tasks, never adds a second of each.
  if (loadingTask_) engine().StopTask(loadingTask_);
  loadingTask_ = engine().StartTask(owner(), LoadingIe());
  SoundController::Play(enSoundType::ButtonSound);
  // Opens on the personal tab. This also runs RefreshRank, which resets the own row now that there
  // is no reply.
  OnYeQianButtonClick(0);
  if (countdownTask_) engine().StopTask(countdownTask_);
  countdownTask_ = engine().StartTask(owner(), CountdownIe());
  FocusTab(0);
}

void RankPanel::HidePanel() { gameObject().SetActive(false); }

void RankPanel::OnDisable() {
  // The rows go when the panel is hidden, and the next ShowPanel leads to new ones. The task ids
  // are cleared as well, so that ShowPanel does not try to stop tasks of an earlier showing.
  ClearEntries();
  loadingTask_ = {};
  countdownTask_ = {};
}

void RankPanel::OnCloseButtonClick() {
  SoundController::Play(enSoundType::ButtonSound);
  HidePanel();
}

engine::Task RankPanel::LoadingIe() {
  loadingBk->SetActive(true);
  double waited = 0;
  // The loop has no end of its own; DoGetRankData stops the task when the reply arrives. The time
  // shown is the number of one-second waits completed, not a clock reading.
  while (true) {
    loadingText->text = Localization_Text::LoadingText() + std::string(CommonDefine::LineString) +
                        CommonDefine::TimeToString(waited);
    co_await engine::SecondsRealtime(1.0);
    waited += 1;
  }
}

engine::Task RankPanel::CountdownIe() {
  while (true) {
    const DateTime now = GameDatas::GetDateTimeNow();
    // Going a full day ahead lands on tomorrow's date, and resetting the time of day then gives
    // the coming midnight. At 21:30:00 that leaves 9000 seconds. Both times are taken afresh on
    // each pass, so the countdown starts over by itself after midnight.
    const DateTime midnight = CommonDefine::InitDateTimeSFM(now.AddSeconds(24 * 60 * 60));
    rankRewardShuoMingText->text = CommonDefine::ReplaceAll(Localization_Text::RankRewardShuoMingText(), "*",
                                                            CommonDefine::TimeToString(midnight.SecondsSince(now)));
    co_await engine::NextFrame();
  }
}

// [SECTION] The reply

void RankPanel::DoGetRankData(const RankResponse& response) {
  if (loadingTask_) engine().StopTask(loadingTask_);
  loadingTask_ = {};
  loadingBk->SetActive(false);
  // Asked before the lists are rebuilt, which is no box of its own.
  const bool mayOffer = MayOfferClaim();
  // Stored before the next two calls, since RefreshRank and OfferClaim both read the reply from
  // this member.
  rankResponse = response;
  RefreshRank();
  if (mayOffer) OfferClaim();
}

bool RankPanel::MayOfferClaim() {
  if (!gameObject().activeInHierarchy()) return false;
  // Without a UI system there is no box to look for, so being active is enough.
  if (!ui_) return true;
  // The panels shown right now, not as the last frame left them.
  ui_->UpdateLayout();
  return ui_->TopmostModalPanel() == gameObject().GetComponent<engine::ui::UIPanel>();
}

void RankPanel::OfferClaim() {
  // Place and day are copied because the button's callback runs later, when a new ShowPanel may
  // already have reset rankResponse.
  const int yr = rankResponse->yr;
  const std::string yd = rankResponse->yd;
  if (!GameCore::CanClaimRankReward(yr, yd)) return;
  SoundController::Play(enSoundType::KillBoss);
  const int cans = GameCore::GetRankReward(yr);
  Dialogs::Select box;
  // The place goes in as an ordinal, so an English "*1th" with place 2 reads "2nd"; the number of
  // cans then replaces "*2".
  box.text = CommonDefine::ReplaceAll(FillOrdinal(Localization_Text::LingQuPaiHangJiangLiText(), "*1", yr), "*2",
                                      std::to_string(cans));
  box.buttons = {Localization_Text::LingQuJiangLiButtonText()};
  // The claim is made only here, on the button, so showing the box changes nothing yet.
  box.onButton = [yr, yd](int) { GameCore::DoClaimRankReward(yr, yd); };
  box.closeOnBackground = false;
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

// [SECTION] The lists

void RankPanel::ClearEntries() {
  // The lists hold plain pointers to the rows' components. They are emptied together with the
  // destruction, so no pointer to a destroyed row is left for the next rebuild.
  for (PreRankItem* item : rankItemList) scene().Destroy(item->owner());
  rankItemList.clear();
  for (PreRankRewardItem* item : rewardItemList) scene().Destroy(item->owner());
  rewardItemList.clear();
}

void RankPanel::RefreshRank() {
  ClearEntries();
  const engine::Handle content = grid->owner();
  // The own row takes country and nickname from the local data; only the score and the place come
  // from the reply.
  PlayerRankResponseItem self;
  self.cid = GameDatas::playerCountryId;
  self.name = GameDatas::nickName;
  CityRankResponseItem ownCountry;
  ownCountry.cid = GameDatas::playerCountryId;

  if (!rankResponse) {
    // Place 0 makes PreRankItem show "-" in the own row while there is no reply.
    if (currentYeQianIndex == 0)
      selfRankItem->SetData(0, self);
    else
      selfRankItem->SetData(0, ownCountry);
    CommonDefine::SetGridHeight(*grid, 0);
    return;
  }
  const RankResponse& reply = *rankResponse;
  int count = 0;
  if (currentYeQianIndex == 1) {
    // A place is the position in the sorted list, so countries with equal scores still get
    // different places. ownPlace stays 0, shown as "-", when the player's country is not in the
    // table.
    int place = 0, ownPlace = 0;
    for (const CityRankResponseItem& item : NationalRanking(reply)) {
      ++place;
      if (item.cid == ownCountry.cid) {
        ownPlace = place;
        ownCountry.score = item.score;
      }
      if (PreRankItem* entry = PreRankItem::Create(*ui_, content)) {
        entry->SetData(place, item);
        rankItemList.push_back(entry);
      }
    }
    selfRankItem->SetData(ownPlace, ownCountry);
    count = static_cast<int>(rankItemList.size());
  } else {
    if (currentYeQianIndex == 0) {
      int place = 0;
      // Taken by value because the name is replaced for display. The stored reply keeps the names
      // as received, and ShownName is applied anew at each rebuild.
      for (PlayerRankResponseItem item : reply.pRankList) {
        ++place;
        item.name = ShownName(item);
        if (PreRankItem* entry = PreRankItem::Create(*ui_, content)) {
          entry->SetData(place, item);
          rankItemList.push_back(entry);
        }
      }
      count = static_cast<int>(rankItemList.size());
    } else {
      for (const RewardRow& row : RewardRows())
        if (PreRankRewardItem* entry = PreRankRewardItem::Create(*ui_, content)) {
          // The bound also picks the medal: a row ending at place 2 gets the second medal, one
          // ending at 10 the plain badge.
          entry->SetData(row.bound, row.label, row.cans);
          rewardItemList.push_back(entry);
        }
      count = static_cast<int>(rewardItemList.size());
    }
    // The personal tab and the reward tab share this own row, since the rewards go by the personal
    // place.
    self.score = reply.pScore;
    selfRankItem->SetData(reply.pRank, self);
  }
  // The count covers the rows actually built, so a row whose template failed leaves no gap at the
  // end of the list.
  CommonDefine::SetGridHeight(*grid, count);
}

// [SECTION] The tabs

void RankPanel::ShowTabLooks() {
  for (int i = 0; i < kTabCount; ++i) {
    tabSelected_[i]->SetActive(i == currentYeQianIndex);
    tabNormal_[i]->SetActive(i != currentYeQianIndex);
  }
}

void RankPanel::OnYeQianButtonClick(int p) {
  // The index can come from the layout's action argument, and both the tab arrays and kTabPaths
  // are indexed with it, so anything outside 0 to 2 is ignored.
  if (p < 0 || p >= kTabCount) return;
  currentYeQianIndex = p;
  RefreshRank();
  ShowTabLooks();
  // The scroll position is reset after the rebuild, because the old one belonged to a list of
  // another height.
  scrollView->SetNormalizedPosition({0, 1});
  scrollView->SetScrollOffset({0, 0});
}

void RankPanel::FocusTab(int p) {
  if (!ui_) return;
  // `p` is not checked here: ShowPanel passes 0, and Update passes an index it has already tested.
  if (engine::GameObject* tab = engine::ui::Find(gameObject(), kTabPaths[p])) ui_->SetFocus(tab->handle(), ui_->keysInUse());
}

void RankPanel::Update() {
  // The pad's shoulder buttons switch tabs while nothing is open over the screen.
  if (!ui_ || !ui_->input() || ui_->TopmostModalPanel() != gameObject().GetComponent<engine::ui::UIPanel>()) return;
  const engine::Input& in = *ui_->input();
  const int step = ShoulderTabStep(in);
  const int next = currentYeQianIndex + step;
  // The tabs do not wrap round: a step of -1 from tab 0 or +1 from tab 2 is dropped without a
  // sound.
  if (step == 0 || next < 0 || next >= kTabCount) return;
  SoundController::Play(enSoundType::ButtonSound);
  OnYeQianButtonClick(next);
  FocusTab(next);
}
