// The retained UI: screens are trees of scene objects whose components describe rectangles,
// pictures, texts and widgets. A UISystem lays them out, routes pointer, keyboard and gamepad
// input to them and draws them over the world.
//
// Coordinates. UI space is the canvas: reference pixels of a 1080 x 1920 portrait screen,
// x right, y DOWN (like the screen). An anchor or pivot of (0, 0) is the top-left corner and
// (1, 1) the bottom-right; a positive anchoredPosition.y moves an element down. The canvas is
// scaled to the window by its UICanvas (match width or height).
//
// An element's rectangle: the anchors pick two points of the parent's rectangle (a point when
// anchorMin == anchorMax, a stretched box otherwise); sizeDelta is the size added to the
// distance between them; anchoredPosition moves the pivot away from the anchors' reference
// point (the anchors interpolated by the pivot). The object's local scale (GameObject::
// SetLocalScale) scales the element and its children about its pivot, as pop-in animations do.
// Rotation turns only the element's own picture.
//
// A UI tree is built in code or from a layout file (LayoutFile.h); game code finds elements by
// name path (Find(root, "Top/CoinText")) and listens to widgets' events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Input;
}

namespace engine::ui {

class UISystem;
class RectTransform;
class UIGraphic;
class UICanvas;
class UICanvasGroup;
class UIPanel;
class UILayoutGroup;
class UILayoutElement;
class UIContentSizeFitter;
class UISelectable;
class UIScrollView;
class UIRectMask;
class PointerHandler;
class TextLayoutCache;

// [SECTION] Small types

// The nine points of a box, left to right then top to bottom.
enum class Align : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
inline float AlignX(Align a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AlignY(Align a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct Padding {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// What a widget is showing, for its looks.
enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

Color Multiply(Color a, Color b);

// [SECTION] Finding elements

// The object at `path` below `from`: child names separated by '/', ".." for the parent, "."
// or "" for `from` itself. Null when a step is missing.
GameObject* Find(GameObject& from, std::string_view path);
template <typename T>
T* Find(GameObject& from, std::string_view path) {
  GameObject* o = Find(from, path);
  return o ? o->GetComponent<T>() : nullptr;
}
// The name path of `o` from the top of its tree ("Canvas/Lobby/Top/CoinText").
std::string PathOf(const GameObject& o);

// Drawing order among siblings is the children order: later siblings draw on top and take the
// pointer first.
void SetAsLastSibling(GameObject& o);
void SetAsFirstSibling(GameObject& o);
void SetSiblingIndex(GameObject& o, std::size_t index);
std::size_t SiblingIndex(const GameObject& o);

// [SECTION] RectTransform

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Anchored at one point of the parent, with a fixed size.
  void SetPoint(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivot = {0.5f, 0.5f});
  // Stretched over the whole parent, inset by the margins.
  void SetStretch(Padding margins = {});
  void Awake() override;

  // Computed now from the current properties of this element and its ancestors (a layout
  // group above it arranges it first). Canvas units.
  Vec2 size() const;
  // In the parent's rectangle's space (top-left of the parent at 0, 0), ignoring this
  // element's own scale.
  RectF rectInParent() const;
  // Where it is on the canvas after every scale above and including its own.
  RectF canvasRect() const;
  // Where it is on the screen, in output pixels.
  RectF screenRect() const;
  // A screen point as a point relative to this element's pivot, in its own canvas units.
  Vec2 ScreenToLocal(Vec2 screen) const;
  Vec2 LocalToScreen(Vec2 localFromPivot) const;
  // The canvas this element is drawn on, or null.
  UICanvas* canvas() const;

  // The UI components on this object, registered by them when added.
  UIGraphic* graphic() const { return graphic_; }
  UILayoutGroup* layoutGroup() const { return layoutGroup_; }
  UILayoutElement* layoutElement() const { return layoutElement_; }
  UIContentSizeFitter* fitter() const { return fitter_; }
  UICanvasGroup* canvasGroup() const { return canvasGroup_; }
  UIPanel* panel() const { return panel_; }
  UICanvas* ownCanvas() const { return canvas_; }
  UISelectable* selectable() const { return selectable_; }
  UIRectMask* mask() const { return mask_; }
  UIScrollView* scrollView() const { return scroll_; }
  const std::vector<PointerHandler*>& pointerHandlers() const { return handlers_; }

  // The RectTransform of the parent object, or null at the top of a UI tree.
  RectTransform* parentRect() const;

  // Internal: the layout pass.
  struct Computed {
    Vec2 size;
    RectF inParent;
    Vec2 offset;          // canvas position of this element's local (0, 0)
    Vec2 scale{1, 1};     // canvas units per local unit
    float pixelScale = 1;  // output pixels per canvas unit
    UICanvas* canvas = nullptr;
    Vec2 anchoredPosition;  // the anchoredPosition these numbers were computed from
  };
  const Computed& computed() const { return computed_; }
  Computed& mutableComputed() { return computed_; }
  RectF ComputedCanvasRect() const {
    return {computed_.offset.x, computed_.offset.y, computed_.size.x * computed_.scale.x,
            computed_.size.y * computed_.scale.y};
  }
  RectF ComputedScreenRect() const;

 private:
  friend class UIBehaviour;
  friend class UIGraphic;
  friend class UILayoutGroup;
  friend class UILayoutElement;
  friend class UIContentSizeFitter;
  friend class UICanvasGroup;
  friend class UIPanel;
  friend class UICanvas;
  friend class UISelectable;
  friend class UIRectMask;
  friend class UIScrollView;
  friend class UIEventTrigger;
  friend class UISystem;
  void ComputeChainNow() const;

  UIGraphic* graphic_ = nullptr;
  UILayoutGroup* layoutGroup_ = nullptr;
  UILayoutElement* layoutElement_ = nullptr;
  UIContentSizeFitter* fitter_ = nullptr;
  UICanvasGroup* canvasGroup_ = nullptr;
  UIPanel* panel_ = nullptr;
  UICanvas* canvas_ = nullptr;
  UISelectable* selectable_ = nullptr;
  UIRectMask* mask_ = nullptr;
  UIScrollView* scroll_ = nullptr;
  std::vector<PointerHandler*> handlers_;
  mutable Computed computed_;
};

// The RectTransform of `o`, added when missing.
RectTransform& EnsureRect(GameObject& o);
// The RectTransform of `o`, or null. Cheap: the UI looks it up for every element every frame.
RectTransform* RectOf(const GameObject& o);

// Every UI component: it makes sure its object has a RectTransform and tells it it is there.
class UIBehaviour : public Component {
 public:
  RectTransform& rectTransform() const { return *rect_; }
  // The UI system of this object's scene, or null (layout files are checked without one).
  UISystem* system() const;

 protected:
  void Awake() final;
  virtual void OnAwake() {}

 private:
  RectTransform* rect_ = nullptr;
};

// [SECTION] Pointer events

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // output pixels
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // output pixels since the last event of this pointer
  float wheel = 0;     // lines, positive up
};

// A component that wants pointer events. The UI system finds the topmost element under the
// pointer that catches rays (a graphic with raycastTarget) and hands each event to the nearest
// element at or above it that takes that kind of event.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool TakesPress() const { return false; }   // down, up and click
  virtual bool TakesDrag() const { return false; }
  virtual bool TakesScroll() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  // `cancelled`: the press became a drag of something else, or the element went away.
  virtual void OnPointerUp(const PointerEventData&, bool /*cancelled*/) {}
  // Released over the element it was pressed on.
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnScroll(const PointerEventData&) {}
};

// Pointer callbacks for game code that is not a widget (the battle joystick's pad).
class UIEventTrigger : public UIBehaviour, public PointerHandler {
 public:
  std::function<void(const PointerEventData&)> onPointerDown, onPointerUp, onClick;
  std::function<void(const PointerEventData&)> onBeginDrag, onDrag, onEndDrag, onScroll;

