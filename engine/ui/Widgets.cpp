// Buttons, toggles, dropdowns, pointer callbacks and binding layout actions.
#include <algorithm>

#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// [SECTION] UIEventTrigger

void UIEventTrigger::OnAwake() { rectTransform().handlers_.push_back(this); }
// A callback that was left unset is skipped, so the forwarding methods here can be reached
// whichever callbacks the owner filled in.
void UIEventTrigger::OnPointerDown(const PointerEventData& e) { if (onPointerDown) onPointerDown(e); }
void UIEventTrigger::OnPointerUp(const PointerEventData& e, bool) { if (onPointerUp) onPointerUp(e); }
void UIEventTrigger::OnPointerClick(const PointerEventData& e) { if (onClick) onClick(e); }
void UIEventTrigger::OnBeginDrag(const PointerEventData& e) { if (onBeginDrag) onBeginDrag(e); }
void UIEventTrigger::OnDrag(const PointerEventData& e) { if (onDrag) onDrag(e); }
void UIEventTrigger::OnEndDrag(const PointerEventData& e) { if (onEndDrag) onEndDrag(e); }
void UIEventTrigger::OnScroll(const PointerEventData& e) { if (onScroll) onScroll(e); }

// [SECTION] UISelectable

void UISelectable::OnAwake() {
  // UIToggle and UIDropdown call this from their own OnAwake; without it their rect would have
  // neither the selectable nor the handler entry.
  rectTransform().selectable_ = this;
  rectTransform().handlers_.push_back(this);
}

// Checks the control's own flag, then walks up the rects asking each canvas group. One group with
// `interactable` off disables everything beneath it, unless the walk ends before reaching it.
bool UISelectable::IsInteractable() const {
  if (!interactable) return false;
  for (const RectTransform* at = &rectTransform(); at; at = at->parentRect()) {
    if (const UICanvasGroup* g = at->canvasGroup()) {
      // The group's own flag is tested before `ignoreParentGroups`, so a group that ignores its
      // parents can still disable its content.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
    // Tested after the group on the same rect: a canvas root's own group counts, while groups
    // above a nested canvas do not.
    if (at->ownCanvas()) break;
  }
  return true;
}

void UISelectable::SetState(SelectionState s) {
  // `applied_` lets the first call through even when the state equals the initial one, so the look
  // is written at least once.
  if (s == state_ && applied_) return;
  state_ = s;
  applied_ = true;
  ApplyState();
}

// Writes the current state to the graphic. When `targetGraphic` is set but no longer resolves,
// nothing is changed; the control's own graphic is used only when no target was named.
void UISelectable::ApplyState() {
  UIGraphic* target = nullptr;
  if (targetGraphic) {
    if (GameObject* o = scene().Get(targetGraphic)) target = o->GetComponent<UIGraphic>();
  } else {
    target = rectTransform().graphic();
  }
  if (!target) return;
  if (transition == Transition::ColorTint) {
    // Indexed by the numeric value of `state_`, so this order, and that of the sprite table below,
    // must follow the SelectionState enumerators.
    const Color c[] = {colors.normal, colors.highlighted, colors.pressed, colors.disabled};
    target->stateTint = c[static_cast<int>(state_)];
  } else if (transition == Transition::SpriteSwap) {
    if (auto* img = dynamic_cast<UIImage*>(target)) {
      const std::string* s[] = {nullptr, &sprites.highlighted, &sprites.pressed, &sprites.disabled};
      // The normal state has no sprite of its own (the null entry), so returning to it clears
      // `swapTexture`.
      img->swapTexture = s[static_cast<int>(state_)] ? *s[static_cast<int>(state_)] : std::string();
    }
  }
}

// [SECTION] UIButton

void UIButton::Press() {
  // The check sits here so that every caller of Press gets it; listeners never run for a disabled
  // or inactive button.
  if (!IsInteractable() || !gameObject().activeInHierarchy()) return;
  onClick.Invoke();
  if (UISystem* sys = system()) sys->MarkChanged();
}

// [SECTION] UIToggle

void UIToggle::OnAwake() {
  UISelectable::OnAwake();
  ShowGraphics();
}

// The two graphics are shown in opposition, and either may be absent: a handle that does not
// resolve is skipped.
void UIToggle::ShowGraphics() {
  if (GameObject* g = scene().Get(graphic)) g->SetActive(isOn_);
  if (GameObject* g = scene().Get(graphicOff)) g->SetActive(!isOn_);
}

// Setting the value it already has only refreshes the graphics, with no event. Otherwise the state
// changes first, then the rest of the group, then this toggle's own event: with A on, turning B on
// makes A report false before B reports true.
void UIToggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) {
    ShowGraphics();
    return;
  }
  isOn_ = on;
  ShowGraphics();
  // Only turning on touches the group, so the nested SetIsOn(false) calls below cannot start
  // another round.
  if (on && group) {
    // Only one toggle of a group is on: the others go off (and say so).
    std::vector<UIToggle*> others;
    // The toggles are collected first and switched afterwards, because SetIsOn runs listeners and
    // these should not act on the scene in the middle of the walk.
    scene().ForEach([&](GameObject& o) {
      if (auto* t = o.GetComponent<UIToggle>(); t && t != this && t->group == group && t->isOn_) others.push_back(t);
    });
    for (UIToggle* t : others) t->SetIsOn(false, notify);
  }
  if (notify) onValueChanged.Invoke(isOn_);
  if (UISystem* sys = system()) sys->MarkChanged();
}

