// The codex screen: one entry per skill of the skill table, in table order, in a scrolled grid
// of three columns, under the explanation of where the parts come from. Tapping a complete
// entry activates it (the entry runs the rule). Built from assets/ui/progress/tujian_panel.json.
//
// Keys and the pad start on the first entry and move along the grid; the focused entry
// scrolls into view. Escape, Android back and pad B close the screen.
#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIGridLayout;
class RectTransform;
}  // namespace engine::ui
class PreTuJianItem;

class TuJianPanel : public engine::Component {
 public:
  static TuJianPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (found in the layout)
  engine::ui::UIGridLayout* grid = nullptr;
  engine::ui::UIText* tuJianShuoMingText = nullptr;
  engine::ui::RectTransform* tiShiFlg = nullptr;
  engine::ui::UIText* titleText = nullptr;
  // The entries shown, in skill table order.
  std::vector<PreTuJianItem*> tuJianItemList;

  // Where the hint mark sits from the middle of the explanation: just left of its words.
  static constexpr float kTiShiFlgGap = 15;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnCloseButtonClick();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DestroyItems();
  engine::ui::UISystem* ui_ = nullptr;
};