  bool TakesPress() const override { return onPointerDown || onPointerUp || onClick; }
  bool TakesDrag() const override { return onBeginDrag || onDrag || onEndDrag; }
  bool TakesScroll() const override { return static_cast<bool>(onScroll); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e, bool cancelled) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

 protected:
  void OnAwake() override;
};

// [SECTION] Canvas, groups, panels, masks

// The top of a UI tree: its rectangle is the whole screen in canvas units.
class UICanvas : public UIBehaviour {
 public:
  enum class ScaleMode : std::uint8_t { ScaleWithScreenSize, ConstantPixelSize };
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // 0 keeps the reference width on screen, 1 the reference height; between, a blend (in log
  // space, so 0.5 is the geometric mean of the two scales).
  float match = 0;
  float pixelScale = 1;  // ConstantPixelSize: output pixels per canvas unit
  // Canvases draw in this order (higher on top); equal orders in the order they were made.
  int sortOrder = 0;

  // Output pixels per canvas unit for a screen of this size.
  float ScaleFor(Vec2 screenPixels) const;
  // The canvas size in canvas units for a screen of this size.
  Vec2 SizeFor(Vec2 screenPixels) const;

 protected:
  void OnAwake() override;
};

// Fades a subtree, and can make it unresponsive or let the pointer pass through it.
class UICanvasGroup : public UIBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;    // false: widgets below look and act disabled
  bool blocksRaycasts = true;  // false: the pointer passes through the subtree
  bool ignoreParentGroups = false;

