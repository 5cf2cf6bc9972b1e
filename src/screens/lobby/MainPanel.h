// The lobby: the chapter tabs, the path of the chosen chapter's hundred levels, the stamina
// with its refill countdown and its refill by video, and the buttons to every other lobby
// screen, each with a red dot when something can be done there. Built from
// assets/ui/lobby/main_panel.json; every lobby screen's Back and the end of a battle return here.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
class UIScrollView;
class UIGridLayout;
}  // namespace engine::ui

// One chapter tab.
class PreChapterItem : public engine::Component {
 public:
  engine::ui::UIText* chapterText = nullptr;
  engine::GameObject* noSelectBkGo = nullptr;
  engine::GameObject* selectBkGo = nullptr;
  engine::GameObject* lockFlg = nullptr;
  int chapterId = 0;

  void SetChapterId(int id);
  void OnChapterClick();
};

// One level on the path.
class PreGameLevelItem : public engine::Component {
 public:
  engine::GameObject* lockLevelImageGo = nullptr;
  engine::GameObject* currentLevelImageGo = nullptr;
  engine::GameObject* passLevelImageGo = nullptr;
  engine::ui::UIText* levelText = nullptr;
  engine::ui::UIText* diaoLuoText = nullptr;
  engine::GameObject* leftXianGo = nullptr;
  engine::GameObject* rightXianGo = nullptr;
  engine::ui::UIText* costTiLiTitleText = nullptr;
  engine::ui::UIText* costTiLiValueText = nullptr;
  int levelId = 0;

  void SetData(int id);
  void OnGameLevelButtonClick();

  // The entry's texts, shared with the level start screen.
  static std::string LevelText(int id);
  static std::string DiaoLuoText(int id);
};

class MainPanel : public engine::Component {
 public:
  // The path's fixed geometry: one entry every kLevelSpacing units down, alternating sides.
  static constexpr float kLevelSpacing = 300;
  static constexpr float kLevelSideX = 150;
  static constexpr float kContentHeight = 30000;

  // Builds the lobby (hidden) under `canvasParent`, below every other screen there; null with
  // the reason logged when its layout does not build. While it exists it answers the rules'
  // call for the stamina offer and the returning-player screen's call for the equipment dot.
  static MainPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::Handle gameLevelContent;
  engine::ui::UIScrollView* gameLevelScroll = nullptr;
  std::vector<engine::Handle> gameLevelItemList;  // entry i is level chapter * 100 + i
  engine::ui::UIGridLayout* chapterGrid = nullptr;
  std::vector<engine::Handle> chapterItemList;
  int currentChapterId = -1;
  engine::ui::UIText* tiLiValueText = nullptr;
  engine::ui::UIText* recoveryTiLiTimeText = nullptr;
  engine::GameObject* equipmentXiaoHongDianGo = nullptr;
  engine::GameObject* talentXiaoHongDianGo = nullptr;
  engine::GameObject* trialXiaoHongDianGo = nullptr;
  engine::GameObject* achievXiaoHongDianGo = nullptr;
  engine::GameObject* tuJianXiaoHongDianGo = nullptr;
  engine::GameObject* patXiaoHongDianGo = nullptr;
  engine::ui::UIText* equipmentButtonText = nullptr;
  engine::ui::UIText* talentButtonText = nullptr;
  engine::ui::UIText* matchButtonText = nullptr;
  engine::ui::UIText* achievButtonText = nullptr;
  engine::ui::UIText* trialButtonText = nullptr;
  engine::ui::UIImage* logoImage = nullptr;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshGameLevel();
  void RefreshTiLi();
  void RefreshChapterButtons();
  void DoChapterClick(int chapterId);
  // Chapter tabs by keys and pad: the next or previous open chapter.
  void StepChapter(int step);
  void RefreshEquipmentXiaoHongDianGo();
  void RefreshTalentXiaoHongDianGo();
  void RefreshAchievXiaoHongDianGo();
  void RefreshTuJianXiaoHongDianGo();
  void RefreshPatXiaoHongDianGo();
  void RefreshTrialXiaoHongDianGo();
  void RefreshAllXiaoHongDian();

  // The stamina offer: a full refill for a watched video. The rules open it (without the
  // button's sound) when a level is started short of stamina.
  void OnAddTiLiButtonClick();
  void ShowAddTiLiOffer();
  void DoShowAdToAddTiLi();

  void OnSetButtonClick();
  void OnEquipmentButtonClick();
  void OnTrialButtonClick();
  void OnTalentButtonClick();
  void OnMatchButtonClick();
  void OnAchievButtonClick();
  void OnRankButtonClick();
  void OnTuJianButtonClick();
  void OnPatButtonClick();

  // [SECTION] The rules behind the red dots and the path, readable without a screen
  // Which equipment dot shows: "1" a slot is empty and the bag has a piece for it, "0" a worn
  // piece can be enhanced and paid for, "2" a worn piece has a free hole and a gem is owned;
  // empty for no dot. The first that holds wins.
  static std::string EquipmentXiaoHongDianReason();
  static bool TalentXiaoHongDian();
  static bool AchievXiaoHongDian();
  static bool TuJianXiaoHongDian();
  static bool PatXiaoHongDian();
  static bool TrialXiaoHongDian();
  // The path's scroll (how far its content is moved up) that brings the current level of
  // `chapter` into view, kept inside the content for a viewport `viewportHeight` tall.
  static float GameLevelScrollFor(int passGameLevel, int chapter, float viewportHeight);

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task RecoveryTiLiIe();
  void ClearGameLevel();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId recoveryTask_;
  int shownUnlockChapterId_ = -1;  // the newest chapter when the lobby last showed
};
