// What the enhance, recast and inlay screens share: cards of one piece placed on a screen's
// marks, their shrink and flight, and the equipment screen's lists refreshed after a change.
#pragma once

#include "core/Equipment.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {
struct Time;
}
namespace engine::ui {
class UISystem;
class RectTransform;
}  // namespace engine::ui

class PreEquipmentItem;

namespace forge {

// A card of `piece` under `parent` at `position`: a picture only (no lock, no press, no dot).
// Null with the reason logged when the card does not build.
PreEquipmentItem* CreateCard(engine::ui::UISystem& ui, engine::Handle parent, const EquipmentPtr& piece,
                             engine::Vec2 position);

// Shrinks `card` from `from` times its size to its own size, `speed` (scale) a second.
engine::Task ShrinkIe(const engine::Time& time, engine::Scene& scene, engine::Handle card, float from, float speed);
// Moves `card` in a straight line to `to` (canvas units within its parent), `speed` a second.
engine::Task MoveIe(const engine::Time& time, engine::Scene& scene, engine::Handle card, engine::Vec2 to, float speed);

// The equipment screen's lists, when that screen exists.
struct Refresh {
  bool equipments = false, gems = false, skillBonus = false, soul = false;
};
void RefreshEquipmentScreen(Refresh what);

void PlayButtonSound();
void PlaySuccessSound();

}  // namespace forge