 protected:
  void OnAwake() override;
};

// Clips the drawing and the pointer to this element's rectangle (a scroll view's viewport).
class UIRectMask : public UIBehaviour {
 protected:
  void OnAwake() override;
};

// A screen or dialog. A modal panel takes every pointer press made while it is shown (the
// world and the screens below it never see them) and keeps keyboard and gamepad focus inside
// itself. Escape, Android's back and pad B call the onBack of the topmost panel that has one;
// what "back" means is the screen's choice.
class UIPanel : public UIBehaviour {
 public:
  bool modal = false;
  // Escape, Android back and pad B call the topmost panel's onBack; the pad's Start button
  // calls the topmost panel's onMenu (a battle's pause). A modal panel without the action
  // keeps the button to itself.
  std::function<void()> onBack;
  std::function<void()> onMenu;
  // The element the focus goes to when it enters the panel (a path below the panel).
  std::string defaultFocus;

 protected:
  void OnAwake() override;
};

// [SECTION] Graphics

struct DrawContext;

class UIGraphic : public UIBehaviour {
 public:
  Color color = Color::White();
  // Whether the element catches the pointer. An invisible (alpha 0) image still does, which
  // is how a full-screen blocker is made.
  bool raycastTarget = true;

  virtual void Draw(const DrawContext& ctx) = 0;
  // This graphic as a text, for preferred sizes (null for pictures).
  virtual class UIText* AsText() { return nullptr; }

  // Set by a widget that drives this graphic's look (colour tint, sprite swap).
  Color stateTint = Color::White();

 protected:
  void OnAwake() override;
};

// A picture (resource path, as Renderer::LoadTexture takes it), or a plain colour box when
// there is none.
class UIImage : public UIGraphic {
 public:
  enum class Type : std::uint8_t { Simple, Sliced, Filled };
  enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
  // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
  enum class FillOrigin : std::uint8_t { Left = 0, Right = 1, Bottom = 0, Top = 1, RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };
  struct Border {
    float left = 0, top = 0, right = 0, bottom = 0;  // texture pixels = canvas units
  };

  std::string texture;
  Type type = Type::Simple;
  Border border;  // Sliced: the corners keep their size, the edges and middle stretch
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Set by a widget's sprite swap: drawn instead of `texture` when not empty.
  std::string swapTexture;

  // The texture's size in pixels (0, 0 without a renderer or texture).
  Vec2 NativeSize() const;
  void SetNativeSize();

  void Draw(const DrawContext& ctx) override;

 private:
  TextureId Resolve(const DrawContext& ctx);
  std::string loadedPath_;
  TextureId loaded_;
  const Renderer* loadedBy_ = nullptr;
};

class UIText : public UIGraphic {
 public:
  enum class HorizontalOverflow : std::uint8_t { Wrap, Overflow };
  enum class VerticalOverflow : std::uint8_t { Truncate, Overflow };

  std::string text;
  // Set by layout files: the text is this key's text, looked up again when the language
  // changes (UISystem::RefreshLocalizedTexts).
  std::string textKey;
  float fontSize = 40;  // canvas units
  Align alignment = Align::UpperLeft;
  float lineSpacing = 1;
  bool richText = true;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  // Shrinks the text (down to minSize) until it fits the rectangle; fontSize is the largest.
  bool bestFit = false;
  float minSize = 10;
  // Moves the drawn text (an input field scrolls a long text to keep its caret in view).
  Vec2 drawOffset;

