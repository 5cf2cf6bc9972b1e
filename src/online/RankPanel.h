// The daily rankings: the personal ranking of the day, the national ranking of the day and the
// table of rewards for a personal place, with the player's own place fixed below the list and
// the countdown to the next reward. Opening it asks the server for the day's rankings; their
// arrival also offers yesterday's reward once. Built from assets/ui/rank/rank_panel.json; opens
// over the lobby and over the match screen (LobbyNavigation::openRanking), fed by
// WebController::doGetRankDataHook.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuillCommonDll/WebRequests.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIGridLayout;
class UIScrollView;
}  // namespace engine::ui

class PreRankItem;
class PreRankRewardItem;

class RankPanel : public engine::Component {
 public:
  static constexpr int kTabCount = 3;
  // The own row's place and name, #FFEA5E.
  static constexpr engine::Color kSelfColour{255, 234, 94, 255};

  // Builds the screen (hidden) under `canvasParent`, installs it as the opener of the ranking
  // and as the receiver of the rankings; null with the reason logged when its layout does not
  // build.
  static RankPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] What the lists are made of (no screen needed)
  // `text` with `marker` replaced by `n`; an English "<marker>th" becomes 1st, 2nd, 3rd, 4th,
  // 11th, 12th, 13th, 21st, ... The Chinese texts hold no "th" and only get the number.
  static std::string FillOrdinal(std::string text, std::string_view marker, int n);
  // Every country of the table with its score of the day (0 when the reply lacks it), highest
  // first; equal scores by name (the romanised names in Chinese).
  static std::vector<CityRankResponseItem> NationalRanking(const RankResponse& reply);
  struct RewardRow {
    int bound = 0;
    std::string label;
    int cans = 0;
  };
  // The reward table as the third tab lists it.
  static std::vector<RewardRow> RewardRows();
  // The name a personal entry shows: the local nickname on the player's own entry, "****" for
  // a name holding a filtered word.
  static std::string ShownName(const PlayerRankResponseItem& item);

  // [SECTION] State
  std::optional<RankResponse> rankResponse;
  int currentYeQianIndex = 0;
  std::vector<PreRankItem*> rankItemList;
  std::vector<PreRankRewardItem*> rewardItemList;
  PreRankItem* selfRankItem = nullptr;
  engine::GameObject* loadingBk = nullptr;
  engine::ui::UIText* loadingText = nullptr;
  engine::ui::UIText* rankRewardShuoMingText = nullptr;
  engine::ui::UIText* dianJiKongBaiGuanBiText = nullptr;
  engine::ui::UIGridLayout* grid = nullptr;
  engine::ui::UIScrollView* scrollView = nullptr;

  // [SECTION] What it does
  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void DoGetRankData(const RankResponse& response);
  void RefreshRank();
  void OnYeQianButtonClick(int p);
  void OnCloseButtonClick();

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task LoadingIe();
  engine::Task CountdownIe();
  void ClearEntries();
  void ShowTabLooks();
  void SetTabCaptions();
  void FocusTab(int p);
  // The reward is offered only to a player looking at the rankings, with no box over them.
  bool MayOfferClaim();
  void OfferClaim();
  engine::ui::UISystem* ui_ = nullptr;
  engine::GameObject* tabSelected_[kTabCount] = {};
  engine::GameObject* tabNormal_[kTabCount] = {};
  engine::TaskId loadingTask_;
  engine::TaskId countdownTask_;
};
