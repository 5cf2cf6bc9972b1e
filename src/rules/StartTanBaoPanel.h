// The hunt start screen: how many cans the pet takes on its 22-hour treasure hunt, with Min and
// Max for the bounds, then a confirmation before the cans are paid. Built from
// assets/ui/pet/start_tan_bao.json, over the pet screen.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Scene.h"

namespace engine::ui {
class UISystem;
class UIInputField;
class UIText;
}  // namespace engine::ui

class StartTanBaoPanel : public engine::Component {
 public:
  // Builds the screen (hidden) under `canvasParent`; null with the reason logged when its
  // layout does not build.
  static StartTanBaoPanel* Create(engine::ui::UISystem& ui, engine::Handle canvasParent);

  // [SECTION] Widgets (from the layout)
  engine::ui::UIInputField* guanTouShuLiangInputField = nullptr;
  engine::ui::UIText* tanBaoHaoShiText = nullptr;

  void ShowPanel();
  void HidePanel();
  bool IsShowing() const { return gameObject().activeSelf(); }
  void OnMaxButtonClick();
  void OnMinButtonClick();
  void OnStartTanBaoButtonClick();
  void OnCloseButtonClick();

  // What the typed amount of cans reads as. Only whole decimal digits count; a sign, a
  // letter, an exponent or a number past the hunt's bounds is out of range, never a wrapped
  // or thrown conversion.
  enum class CansInput { Empty, OutOfRange, Valid };
  static CansInput ParseGuanTouShuLiang(std::string_view typed, int& cans);

  // Told when a hunt has started, so the screen that opened this one shows it.
  std::function<void()> onTanBaoStarted;

 private:
  engine::ui::UISystem* ui_ = nullptr;
};
