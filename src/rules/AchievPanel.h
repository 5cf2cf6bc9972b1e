// The achievement screen: the achievements still to claim, of the chapters open so far, the
// claimable ones first; the player's gold on top. Tapping a reached entry claims it, and the
// list closes up at once. Built from assets/ui/progress/achiev_panel.json.
//
// Keys and the pad start on the first entry and move along the list; the focused entry
// scrolls into view. Escape, Android back and pad B close the screen.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/ProfileRecords.h"
#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIText;
class UIGridLayout;
}  // namespace engine::ui
class PreAchievItem;

class AchievPanel : public engine::Component {
 public:
  static AchievPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (found in the layout)
  engine::ui::UIGridLayout* grid = nullptr;
  engine::ui::UIText* playerGoldText = nullptr;
  engine::ui::UIText* titleText = nullptr;
  engine::GameObject* closeButtonGo = nullptr;
  // The entries shown, in the order of ListedAchievs.
  std::vector<PreAchievItem*> achievItemList;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void RefreshAchiev();
  void RefreshPlayerGold();
  void OnCloseButtonClick();

  // What the list shows, in its order, with the state each entry shows (Reached or
  // NotReached): the achievements not yet claimed, without those of chapters not yet open.
  static std::vector<std::pair<int, enAchievStatus>> ListedAchievs();

  // An entry's tap: the claim of a reached achievement, judged by the stored state (the
  // entry's copy may be stale), or the reason it cannot be claimed. True when it was claimed.
  bool DoFinishAchiev(PreAchievItem& item);

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DestroyItems();
  engine::ui::UISystem* ui_ = nullptr;
  // The frame of the last claim by a tap: a claim rebuilds the list and the next entry moves
  // up under the finger, so a second tap of that frame meant the entry that was there.
  std::uint64_t claimedByTapFrame_ = std::numeric_limits<std::uint64_t>::max();
};
