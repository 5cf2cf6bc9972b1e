// The match screen: the match energy with its refill countdown and the video that adds one,
// the player's nickname and its edit box, the ranking, and the list of stages whose entries
// slide into place and then scroll to the player's level. Start on a stage searches for an
// opponent; the opponent's record opens the presentation. Built from
// assets/ui/match/match_panel.json.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIScrollView;
class UIInputField;
class RectTransform;
}  // namespace engine::ui

struct PlayerMatchRecord;

class MatchPanel : public engine::Component {
 public:
  static constexpr float matchItemHeight = 400;
  static constexpr float deltaY = 80;
  static constexpr int kMaxNickNameLength = 15;
  static constexpr const char* kLayout = "ui/match/match_panel.json";

  // Builds the screen (hidden) under `canvasParent` and installs its openers and the seams the
  // rules and the network leave for it; null with the reason logged when its layout does not
  // build.
  static MatchPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // How many stages the list offers for the open chapters (10 a chapter, at most 50).
  static int StageCount();
  // The nickname as it is stored (spaces become no-break spaces), or empty after showing why
  // `typed` is refused.
  static std::string CheckNickName(const std::string& typed);

  // How a search asks the server for an opponent (a test answers itself); the handler takes
  // the record.
  using CompetitorRequest = std::function<bool(int matchStage, std::function<void(const PlayerMatchRecord&)> onCompetitor)>;
  CompetitorRequest requestCompetitor;

  engine::ui::UIText* shengYuCiShuText = nullptr;
  engine::ui::UIText* recoveryCiShuTimeText = nullptr;
  engine::ui::UIText* nickNameText = nullptr;
  engine::ui::UIText* rankButtonText = nullptr;
  engine::ui::UIScrollView* matchScroll = nullptr;
  engine::GameObject* matchContentGo = nullptr;
  std::vector<engine::Handle> matchItemList;
  // The search for an opponent.
  engine::GameObject* matchCompetitorPanelGo = nullptr;
  engine::ui::UIText* piPeiDuiShouText = nullptr;
  engine::ui::RectTransform* waitingMarkTransform = nullptr;
  // The nickname box.
  engine::GameObject* changeNickNamePanelGo = nullptr;
  engine::ui::UIInputField* nickNameInputField = nullptr;
  engine::ui::UIText* niChengShuoMingText = nullptr;
  engine::ui::RectTransform* niChengTiShiFlgTransform = nullptr;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshMatch();
  void RefreshCiShu();
  void RefreshNickName();

  void DoMatchCompetitor(int matchStage);
  // Opens the search box for `matchStage` (after its entry check) and starts its counter.
  void OpenSearchBox(int matchStage);
  bool IsSearching() const;
  // The seconds the open search has run.
  int searchSeconds() const { return searchSeconds_; }
  // An opponent arrived: true when it was the one the open search asked for, it reads, its
  // energy was paid and the presentation opened.
  bool DoStartMatch(const PlayerMatchRecord& playerMatchRecord);
  void OnCloseMatchCompetitorPanelClick();

  void OnAddCiShuButtonClick();
  void DoShowAdToAddCiShu();

  void OnChangeNickNameButtonClick();
  void ShowChangeNickNamePanel();
  void OnCommitChangeNickNameButtonClick();
  void OnCancleChangeNickNameButtonClick();

  void OnCityRankButtonClick();
  void OnBackButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task RecoveryCiShuIe();
  engine::Task MoveMatchItemIe();
  engine::Task MatchCompetitorIe(int serial, int matchStage);
  void ClearMatchItems();
  void ScrollToPlayerStage();
  void CloseSearchBox();
  void CloseChangeNickNameBox();
  void FocusList();

  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId recoveryTask_;
  engine::TaskId moveTask_;
  engine::TaskId searchTask_;
  std::vector<engine::Vec2> targets_;
  std::vector<float> speeds_;
  // Each search has its own number; a reply is taken only by the search that asked for it.
  int searchSerial_ = 0;
  int searchStage_ = 0;
  int searchSeconds_ = 0;
};