  // The width of the longest line with no wrapping, canvas units.
  float PreferredWidth() const;
  // The height of the text wrapped at the element's current width, canvas units.
  float PreferredHeight() const;
  // The same at a given width (layout groups ask before they size the element).
  float PreferredHeightAt(float width) const;
  // The size best fit chose at the element's current size.
  float EffectiveFontSize() const;

  void Draw(const DrawContext& ctx) override;
  UIText* AsText() override { return this; }

  // Internal: what will be drawn, in pixels, for a rectangle of `size` canvas units. The
  // layout lives in the cache until its next lookup.
  struct Shaped {
    const TextLayout* layout = nullptr;
    float fontSize = 0;            // canvas units, after best fit
    std::size_t visibleLines = 0;  // lines that fit (all when the overflow is allowed)
    float height = 0;              // pixels of the visible lines
  };
  Shaped Shape(TextLayoutCache& cache, float pixelScale, Vec2 size) const;
};

// [SECTION] Layout

// Sizes used by layout groups and fitters when the element's own content cannot tell.
class UILayoutElement : public UIBehaviour {
 public:
  float preferredWidth = -1;   // -1: from the content
  float preferredHeight = -1;
  bool ignoreLayout = false;   // positioned by its own rect, not by the group

 protected:
  void OnAwake() override;
};

// Arranges the active children of its element. It sets their anchors to the top-left point,
// their sizeDelta and anchoredPosition, as a layout group in the game's editor did.
class UILayoutGroup : public UIBehaviour {
 public:
  Padding padding;
  Align childAlignment = Align::UpperLeft;

  virtual void Arrange() = 0;
  // The size the group needs, for fitters and enclosing groups; canvas units.
  virtual float PreferredWidth() = 0;
  virtual float PreferredHeight(float width) = 0;

  // The children it arranges: active, with a RectTransform, not ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;

 protected:
  void OnAwake() override;
};

// Cells of one size in rows of a fixed number of columns, filled left to right, top to bottom.
class UIGridLayout : public UILayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  int columns = 1;  // fixed column count; 0: as many as fit the width

  // The height for `childCount` cells: rows x cell height + (rows - 1) x spacing + padding.
  float HeightFor(std::size_t childCount) const;
  int ColumnCount(float innerWidth, std::size_t childCount) const;

  void Arrange() override;
  float PreferredWidth() override;
  float PreferredHeight(float width) override;
};

// Children one after another along an axis.
class UILinearLayout : public UILayoutGroup {
 public:
  float spacing = 0;
  // Controlled: the group sets the child's size (its preferred size, or all the room along
  // the cross axis when expanding). Otherwise the child keeps its sizeDelta.
  bool controlChildWidth = false, controlChildHeight = false;
  bool forceExpandWidth = false, forceExpandHeight = false;

  void Arrange() override;
  float PreferredWidth() override;
  float PreferredHeight(float width) override;

