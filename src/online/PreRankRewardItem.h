// One row of the ranking's reward table: the medal of its best place, the places it covers and
// the cans it pays. Built from the "PreRankRewardItem" template of assets/ui/rank/rank_panel.json.
#pragma once

#include <string>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIImage;
}  // namespace engine::ui

class PreRankRewardItem : public engine::Component {
 public:
  static constexpr float kCanIconGap = 30;  // from the icon's middle to the count's left edge

  static PreRankRewardItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIImage* rankFlgImage = nullptr;
  engine::ui::UIText* mingCiText = nullptr;
  engine::ui::UIText* rewardTitleText = nullptr;
  engine::ui::UIImage* guanTouImage = nullptr;
  engine::ui::UIText* guanTouShuLiangText = nullptr;

  void SetData(int rank, const std::string& mingCiString, int guanTouShuLiang);
};
