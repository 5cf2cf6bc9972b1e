// One codex entry: the skill's picture, its four parts (each shown once collected), the
// progress or bonus caption, the name plate of an activated entry and the red dot of an
// entry that may be activated. Built from the template in assets/ui/lobby/tujian_item.json.
#pragma once

#include <array>
#include <functional>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIImage;
class UIText;
}  // namespace engine::ui

class PreTuJianItem : public engine::Component {
 public:
  // Builds one entry under `parent`; null with the reason logged when the template does not
  // build.
  static PreTuJianItem* Create(engine::ui::UISystem& ui, engine::Handle parent);

  engine::ui::UIImage* tuJianImage = nullptr;
  std::array<engine::ui::UIImage*, 4> buWeiImageList{};
  engine::ui::UIText* tuJianText = nullptr;
  engine::ui::UIText* skillNameText = nullptr;  // inside the name plate
  engine::GameObject* skillNamePlateGo = nullptr;
  engine::GameObject* xiaoHongDianGo = nullptr;
  int tuJianId = -1;

  // What a tap does instead of the activation (the game-over screen shows a hint); empty:
  // the activation.
  std::function<void()> onTap;

  void SetData(int tuJianId);
  void OnTuJianButtonClick();
};