 protected:
  explicit UILinearLayout(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class UIVerticalLayout : public UILinearLayout {
 public:
  UIVerticalLayout() : UILinearLayout(true) {}
};

class UIHorizontalLayout : public UILinearLayout {
 public:
  UIHorizontalLayout() : UILinearLayout(false) {}
};

// Sizes its element to its content's preferred size on the chosen axes (a scroll view's
// content that grows with its list, a box that follows its text).
class UIContentSizeFitter : public UIBehaviour {
 public:
  enum class Fit : std::uint8_t { Unconstrained, Preferred };
  Fit horizontal = Fit::Unconstrained;
  Fit vertical = Fit::Unconstrained;

 protected:
  void OnAwake() override;
};

// The preferred size of an element: its layout element's, else its layout group's, else its
// text's, else its current size. Canvas units.
float PreferredWidthOf(RectTransform& rt);
float PreferredHeightOf(RectTransform& rt, float width);

// [SECTION] Widgets

// Something the player can press or focus: buttons, toggles, input fields, dropdowns.
class UISelectable : public UIBehaviour, public PointerHandler {
 public:
  enum class Transition : std::uint8_t { None, ColorTint, SpriteSwap };
  struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{245, 245, 245, 255};
    Color pressed{200, 200, 200, 255};
    Color disabled{200, 200, 200, 128};
  };
  struct SpriteState {
    std::string highlighted, pressed, disabled;
  };

  bool interactable = true;
  // Whether keyboard and pad focus stops here (a full-screen "tap outside" catcher: no).
  bool navigable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState sprites;
  // The object whose graphic shows the state; null: this object.
  Handle targetGraphic;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  SelectionState state() const { return state_; }

  // Enter, Space or pad A while focused.
  virtual void OnSubmit() {}
  // Called by the UI system every frame, after the states were set.
  virtual void RefreshLook() {}
  // Drawn over the widget's children (an input field's caret).
  virtual void DrawOverlay(const DrawContext&) {}

  bool TakesPress() const override { return true; }

  // Internal: set by the UI system every frame.
  void SetState(SelectionState s);

 protected:
  void OnAwake() override;

 private:
  void ApplyState();
  SelectionState state_ = SelectionState::Normal;
  bool applied_ = false;
};

class UIButton : public UISelectable {
 public:
  UIEvent<> onClick;
  // From layout files: the screen's action this button calls, with its argument (a dialog's
  // button index, a settings toggle's number). Bound by BindActions.
  std::string action;
  int actionArg = 0;

  // Calls onClick when interactable (a click, Enter or pad A).
  void Press();
  void OnPointerClick(const PointerEventData&) override { Press(); }
  void OnSubmit() override { Press(); }
};

class UIToggleGroup : public UIBehaviour {
 public:
  bool allowSwitchOff = false;
};

class UIToggle : public UISelectable {
 public:
  // Shown while on (a check mark) / while off; either may be null.
  Handle graphic, graphicOff;
  // Toggles of one group are exclusive.
  Handle group;
  UIEvent<bool> onValueChanged;
  std::string action;  // bound by BindActions, called with isOn (1 or 0)

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on, bool notify = true);
  // Shows the graphic that goes with the state (the UI system does so every frame, so a
  // graphic set in code after the toggle was made is right by the next frame).
  void ShowGraphics();
  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  void RefreshLook() override { ShowGraphics(); }

 protected:
  void OnAwake() override;

 private:
  void Flip();
  bool isOn_ = false;
};

// A single-line text box. While it edits, it takes the typed text from the input (with the
// IME's composition shown underlined at the caret), and the platform is asked to show the
// on-screen keyboard (UISystem::textInputHook).
class UIInputField : public UISelectable {
 public:
  enum class ContentType : std::uint8_t { Standard, Integer, Alphanumeric };

  Handle textComponent;  // a UIText child that shows the text
  Handle placeholder;    // shown while the text is empty (and nothing is being composed)
  // The most characters (code points) the text may hold; 0 for no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  Color caretColor{50, 50, 50, 255};
  float caretWidth = 3;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit and the content type) without calling onValueChanged.
  void SetTextWithoutNotify(std::string_view text);
  void SetText(std::string_view text);
  bool isEditing() const { return editing_; }
  void BeginEdit();
  void EndEdit();
  std::size_t caret() const { return caret_; }  // byte offset into text()
  void SetCaret(std::size_t byteOffset);

  // Internal: called by the UI system each frame while this field edits.
  void HandleEditing(const Input& input, double realTime);
  void OnPointerDown(const PointerEventData& e) override;
  void OnSubmit() override { BeginEdit(); }
  void DrawOverlay(const DrawContext& ctx) override;
  // A field that goes away while typing gives the keyboard back.
  void OnDisable() override { EndEdit(); }
  void OnDestroy() override { EndEdit(); }

 private:
  std::string Filter(std::string_view typed, std::size_t room) const;
  void Refresh();
  std::string text_;
  std::string composition_;
  std::size_t caret_ = 0;
  bool editing_ = false;
  double blinkStart_ = 0;
  double now_ = 0;
};

