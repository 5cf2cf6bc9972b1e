// The UI system: lays out every canvas, routes input to the widgets and draws the UI.
//
//   engine::ui::UISystem ui(engine, &renderer, &input);
//   engine.AddSystem(&ui);  // after the input backend and after the sprite renderer
//
// In the Input stage it lays the canvases out, hands this frame's pointer events to the
// widgets (the topmost element that catches rays takes the pointer; a modal panel blocks what
// is below it), moves the keyboard and gamepad focus, lets the focused input field edit and
// runs scroll views' inertia, on real time so a paused battle keeps a working pause screen.
// In the Draw stage it lays out again (game code ran in between) and draws every canvas in
// sort order over whatever was drawn before it in that stage. While an input field edits, it
// asks the input for text (Input::StartTextInput), which brings up the on-screen keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UI.h"

namespace engine {
class Input;
struct PointerEvent;
}

namespace engine::ui {

class UISystem : public EngineSystem {
 public:
  UISystem(Engine& engine, Renderer* renderer, Input* input);
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The system that serves `scene`, or null.
  static UISystem* For(const Scene& scene);

  Engine& engine() const { return engine_; }
  Scene& scene() const { return engine_.scene(); }
  Renderer* renderer() const { return renderer_; }
  void SetRenderer(Renderer* r) { renderer_ = r; }
  Input* input() const { return input_; }
  void SetInput(Input* in) { input_ = in; }
  // The screen in output pixels: the renderer's output unless set here (tests without one).
  Vec2 screenSize() const;
  void SetScreenSize(Vec2 pixels) { screenOverride_ = pixels; }

  void RunStage(Stage stage) override;
  // Off: the Draw stage neither lays out nor draws; rectangles are then those of this frame's
  // Input stage. A headless run that takes no pictures turns it off: it costs a third of such
  // a frame.
  bool drawEnabled = true;

  // [SECTION] The steps the stages run (tests and tools may call them directly)
  void UpdateLayout();
  void ProcessInput(float realDeltaSeconds);
  void Draw();

  // [SECTION] Building
  // A canvas object at the top of the scene.
  GameObject& CreateCanvas(std::string name = "Canvas", int sortOrder = 0);
  // An object with a RectTransform under `parent`.
  GameObject& CreateElement(std::string name, Handle parent);

  // [SECTION] Pointer
  // The topmost element under the screen point that catches rays, or null (nothing there, or
  // a modal panel above swallows the point).
  Handle Raycast(Vec2 screen);
  // Whether a press at the point belongs to the UI (an element takes it or a modal panel
  // blocks it): world controls ignore such presses.
  bool IsPointerOverUI(Vec2 screen);
  // Pointer travel, in canvas units, that turns a press into a drag.
  float dragThreshold = 10;

  // [SECTION] Focus
  Handle focused() const { return focused_; }
  // Whether the focus frame shows: after keyboard or pad navigation, not after pointer use.
  bool focusVisible() const { return focusVisible_; }
  // Whether the player's last input was the keyboard or a pad rather than a press of the
  // pointer. A window that opens then shows the frame on its first widget at once, so the
  // first arrow already moves; a pointer user sees no frame until they press a key.
  bool keysInUse() const { return keysInUse_; }
  void SetFocus(Handle selectable, bool visible = true);
  void ClearFocus();
  // The topmost shown modal panel, or null.
  UIPanel* TopmostModalPanel();
  // The focusable widgets in Tab order: the topmost modal panel's, or all when none is shown.
  // When a modal panel opens, the focus goes to the widget its code chose or to its
  // defaultFocus; when it closes, the focus goes back to what had it when the panel opened.
  std::vector<UISelectable*> FocusCandidates();
  Color focusColor{255, 200, 40, 255};
  float focusThickness = 6;  // canvas units
  // Arrow keys, the d-pad and the left stick move the focus. The battle screen turns this off
  // while they steer the hero.
  bool navigationEnabled = true;
  // Held stick or d-pad: a first move at once, then repeats.
  float navigationRepeatDelay = 0.4f, navigationRepeatInterval = 0.12f;

