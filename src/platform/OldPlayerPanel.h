// The old player's gift: a legendary weapon, paid by the settings screen's hidden toggle
// pattern and presented here. Showing the screen adds the weapon to the player's equipment at
// once, so closing it keeps the piece; Equip also wears it. Its card turns in edge-on while a
// glow turns slowly behind it. Built from assets/ui/settings/old_player.json.
//
// The settings screen may be the pause screen, with the battle's clock stopped (time scale 0),
// so both animations run on real time. Back (Escape, Android back, pad B) is a tap outside the
// box: it closes the screen. Keys and the pad start on Equip.
#pragma once

#include <functional>

#include "core/Equipment.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine::ui {
class UISystem;
class UIText;
}  // namespace engine::ui

class OldPlayerPanel : public engine::Component {
 public:
  // Built under `canvasParent`, or on a canvas of its own when that is null. Hidden until
  // ShowPanel. Null (with the reason on stderr) when the layout does not build.
  static OldPlayerPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // Makes this screen the settings screen's weapon gift (SetPanel::oldPlayerGiftHook): the
  // gift opens it and counts as paid. The hook goes with this screen when it is destroyed.
  void InstallGiftHook();

  // Adds the weapon to the player's equipment and shows it.
  void ShowPanel();
  void OnEquipButtonClick();
  void OnCloseButtonClick();
  bool IsShowing() const { return gameObject().activeSelf(); }

  // The weapon this gift gives: the first legendary weapon of the equipment table, in table
  // order; 0 when the table has none.
  static int GiftEquipmentId();

  // The lobby's equipment mark, refreshed when the gift changes the player's equipment.
  // Empty until the lobby has the mark.
  static inline std::function<void()> refreshEquipmentXiaoHongDianHook;

  static constexpr float kTileStartAngle = 90;   // degrees: edge-on
  static constexpr float kTileTurnSpeed = 200;   // degrees per second
  static constexpr float kGlowTurnSpeed = 10;    // degrees per second

  // [SECTION] State
  EquipmentPtr equipment;          // the piece given by the last showing
  engine::Handle equipmentTile;    // its card (a PreEquipmentItem) while the screen shows
  engine::GameObject* glowGo = nullptr;

  // [SECTION] Widgets (found in the layout)
  engine::ui::UIText* titleText = nullptr;
  engine::ui::UIText* equipButtonText = nullptr;
  engine::ui::UIText* closeText = nullptr;
  engine::GameObject* tileRoot = nullptr;

  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BuildTile();
  void DestroyTile();
  void Close();
  engine::Task TurnTileIe(engine::Handle tile);
  engine::Task TurnGlowIe();
  engine::ui::UISystem* ui_ = nullptr;
  engine::TaskId glowTask_;
  static inline OldPlayerPanel* giftHookOwner_ = nullptr;
};
