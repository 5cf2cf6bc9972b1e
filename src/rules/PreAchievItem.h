// One achievement entry: its condition, its rewards (gold, souls, free refreshes, gems; only
// the ones the row pays show) and, by its state, the claim button, the greyed button or the
// claimed mark, on the background of that state. Built from the template in
// assets/ui/progress/achiev_panel.json by the achievement screen, which does the claiming.
#pragma once

#include <array>
#include <string>

#include "core/GameTables.h"
#include "core/ProfileRecords.h"
#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui
class AchievPanel;

class PreAchievItem : public engine::Component {
 public:
  // Builds one entry under `parent` for `panel`; null with the reason logged when the template
  // does not build.
  static PreAchievItem* Create(engine::ui::UISystem& ui, engine::Handle parent, AchievPanel* panel);

  // [SECTION] Widgets (from the template)
  engine::ui::UIImage* bkImage = nullptr;
  // One background per state, indexed by enAchievStatus.
  std::array<std::string, 3> bkSpriteList{"ProgressImages/achiev_bk_0", "ProgressImages/achiev_bk_1", "ProgressImages/achiev_bk_2"};
  engine::ui::UIText* conditionText = nullptr;
  engine::ui::UIText* rewardGoldText = nullptr;
  engine::ui::UIText* rewardSoulText = nullptr;
  engine::ui::UIText* freeRefreshCountText = nullptr;
  engine::ui::UIText* rewardGemText = nullptr;
  engine::ui::UIImage* gemImage = nullptr;
  // The reward rows, indexed by enAchievRewardType.
  std::array<engine::GameObject*, 4> rewardRowList{};
  engine::GameObject* ReachedGo = nullptr;
  engine::GameObject* NotReachedGo = nullptr;
  engine::GameObject* FinishGo = nullptr;
  engine::ui::UIText* rewardTitleText = nullptr;
  engine::ui::UIText* finishText = nullptr;
  engine::ui::UIText* reachedButtonText = nullptr;
  engine::ui::UIText* notReachedButtonText = nullptr;

  // What the entry shows.
  AchievData achievData;
  enAchievStatus achievStatus = enAchievStatus::NotReached;

  void SetData(const AchievData& row, enAchievStatus state);
  void OnItemClick();

 private:
  AchievPanel* panel_ = nullptr;
};