  // [SECTION] Text
  using TextResolver = std::function<std::string(std::string_view key)>;
  // How layout files' text keys become texts (the game's localized table).
  void SetTextResolver(TextResolver resolver) { resolver_ = std::move(resolver); }
  std::string ResolveText(std::string_view key) const;
  // Looks every keyed text up again (after a language change).
  void RefreshLocalizedTexts();
  TextLayoutCache& textCache() { return textCache_; }
  TextMeasurer& measurer();

  // [SECTION] Layout files
  // Builds the layout file at `assetPath` (relative to the assets folder, "ui/lobby.json")
  // under `parent`. The parsed file is kept for later builds and templates.
  LayoutResult LoadLayout(std::string_view assetPath, Handle parent);
  // Builds one of the file's templates (a list entry) under `parent`.
  LayoutResult BuildTemplate(std::string_view assetPath, std::string_view templateName, Handle parent);

  // Internal: for the widgets.
  void NotifyEditing(UIInputField* field, bool editing);
  void RegisterCanvas(Handle canvas);
  double realTime() const;
  void MarkChanged() { changed_ = true; }

 private:
  struct Node {
    RectTransform* rt;
    RectF clip;  // output pixels; w < 0: none
    float alpha;
    bool interactable;
    bool blocks;
    std::size_t subtreeEnd;  // one past this node's last descendant in the list
  };
  struct PointerState {
    bool down = false;
    Vec2 pressPosition, lastPosition;
    Handle pressObject, dragObject;
    PointerHandler* press = nullptr;
    PointerHandler* drag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    bool inside = false;  // over the pressed element now
    float pixelScale = 1;
  };
  class Measurer;

  std::vector<RectTransform*> SortedCanvases();
  void LayoutTree(RectTransform& root, Vec2 screen);
  void BuildNodes();
  void CollectNodes(RectTransform& rt, RectF clip, float alpha, bool interactable, bool blocks);
  long RaycastIndex(Vec2 screen, bool* blocked);
  PointerHandler* FindHandler(Handle from, bool (*takes)(const PointerHandler&), Handle* owner);
  bool HandlerAlive(Handle owner) const;
  void HandlePointerEvent(const PointerEvent& pe);
  void ValidateFocus();
  UISelectable* DefaultFocus(const std::vector<UISelectable*>& candidates);
  void ProcessNavigation(float dt);
  void Navigate(Vec2 direction);
  void TabFocus(bool backwards);
  bool Back();
  bool Menu();
  void SyncModalPanels();
  void RecordFocus();
  Handle FocusBefore(const GameObject& panel) const;
  // FocusCandidates, with widgets that have no size on screen at the moment when asked.
  std::vector<UISelectable*> Focusables(bool evenEmpty);
  bool IsCandidate(Handle h, const std::vector<UISelectable*>& candidates) const;
  UISelectable* NearestCandidate(Vec2 point, const std::vector<UISelectable*>& candidates) const;
  void UpdateStates();
  void DrawNode(RectTransform& rt, RectF clip, float alpha);
  void DrawFocusFrame();
  UISelectable* FocusedSelectable() const;
  const LayoutDocument* Document(std::string_view assetPath, std::string* error);

  Engine& engine_;
  Renderer* renderer_;
  Input* input_;
  Vec2 screenOverride_;
  std::vector<Node> nodes_;
  std::vector<Handle> canvases_;  // every canvas made while this system was there, in making order
  bool changed_ = false;
  std::map<int, PointerState> pointers_;
  Handle hovered_;
  Handle focused_;
  bool focusVisible_ = false;
  bool keysInUse_ = false;
  RectF focusRect_;  // where the focused widget was at the last input stage (screen)
  // The modal panels shown, bottom to top, with the focus each hands back when it closes.
  struct ModalFocus {
    Handle panel, restore;
  };
  std::vector<ModalFocus> modalPanels_;
  std::vector<Handle> focusHistory_;  // the latest focus changes, the newest last
  Handle editing_;
  Vec2 heldDirection_;
  float heldTime_ = 0, nextRepeat_ = 0;
  TextResolver resolver_;
  TextLayoutCache textCache_;
  std::unique_ptr<Measurer> measurer_;
  std::unordered_map<std::string, std::unique_ptr<LayoutDocument>> documents_;
};

}  // namespace engine::ui
