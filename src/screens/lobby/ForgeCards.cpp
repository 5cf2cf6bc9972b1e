/*
 * Cards and refresh calls that the forging screens use in common. The two animations are tasks
 * that hold a card by its handle and look it up again after each frame's wait, so a card destroyed
 * midway ends its task quietly. They run on unscaled time, so a changed time scale does not slow
 * them.
 */
#include "screens/lobby/ForgeCards.h"

#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "battle/SoundController.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/PreEquipmentItem.h"

namespace forge {

namespace {

engine::ui::RectTransform* RectOf(engine::Scene& scene, engine::Handle h) {
  engine::GameObject* o = scene.Get(h);
  return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}

void Play(enSoundType type) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(type, false);
}

}  // namespace

PreEquipmentItem* CreateCard(engine::ui::UISystem& ui, engine::Handle parent, const EquipmentPtr& piece,
                             engine::Vec2 position) {
  PreEquipmentItem* card = PreEquipmentItem::Create(ui, parent);
  if (!card) return nullptr;
  card->SetPreview(true);
  card->SetData(piece);
  if (auto* rect = card->gameObject().GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition = position;
  return card;
}

// With `from` 2, speed 5 and frames of 0.1 s the scale goes 2, 1.5, 1; the clamp stops it from
// passing below 1. A `from` of 1 or less is applied once and the task ends without waiting.
engine::Task ShrinkIe(const engine::Time& time, engine::Scene& scene, engine::Handle card, float from, float speed) {
  float scale = from;
  if (engine::GameObject* o = scene.Get(card)) o->SetLocalScale({scale, scale});
  while (scale > 1.0f) {
    co_await engine::NextFrame();
    engine::GameObject* o = scene.Get(card);
    if (!o) co_return;
    scale = std::max(1.0f, scale - speed * time.unscaledDeltaTime);
    o->SetLocalScale({scale, scale});
  }
}

// The first step is taken before any wait, and the position is read afresh each frame.
engine::Task MoveIe(const engine::Time& time, engine::Scene& scene, engine::Handle card, engine::Vec2 to, float speed) {
  for (;;) {
    engine::ui::RectTransform* rect = RectOf(scene, card);
    if (!rect) co_return;
    const engine::Vec2 at = rect->anchoredPosition;
    const engine::Vec2 gap{to.x - at.x, to.y - at.y};
    const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y);
    const float step = speed * time.unscaledDeltaTime;
    // Landing exactly on `to` prevents overshoot, and a zero distance ends here, before the
    // division below.
    if (distance <= step) {
      rect->anchoredPosition = to;
      co_return;
    }
    // With a gap of (30, 40) the distance is 50, so a step of 10 adds (6, 8).
    if (step > 0) rect->anchoredPosition = {at.x + gap.x / distance * step, at.y + gap.y / distance * step};
    co_await engine::NextFrame();
  }
}

void RefreshEquipmentScreen(Refresh what) {
  GameManager* gm = GameManager::gameManagerInsta;
  EquipmentPanel* panel = gm ? gm->equipmentPanel : nullptr;
  if (!panel) return;
  if (what.equipments) panel->RefreshEquipments();
  if (what.gems) panel->RefreshGems();
  if (what.skillBonus) panel->RefreshSkillBonus();
  if (what.soul) panel->RefreshEquipmentSoul();
}

void PlayButtonSound() { Play(enSoundType::ButtonSound); }
void PlaySuccessSound() { Play(enSoundType::EnhanceSuccess); }

}  // namespace forge
