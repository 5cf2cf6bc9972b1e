/*
 * Grows a window's box from scale 0 to 1, one step per frame.
 */
#include "screens/PopOpen.h"

#include <algorithm>

#include "battle/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

engine::Task PopOpenIe(const engine::Time& time, engine::GameObject& box, float speed) {
  float scale = 0;
  box.SetLocalScale({scale, scale});
  float since = 0;
  GameManager* gm = GameManager::gameManagerInsta;
  // The exact float comparison works because std::min below yields exactly 1.0f once the sum
  // reaches or passes it.
  while (scale != 1.0f) {
    co_await engine::NextFrame();
    const float dt = time.unscaledDeltaTime;
    since += dt;
    const float curve = GameManager::EvaluateCurve(gm ? gm->animationCurve : EasingCurve{}, since);
    scale = std::min(1.0f, scale + speed * dt * curve);
    box.SetLocalScale({scale, scale});
  }
}