// A button that shows its chosen option and opens a list of options over everything.
class UIDropdown : public UISelectable {
 public:
  struct Option {
    std::string text;
    std::string image;  // texture path, may be empty
  };
  std::vector<Option> options;
  Handle captionText;   // a UIText that shows the chosen option's text
  Handle captionImage;  // a UIImage that shows its image
  // The list's looks.
  float itemHeight = 0;  // 0: the dropdown's own height
  int maxVisibleItems = 6;
  std::string listTexture;
  // A list texture with a frame is drawn sliced (its corners keep their size), and the rows
  // sit inside its frame by `listPadding` canvas units, so no row pokes past the box.
  UIImage::Border listBorder;
  float listPadding = 0;
  // Opens above the dropdown when it fits there: for a dropdown on a window's last row, whose
  // list would otherwise cover what is written below the window.
  bool openUpward = false;
  Color listColor{255, 255, 255, 255};
  Color itemColor{255, 255, 255, 0};
  Color selectedItemColor{200, 220, 255, 255};
  Color itemTextColor{30, 30, 30, 255};
  float itemTextSize = 0;  // 0: the caption's size
  UIEvent<int> onValueChanged;
  std::string action;  // bound by BindActions, called with the new value

  int value() const { return value_; }
  void SetValue(int v, bool notify = true);
  void RefreshShownValue();
  bool isOpen() const;
  void Open();
  void Close();

  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  // A list left open by a screen that hides would float over the next one.
  void OnDisable() override { Close(); }
  void OnDestroy() override { Close(); }

 protected:
  void OnAwake() override;

 private:
  int value_ = 0;
  Handle list_;
};

// Shows a part of its content through its viewport; dragged, wheeled or moved by code.
// Scrolling moves the content's anchoredPosition: scrolling down moves it up (negative y).
class UIScrollView : public UIBehaviour, public PointerHandler {
 public:
  enum class Movement : std::uint8_t { Unrestricted, Elastic, Clamped };

  Handle content;
  Handle viewport;  // null: this element
  bool horizontal = false, vertical = true;
  Movement movement = Movement::Clamped;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // of the speed kept after one second
  float scrollSensitivity = 60;     // canvas units per wheel line
  // A vertical scroll bar: a track element whose first child is the thumb. It shows while the
  // content is taller than the view; the thumb's length is the share in view and its place
  // how far the content is scrolled.
  Handle verticalBar;
  float minThumbLength = 40;  // canvas units

  // How far the content is scrolled from its resting place: positive y = scrolled down.
  Vec2 scrollOffset() const;
  void SetScrollOffset(Vec2 offset);
  // 0 at the top/left, 1 at the bottom/right; 0 when the content fits.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }
  // The range scrollOffset may take on each axis (0 when the content fits).
  Vec2 MaxOffset() const;
  // Moves the content so that `target` (below the content) is inside the viewport.
  void ScrollIntoView(const RectTransform& target);

  bool TakesDrag() const override { return true; }
  bool TakesScroll() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

  // Internal: inertia and spring-back, once per frame in real seconds.
  void Tick(float dt);
  // Internal: the scroll bar follows the content (Tick calls it).
  void UpdateBar();

  RectTransform* contentRect() const;
  RectTransform* viewportRect() const;

 protected:
  void OnAwake() override;

 private:
  // How far the content must move (canvas units, y down) to sit inside its bounds.
  Vec2 BoundsOffset(Vec2 contentPosition) const;
  Vec2 startContent_;
  Vec2 startPointer_;
  Vec2 velocity_;
  Vec2 lastPosition_;
  bool dragging_ = false;
  Vec2 springVelocity_;
};

// [SECTION] Drawing

struct DrawContext {
  Renderer& renderer;
  TextLayoutCache& textCache;
  const RectTransform& rect;
  RectF screenRect;     // the element's, output pixels
  float canvasScale;    // output pixels per canvas unit, from the canvas
  Vec2 scale;           // the element's scale with every scale above it
  float alpha;          // from canvas groups
  RectF clip;           // output pixels; w < 0: none
  double realTime;
};

// [SECTION] Actions from layout files

// Binds the buttons, toggles and dropdowns below `root` that name an action in the layout to
// the screen's handlers: a button calls its handler with its actionArg, a toggle with 1 or 0,
// a dropdown with its new value. Returns the action names that found no handler.
using ActionMap = std::vector<std::pair<std::string, std::function<void(int)>>>;
std::vector<std::string> BindActions(GameObject& root, const ActionMap& actions);

}  // namespace engine::ui
