// One stage of the match screen's list: its title on the band's plate, the admission rule,
// the victory and defeat rewards, the score a victory adds, and Start. Odd and even stages sit
// on alternating backgrounds and mirror each other, so the list reads as a zigzag. Built from
// the template in assets/ui/match/match_panel.json.
#pragma once

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui

class MatchPanel;

class PreMatchItem : public engine::Component {
 public:
  // Builds one entry under `parent` for `panel`; null with the reason logged when the template
  // does not build.
  static PreMatchItem* Create(engine::ui::UISystem& ui, engine::Handle parent, MatchPanel* panel);

  // The title plate of a stage: the open stages fall into five equal bands, 0 to 4.
  static int TitleBand(int stage);

  int matchStage = 0;
  engine::ui::UIImage* bkImage = nullptr;
  engine::ui::UIImage* titleBkImage = nullptr;
  engine::ui::UIText* saiChangBiaoTiText = nullptr;
  engine::ui::UIText* ruChangZiGeText = nullptr;
  engine::ui::UIText* victoryRewardValueText = nullptr;
  engine::ui::UIText* failRewardValueText = nullptr;
  engine::ui::UIText* shengLiJiangLiText = nullptr;
  engine::ui::UIText* startButtonText = nullptr;
  engine::GameObject* startButtonGo = nullptr;

  void SetData(int stage);
  void RefreshText();
  void OnStartButtonClick();

 private:
  // Moves the entry's parts where the odd or the even layout has them.
  void ApplyLayout(bool odd);
  MatchPanel* matchPanel_ = nullptr;
};