// The path for clicks and submits. It adds the interactable and group rules, which code calling
// SetIsOn directly bypasses.
void UIToggle::Flip() {
  if (!IsInteractable()) return;
  if (isOn_ && group) {
    const GameObject* g = scene().Get(group);
    const UIToggleGroup* tg = g ? g->GetComponent<UIToggleGroup>() : nullptr;
    // A group handle that does not lead to a UIToggleGroup is treated like a group that forbids
    // switching off.
    if (!tg || !tg->allowSwitchOff) return;  // a group always keeps one choice
  }
  SetIsOn(!isOn_);
}

void UIToggle::OnPointerClick(const PointerEventData&) { Flip(); }
void UIToggle::OnSubmit() { Flip(); }

// [SECTION] UIDropdown

void UIDropdown::OnAwake() { UISelectable::OnAwake(); }

// Clamps to the options: with 5 of them, 9 becomes 4 and -1 becomes 0; with none the value is 0.
// The caption is refreshed even when the value stays the same, but the event needs a real change.
void UIDropdown::SetValue(int v, bool notify) {
  const int n = static_cast<int>(options.size());
  v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  const bool changed = v != value_;
  value_ = v;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void UIDropdown::RefreshShownValue() {
  // `options` can shrink after the value was set, so an index past the end shows as an empty
  // caption instead of reading outside the vector.
  const Option* o = value_ < static_cast<int>(options.size()) ? &options[static_cast<std::size_t>(value_)] : nullptr;
  if (GameObject* g = scene().Get(captionText))
    if (auto* t = g->GetComponent<UIText>()) t->text = o ? o->text : std::string();
  if (GameObject* g = scene().Get(captionImage))
    if (auto* img = g->GetComponent<UIImage>()) {
      img->texture = o ? o->image : std::string();
      // The caption image's object is switched off when the option has no picture, and on again
      // when one has.
      g->SetActive(o && !o->image.empty());
    }
}

// Whether the list is open is decided by the handle still resolving, so a list destroyed by other
// means counts as closed.
bool UIDropdown::isOpen() const { return scene().Get(list_) != nullptr; }

// Builds the list from new elements under the nearest canvas, sized and placed in that canvas's
// coordinates. Does nothing when already open, without options, not interactable or outside a
// canvas.
void UIDropdown::Open() {
  UISystem* sys = system();
  if (!sys || isOpen() || options.empty() || !IsInteractable()) return;
  RectTransform* top = &rectTransform();
  while (!top->ownCanvas() && top->parentRect()) top = top->parentRect();
  if (!top->ownCanvas()) return;
  const Handle self = owner();
  const RectF at = rectTransform().canvasRect();
  const Vec2 canvasSize = top->size();
  const float itemH = itemHeight > 0 ? itemHeight : at.h;
  const int n = static_cast<int>(options.size());
  // With 10 options, `maxVisibleItems` of 4 shows 4 rows and 0 shows all 10.
  const int shown = std::max(1, std::min(n, maxVisibleItems > 0 ? maxVisibleItems : n));
  const float pad = std::max(0.0f, listPadding);
  // Four rows of 40 with a padding of 5 give a list 170 high.
  const float listH = static_cast<float>(shown) * itemH + 2 * pad;
  // The text size comes from the first source that gives a positive one: `itemTextSize`, the
  // caption's font size, then half the row height.
  float textSize = itemTextSize;
  if (textSize <= 0)
    if (GameObject* g = scene().Get(captionText))
      if (auto* t = g->GetComponent<UIText>()) textSize = t->fontSize;
  if (textSize <= 0) textSize = itemH * 0.5f;

  // A modal layer over the whole canvas: a tap outside the list closes it, as does back.
  GameObject& blocker = sys->CreateElement("DropdownList", top->owner());
  RectOf(blocker)->SetStretch();
  auto& shade = blocker.AddComponent<UIImage>();
  shade.color = {0, 0, 0, 0};
  auto& panel = blocker.AddComponent<UIPanel>();
  panel.modal = true;
  // Captures the scene and a handle rather than `this`, so a callback that runs after the dropdown
  // is gone finds nothing and does nothing.
  auto closeList = [scene = &scene(), self] {
    if (GameObject* o = scene->Get(self))
      if (auto* d = o->GetComponent<UIDropdown>()) d->Close();
  };
  panel.onBack = closeList;
  auto& outside = blocker.AddComponent<UIButton>();
  outside.transition = Transition::None;
  outside.navigable = false;
  outside.onClick.AddListener(closeList);

  // Below the dropdown when it fits, above it otherwise (the other way round when asked).
  const bool fitsBelow = at.y + at.h + listH <= canvasSize.y, fitsAbove = at.y - listH >= 0;
  // On a canvas 600 high, a dropdown at y 500 with height 40 and a list of 170 would end at 710,
  // so the list goes to 500 - 170 = 330. When neither side fits it is placed above and held at 0,
  // where it may cover the dropdown.
  const float y = (openUpward ? !fitsAbove && fitsBelow : fitsBelow) ? at.y + at.h : std::max(0.0f, at.y - listH);
  GameObject& list = sys->CreateElement("List", blocker.handle());
  RectOf(list)->SetPoint({0, 0}, {at.w, listH}, {at.x, y}, {0, 0});
  auto& bg = list.AddComponent<UIImage>();
  bg.texture = listTexture;
  bg.color = listColor;
  if (listBorder.left > 0 || listBorder.top > 0 || listBorder.right > 0 || listBorder.bottom > 0) {
    bg.type = UIImage::Type::Sliced;
    bg.border = listBorder;
  }
  // The rows scroll inside the frame, clipped to it.
  GameObject& rows = sys->CreateElement("Rows", list.handle());
  RectOf(rows)->SetStretch({pad, pad, pad, pad});
  rows.AddComponent<UIRectMask>();
  auto& scroll = rows.AddComponent<UIScrollView>();
  GameObject& content = sys->CreateElement("Content", rows.handle());
  RectTransform& crt = *RectOf(content);
  crt.anchorMin = {0, 0};
  crt.anchorMax = {1, 0};
  crt.pivot = {0.5f, 0};
  // The content has the height of all rows, not just the visible ones: 10 rows of 40 make 400
  // inside a frame of 160, and the difference is what scrolls.
  crt.sizeDelta = {0, static_cast<float>(n) * itemH};
  crt.anchoredPosition = {0, 0};
  scroll.content = content.handle();

  Handle focusItem;
  for (int i = 0; i < n; ++i) {
    const Option& opt = options[static_cast<std::size_t>(i)];
    GameObject& item = sys->CreateElement("Item " + std::to_string(i), content.handle());
    RectTransform& irt = *RectOf(item);
    irt.anchorMin = {0, 0};
    irt.anchorMax = {1, 0};
    irt.pivot = {0.5f, 0};
    irt.sizeDelta = {0, itemH};
    irt.anchoredPosition = {0, static_cast<float>(i) * itemH};
    auto& ibg = item.AddComponent<UIImage>();
    ibg.color = i == value_ ? selectedItemColor : itemColor;
    auto& button = item.AddComponent<UIButton>();
    button.colors.highlighted = {220, 230, 255, 255};
    // `i` is copied, so each row keeps its own index after the loop.
    button.onClick.AddListener([scene = &scene(), self, i] {
      if (GameObject* o = scene->Get(self))
        if (auto* d = o->GetComponent<UIDropdown>()) {
          // Closing first clears `list_` and hands the focus back before the value's listeners
          // run, so a listener sees the dropdown already closed.
          d->Close();
          d->SetValue(i);
        }
    });
    float textLeft = 20;
    if (!opt.image.empty()) {
      GameObject& icon = sys->CreateElement("Image", item.handle());
      // For a row 40 high the side is 32: the icon's x is 28 and the text starts at 56 instead of
      // 20.
      const float side = itemH * 0.8f;
      RectOf(icon)->SetPoint({0, 0.5f}, {side, side}, {12 + side / 2, 0});
      auto& img = icon.AddComponent<UIImage>();
      img.texture = opt.image;
      // A flag or an icon keeps its proportions inside the square it is given.
      img.preserveAspect = true;
      img.raycastTarget = false;
      textLeft = 24 + side;
    }
    GameObject& label = sys->CreateElement("Text", item.handle());
    RectOf(label)->SetStretch({textLeft, 0, 12, 0});
    auto& t = label.AddComponent<UIText>();
    t.text = opt.text;
    t.fontSize = textSize;
    t.color = itemTextColor;
    t.alignment = Align::MiddleLeft;
    t.raycastTarget = false;
    t.horizontalOverflow = UIText::HorizontalOverflow::Overflow;
    if (i == value_) focusItem = item.handle();
  }
  // Centres the selected row in the frame. Row 6 at height 40, in a visible height of 160, asks
  // for 240 - 60 = 180, leaving 60 above and below it. The first rows ask for a negative offset.
  scroll.SetScrollOffset({0, static_cast<float>(value_) * itemH - (listH - 2 * pad - itemH) * 0.5f});
  // The blocker is the root of everything built here, so this one handle is enough for Close.
  list_ = blocker.handle();
  sys->SetFocus(focusItem, sys->focusVisible());
  sys->MarkChanged();
}

// Can be called repeatedly: a tap outside, back and a chosen row all end here, and a closed list
// returns at once.
void UIDropdown::Close() {
  if (!isOpen()) return;
  scene().Destroy(list_);
  list_ = {};
  if (UISystem* sys = system()) {
    // An inactive dropdown does not take the focus back.
    if (gameObject().activeInHierarchy()) sys->SetFocus(owner(), sys->focusVisible());
    sys->MarkChanged();
  }
}

void UIDropdown::OnPointerClick(const PointerEventData&) { Open(); }
void UIDropdown::OnSubmit() { Open(); }

// [SECTION] Binding actions

namespace {
// Visits the object and then its children, depth first. A name without an action is recorded in
// `missing` once, however many controls use it.
void CollectBindings(GameObject& o, const ActionMap& actions, std::vector<std::string>& missing) {
  auto find = [&](const std::string& name) -> const std::function<void(int)>* {
    for (const auto& [n, fn] : actions)
      if (n == name) return &fn;
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    return nullptr;
  };
  // The action is copied into the listener, so the map need not outlive the binding. A button
  // passes its `actionArg`, a toggle 1 or 0, a dropdown the chosen index.
  if (auto* b = o.GetComponent<UIButton>(); b && !b->action.empty())
    if (const auto* fn = find(b->action)) b->onClick.AddListener([fn = *fn, arg = b->actionArg] { fn(arg); });
  if (auto* t = o.GetComponent<UIToggle>(); t && !t->action.empty())
    if (const auto* fn = find(t->action)) t->onValueChanged.AddListener([fn = *fn](bool on) { fn(on ? 1 : 0); });
  if (auto* d = o.GetComponent<UIDropdown>(); d && !d->action.empty())
    if (const auto* fn = find(d->action)) d->onValueChanged.AddListener([fn = *fn](int v) { fn(v); });
  for (Handle h : o.children())
    if (GameObject* c = o.scene().Get(h)) CollectBindings(*c, actions, missing);
}
}  // namespace

// Listeners are added and none removed, so binding the same tree twice adds each action a second
// time.
std::vector<std::string> BindActions(GameObject& root, const ActionMap& actions) {
  std::vector<std::string> missing;
  CollectBindings(root, actions, missing);
  return missing;
}

}  // namespace engine::ui
