#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/input/Input.h"
#include "engine/ui/Internal.h"

namespace engine::ui {

// [SECTION] Registry and basics

namespace {

std::vector<std::pair<const Scene*, UISystem*>>& Registry() {
  static std::vector<std::pair<const Scene*, UISystem*>> registry;
  return registry;
}

constexpr RectF kNoClip{0, 0, -1, -1};

bool TakesPress(const PointerHandler& h) { return h.TakesPress(); }
bool TakesDrag(const PointerHandler& h) { return h.TakesDrag(); }
bool TakesScroll(const PointerHandler& h) { return h.TakesScroll(); }

Vec2 Center(const RectF& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

}  // namespace

class UISystem::Measurer : public TextMeasurer {
 public:
  explicit Measurer(UISystem& s) : s_(s) {}
  Vec2 Measure(std::string_view utf8, int px) override {
    return s_.renderer_ ? s_.renderer_->MeasureText(utf8, px) : Vec2{0, static_cast<float>(px)};
  }
  int LineHeight(int px) override { return s_.renderer_ ? s_.renderer_->LineHeight(px) : px; }

 private:
  UISystem& s_;
};

UISystem::UISystem(Engine& engine, Renderer* renderer, Input* input)
    : engine_(engine), renderer_(renderer), input_(input), measurer_(std::make_unique<Measurer>(*this)) {
  Registry().push_back({&engine_.scene(), this});
  // Canvases made before the system; later ones register themselves.
  engine_.scene().ForEach([this](GameObject& o) {
    if (RectTransform* rt = RectOf(o); rt && rt->ownCanvas()) canvases_.push_back(o.handle());
  });
}

void UISystem::RegisterCanvas(Handle h) {
  if (std::find(canvases_.begin(), canvases_.end(), h) == canvases_.end()) canvases_.push_back(h);
}

UISystem::~UISystem() {
  engine_.RemoveSystem(this);  // an engine that outlives its UI must not call into it
  std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

UISystem* UISystem::For(const Scene& scene) {
  for (const auto& [s, sys] : Registry())
    if (s == &scene) return sys;
  return nullptr;
}

Vec2 UISystem::screenSize() const {
  if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
  if (renderer_) return {static_cast<float>(renderer_->OutputWidth()), static_cast<float>(renderer_->OutputHeight())};
  return {1080, 1920};
}

TextMeasurer& UISystem::measurer() { return *measurer_; }

double UISystem::realTime() const { return engine_.time().realtimeSinceStartup; }

void UISystem::RunStage(Stage stage) {
  if (stage == Stage::Input) {
    UpdateLayout();
    ProcessInput(engine_.time().unscaledDeltaTime);
  } else if (stage == Stage::Draw && drawEnabled) {
    Draw();  // lays every canvas out again as it draws it: game code ran since the input stage
  }
}

GameObject& UISystem::CreateCanvas(std::string name, int sortOrder) {
  GameObject& o = scene().Create(std::move(name));
  o.AddComponent<UICanvas>().sortOrder = sortOrder;
  return o;
}

GameObject& UISystem::CreateElement(std::string name, Handle parent) {
  GameObject& o = scene().Create(std::move(name), parent);
  EnsureRect(o);
  return o;
}

// [SECTION] Layout and the node list

std::vector<RectTransform*> UISystem::SortedCanvases() {
  std::vector<RectTransform*> out;
  std::erase_if(canvases_, [this](Handle h) { return scene().GetEvenIfDestroying(h) == nullptr; });
  for (Handle h : canvases_) {
    GameObject* o = scene().Get(h);
    if (!o || !o->activeInHierarchy()) continue;
    RectTransform* rt = RectOf(*o);
    if (rt && rt->ownCanvas() && !rt->parentRect()) out.push_back(rt);
  }
  std::stable_sort(out.begin(), out.end(), [](const RectTransform* a, const RectTransform* b) {
    return a->ownCanvas()->sortOrder < b->ownCanvas()->sortOrder;
  });
  return out;
}

void UISystem::UpdateLayout() {
  const Vec2 screen = screenSize();
  for (RectTransform* rt : SortedCanvases()) LayoutFromRoot(*rt, screen);
}

void UISystem::BuildNodes() {
  nodes_.clear();
  for (RectTransform* rt : SortedCanvases()) CollectNodes(*rt, kNoClip, 1, true, true);
}

void UISystem::CollectNodes(RectTransform& rt, RectF clip, float alpha, bool interactable, bool blocks) {
  GameObject& o = rt.gameObject();
  if (!o.activeInHierarchy()) return;
  if (const UICanvasGroup* g = rt.canvasGroup()) {
    if (g->ignoreParentGroups) {
      alpha = g->alpha;
      interactable = g->interactable;
      blocks = g->blocksRaycasts;
    } else {
      alpha *= g->alpha;
      interactable = interactable && g->interactable;
      blocks = blocks && g->blocksRaycasts;
    }
  }
  const std::size_t index = nodes_.size();
  nodes_.push_back({&rt, clip, alpha, interactable, blocks, 0});
  RectF childClip = clip;
  if (rt.mask()) {
    const RectF own = rt.ComputedScreenRect();
    childClip = HasClip(clip) ? Intersect(clip, own) : own;
  }
  for (Handle h : o.children()) {
    GameObject* c = scene().Get(h);
    if (!c) continue;
    RectTransform* crt = RectOf(*c);
    if (crt && !crt->ownCanvas()) CollectNodes(*crt, childClip, alpha, interactable, blocks);
  }
  nodes_[index].subtreeEnd = nodes_.size();
}

// [SECTION] Hit testing

long UISystem::RaycastIndex(Vec2 p, bool* blocked) {
  if (blocked) *blocked = false;
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (!n.blocks) continue;
    const UIGraphic* g = n.rt->graphic();
    const bool hit = g && g->raycastTarget && (!HasClip(n.clip) || n.clip.Contains(p)) &&
                     n.rt->ComputedScreenRect().Contains(p);
    if (hit) return static_cast<long>(i);
    // Everything drawn above a modal panel was looked at; what is below it is out of reach.
    if (const UIPanel* panel = n.rt->panel(); panel && panel->modal) {
      if (blocked) *blocked = true;
      return -1;
    }
  }
  return -1;
}

Handle UISystem::Raycast(Vec2 screen) {
  UpdateLayout();
  BuildNodes();
  const long i = RaycastIndex(screen, nullptr);
  return i >= 0 ? nodes_[static_cast<std::size_t>(i)].rt->owner() : Handle{};
}

bool UISystem::IsPointerOverUI(Vec2 screen) {
  UpdateLayout();
  BuildNodes();
  bool blocked = false;
  return RaycastIndex(screen, &blocked) >= 0 || blocked;
}

PointerHandler* UISystem::FindHandler(Handle from, bool (*takes)(const PointerHandler&), Handle* owner) {
  *owner = {};
  for (GameObject* o = scene().Get(from); o; o = scene().Get(o->parent())) {
    RectTransform* rt = RectOf(*o);
    if (!rt) break;
    for (PointerHandler* h : rt->pointerHandlers())
      if (takes(*h)) {
        *owner = o->handle();
        return h;
      }
    if (rt->ownCanvas()) break;
  }
  return nullptr;
}

bool UISystem::HandlerAlive(Handle owner) const {
  const GameObject* o = scene().Get(owner);
  return o && o->activeInHierarchy();
}

// [SECTION] Pointer events

void UISystem::HandlePointerEvent(const PointerEvent& pe) {
  PointerState& st = pointers_[pe.pointerId];
  PointerEventData e;
  e.pointerId = pe.pointerId;
  e.position = pe.type == PointerEvent::Type::Wheel && input_ ? input_->PointerPosition() : pe.position;
  e.pressPosition = st.pressPosition;
  e.delta = e.position - st.lastPosition;
  e.wheel = pe.wheel;
  auto hitObject = [&](Vec2 p) {
    const long i = RaycastIndex(p, nullptr);
    return i >= 0 ? nodes_[static_cast<std::size_t>(i)].rt->owner() : Handle{};
  };

  switch (pe.type) {
    case PointerEvent::Type::Down: {
      if (st.down && st.press && HandlerAlive(st.pressObject)) st.press->OnPointerUp(e, true);
      st = PointerState{};
      st.down = true;
      st.pressPosition = st.lastPosition = e.pressPosition = e.position;
      e.delta = {};
      const long i = RaycastIndex(e.position, nullptr);
      const Handle hit = i >= 0 ? nodes_[static_cast<std::size_t>(i)].rt->owner() : Handle{};
      if (i >= 0) st.pixelScale = nodes_[static_cast<std::size_t>(i)].rt->computed().pixelScale;
      st.press = FindHandler(hit, TakesPress, &st.pressObject);
      st.drag = FindHandler(hit, TakesDrag, &st.dragObject);
      st.eligibleForClick = st.press != nullptr;
      st.inside = true;
      // A press anywhere else ends typing; the focus follows the pointer (without its frame).
      if (editing_ && st.pressObject != editing_)
        if (GameObject* f = scene().Get(editing_))
          if (auto* field = f->GetComponent<UIInputField>()) field->EndEdit();
      UISelectable* sel = nullptr;
      if (GameObject* po = scene().Get(st.pressObject)) sel = RectOf(*po)->selectable();
      if (sel && sel->IsInteractable() && sel->navigable) {
        focused_ = st.pressObject;
        focusVisible_ = false;
      } else if (!sel || !sel->navigable) {
        focused_ = {};
        focusVisible_ = false;
      }
      RecordFocus();
      keysInUse_ = false;
      if (st.press) st.press->OnPointerDown(e);
      changed_ = true;
      break;
    }
    case PointerEvent::Type::Move: {
      if (!st.down) {
        st.lastPosition = e.position;
        if (pe.pointerId == 0) {
          Handle owner;
          FindHandler(hitObject(e.position), TakesPress, &owner);
          GameObject* o = scene().Get(owner);
          UISelectable* sel = o ? RectOf(*o)->selectable() : nullptr;
          hovered_ = sel ? owner : Handle{};
          // The mouse moves the focus too, so keys go on from where the player points.
          if (sel && sel->navigable && sel->IsInteractable() && !editing_ && hovered_ != focused_) {
            focused_ = hovered_;
            focusVisible_ = false;
            RecordFocus();
          }
        }
        pointers_.erase(pe.pointerId);
        break;
      }
      if (st.press) {
        Handle owner;
        const PointerHandler* under = FindHandler(hitObject(e.position), TakesPress, &owner);
        st.inside = under == st.press && owner == st.pressObject;
      }
      const float moved = (e.position - st.pressPosition).Length();
      if (!st.dragging && st.drag && moved >= dragThreshold * st.pixelScale) {
        st.dragging = true;
        // A drag of something else (a list under a button) cancels the press.
        if (st.press && st.press != st.drag) {
          if (HandlerAlive(st.pressObject)) st.press->OnPointerUp(e, true);
          st.press = nullptr;
          st.pressObject = {};
          st.eligibleForClick = false;
        }
        if (HandlerAlive(st.dragObject)) st.drag->OnBeginDrag(e);
      }
      if (st.dragging && HandlerAlive(st.dragObject)) st.drag->OnDrag(e);
      st.lastPosition = e.position;
      break;
    }
    case PointerEvent::Type::Up: {
      if (!st.down) {
        pointers_.erase(pe.pointerId);
        break;
      }
      if (st.press && HandlerAlive(st.pressObject)) {
        st.press->OnPointerUp(e, false);
        if (st.eligibleForClick && HandlerAlive(st.pressObject)) {
          Handle owner;
          const PointerHandler* under = FindHandler(hitObject(e.position), TakesPress, &owner);
          if (under == st.press && owner == st.pressObject) st.press->OnPointerClick(e);
        }
      }
      if (st.dragging && HandlerAlive(st.dragObject)) st.drag->OnEndDrag(e);
      pointers_.erase(pe.pointerId);
      changed_ = true;
      break;
    }
    case PointerEvent::Type::Wheel: {
      Handle owner;
      PointerHandler* h = FindHandler(hitObject(e.position), TakesScroll, &owner);
      if (h) {
        h->OnScroll(e);
        changed_ = true;
      }
      if (!st.down) pointers_.erase(pe.pointerId);
      break;
    }
  }
}

void UISystem::ProcessInput(float dt) {
  BuildNodes();
  SyncModalPanels();
  changed_ = false;
  if (input_) {
    for (const PointerEvent& pe : input_->PointerEvents()) {
      if (changed_) {
        // A handler changed the UI (a panel opened): later events see the new one.
        UpdateLayout();
        BuildNodes();
        SyncModalPanels();
        changed_ = false;
      }
      HandlePointerEvent(pe);
    }
  }
  if (changed_) {
    UpdateLayout();
    BuildNodes();
    SyncModalPanels();
    changed_ = false;
  }
  ValidateFocus();
  ProcessNavigation(dt);
  if (changed_) {
    UpdateLayout();
    BuildNodes();
    SyncModalPanels();
    changed_ = false;
  }
  for (const Node& n : nodes_)
    if (UIScrollView* s = n.rt->scrollView()) s->Tick(dt);
  UpdateStates();
}

// [SECTION] Focus

UISelectable* UISystem::FocusedSelectable() const {
  GameObject* o = scene().Get(focused_);
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* rt = RectOf(*o);
  return rt ? rt->selectable() : nullptr;
}

UIPanel* UISystem::TopmostModalPanel() {
  for (std::size_t i = nodes_.size(); i-- > 0;)
    if (UIPanel* p = nodes_[i].rt->panel(); p && p->modal && nodes_[i].blocks) return p;
  return nullptr;
}

std::vector<UISelectable*> UISystem::FocusCandidates() { return Focusables(false); }

std::vector<UISelectable*> UISystem::Focusables(bool evenEmpty) {
  std::size_t begin = 0, end = nodes_.size();
  for (std::size_t i = nodes_.size(); i-- > 0;)
    if (const UIPanel* p = nodes_[i].rt->panel(); p && p->modal && nodes_[i].blocks) {
      begin = i;
      end = nodes_[i].subtreeEnd;
      break;
    }
  std::vector<UISelectable*> out;
  for (std::size_t i = begin; i < end; ++i) {
    const Node& n = nodes_[i];
    UISelectable* s = n.rt->selectable();
    if (!s || !s->navigable || !n.interactable || !n.blocks || !s->IsInteractable()) continue;
    const RectF r = n.rt->ComputedScreenRect();
    if (!evenEmpty && (r.w <= 0 || r.h <= 0)) continue;
    // Hidden by a scroll view's edge: still reachable, the view scrolls to it.
    out.push_back(s);
  }
  return out;
}

UISelectable* UISystem::DefaultFocus(const std::vector<UISelectable*>& cands) {
  if (cands.empty()) return nullptr;
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const UIPanel* p = nodes_[i].rt->panel();
    if (!p || !p->modal || !nodes_[i].blocks) continue;
    if (!p->defaultFocus.empty())
      if (GameObject* o = Find(p->gameObject(), p->defaultFocus))
        for (UISelectable* c : cands)
          if (&c->gameObject() == o) return c;
    break;
  }
  return cands.front();
}

void UISystem::SetFocus(Handle h, bool visible) {
  if (editing_ && editing_ != h)
    if (GameObject* f = scene().Get(editing_))
      if (auto* field = f->GetComponent<UIInputField>()) field->EndEdit();
  focused_ = h;
  focusVisible_ = visible && !h.IsNull();
  RecordFocus();
  if (!visible) return;
  // Bring the focused widget into view inside the scroll views around it.
  GameObject* o = scene().Get(h);
  if (!o) return;
  const RectTransform* rt = RectOf(*o);
  for (RectTransform* at = rt ? rt->parentRect() : nullptr; at; at = at->parentRect())
    if (UIScrollView* s = at->scrollView()) s->ScrollIntoView(*rt);
}

void UISystem::ClearFocus() { SetFocus({}, false); }

void UISystem::RecordFocus() {
  if (!focusHistory_.empty() && focusHistory_.back() == focused_) return;
  focusHistory_.push_back(focused_);
  constexpr std::size_t kKept = 32;  // far more than windows ever stack up
  if (focusHistory_.size() > kKept) focusHistory_.erase(focusHistory_.begin());
}

Handle UISystem::FocusBefore(const GameObject& panel) const {
  // The newest focus that was not one of the panel's own widgets: what had the focus when
  // the panel's code moved it inside. A widget gone since counts as outside (it is no help).
  for (auto it = focusHistory_.rbegin(); it != focusHistory_.rend(); ++it) {
    bool inside = false;
    for (const GameObject* o = scene().Get(*it); o && !inside; o = scene().Get(o->parent())) inside = o == &panel;
    if (!inside) return *it;
  }
  return {};
}

bool UISystem::IsCandidate(Handle h, const std::vector<UISelectable*>& cands) const {
  const GameObject* o = scene().Get(h);
  if (!o) return false;
  return std::any_of(cands.begin(), cands.end(), [o](const UISelectable* c) { return &c->gameObject() == o; });
}

UISelectable* UISystem::NearestCandidate(Vec2 point, const std::vector<UISelectable*>& cands) const {
  UISelectable* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (UISelectable* c : cands) {
    const float d = (Center(c->rectTransform().ComputedScreenRect()) - point).LengthSquared();
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

void UISystem::SyncModalPanels() {
  std::vector<Handle> shown;  // bottom to top
  for (const Node& n : nodes_)
    if (const UIPanel* p = n.rt->panel(); p && p->modal && n.blocks) shown.push_back(p->owner());
  if (shown.empty() && modalPanels_.empty()) return;
  auto isShown = [&](Handle h) { return std::find(shown.begin(), shown.end(), h) != shown.end(); };

  // Windows that closed hand the focus back to what had it when the lowest of them opened.
  bool closed = false;
  Handle restore;
  while (!modalPanels_.empty() && !isShown(modalPanels_.back().panel)) {
    closed = true;
    restore = modalPanels_.back().restore;
    modalPanels_.pop_back();
  }
  std::erase_if(modalPanels_, [&](const ModalFocus& m) { return !isShown(m.panel); });

  bool opened = false;
  if (!shown.empty() && (modalPanels_.empty() || modalPanels_.back().panel != shown.back())) {
    const Handle top = shown.back();
    std::erase_if(modalPanels_, [&](const ModalFocus& m) { return m.panel == top; });  // raised again
    const GameObject* panel = scene().Get(top);
    modalPanels_.push_back({top, panel ? FocusBefore(*panel) : Handle{}});
    opened = true;
  }
  if (!closed && !opened) return;

  // Widgets of a window still growing open count: the window's choice is kept for when it
  // has its size.
  const std::vector<UISelectable*> cands = Focusables(true);
  // A player on keys or the pad sees the frame at once where the focus lands.
  const bool visible = focusVisible_ || keysInUse_;
  if (closed && !IsCandidate(focused_, cands) && IsCandidate(restore, cands)) SetFocus(restore, visible);
  if (opened) {
    // The new window's code may have chosen its widget; otherwise its default one.
    if (IsCandidate(focused_, cands))
      focusVisible_ = visible;
    else if (UISelectable* d = DefaultFocus(cands))
      SetFocus(d->owner(), visible);
  }
}

void UISystem::ValidateFocus() {
  if (!focused_) return;
  // A widget scaled to nothing for a moment (a window popping open) keeps the focus.
  const std::vector<UISelectable*> cands = Focusables(true);
  if (IsCandidate(focused_, cands)) return;
  // The focus went away (its widget hid or was destroyed) or a modal panel came over it:
  // inside a modal panel keys and pad go on from its default widget; on a plain screen
  // that is being navigated, from the widget nearest to where the focus was. While the
  // arrows steer instead, nothing takes the focus: no frame lingers over the battle.
  if (TopmostModalPanel()) {
    UISelectable* next = DefaultFocus(cands);
    SetFocus(next ? next->owner() : Handle{}, next && (focusVisible_ || keysInUse_));
  } else if (navigationEnabled && focusVisible_) {
    UISelectable* next = NearestCandidate(Center(focusRect_), FocusCandidates());
    SetFocus(next ? next->owner() : Handle{}, next != nullptr);
  } else {
    ClearFocus();
  }
}

void UISystem::Navigate(Vec2 dir) {
  const std::vector<UISelectable*> cands = FocusCandidates();
  if (cands.empty()) return;
  UISelectable* cur = FocusedSelectable();
  if (!cur || std::find(cands.begin(), cands.end(), cur) == cands.end() || !focusVisible_) {
    // The first move shows where the focus is (or puts it on the panel's first widget).
    UISelectable* start = cur && std::find(cands.begin(), cands.end(), cur) != cands.end() ? cur : DefaultFocus(cands);
    SetFocus(start->owner(), true);
    return;
  }
  const RectF from = cur->rectTransform().ComputedScreenRect();
  const Vec2 c = Center(from);
  // The nearest widget ahead, its centre past the current one's in the pressed direction.
  // First choice are the widgets in line (overlapping the current one across the move) and
  // those wholly past its edge; a widget only partly ahead and off to the side is taken when
  // there is nothing else. Among them the score is the gap from the current widget's edge to
  // the other's near edge plus twice how far it sits off to the side: the next row down is
  // the widget just below, even when a farther one lines up with the centre, and one straight
  // ahead beats one as near off to the side. Ties go to the nearer centre.
  // Panels do not count: what the player sees next that way is where the focus goes, so from
  // the HUD's slots up is the window over the HUD, not the HUD's own top bar beyond it.
  const bool horizontal = dir.x != 0;
  const float sign = horizontal ? dir.x : dir.y;
  auto lo = [&](const RectF& r, bool alongMove) { return alongMove == horizontal ? r.x : r.y; };
  auto hi = [&](const RectF& r, bool alongMove) { return alongMove == horizontal ? r.x + r.w : r.y + r.h; };
  struct Best {
    UISelectable* s = nullptr;
    int tier = 0;
    float score = 0, distance = 0;
    void Offer(UISelectable* c, int t, float sc, float d) {
      if (!s || t < tier || (t == tier && (sc < score || (sc == score && d < distance)))) *this = {c, t, sc, d};
    }
  } best;
  for (UISelectable* s : cands) {
    if (s == cur) continue;
    const RectF r = s->rectTransform().ComputedScreenRect();
    const Vec2 v = Center(r) - c;
    if (Vec2::Dot(v, dir) <= 0) continue;
    const float gap = sign > 0 ? lo(r, true) - hi(from, true) : lo(from, true) - hi(r, true);
    const float side = std::max({0.0f, lo(r, false) - hi(from, false), lo(from, false) - hi(r, false)});
    const bool inLine = std::min(hi(r, false), hi(from, false)) > std::max(lo(r, false), lo(from, false));
    const int tier = inLine || gap >= 0 ? 0 : 1;
    const float sc = std::max(0.0f, gap) + 2 * side, d = v.LengthSquared();
    best.Offer(s, tier, sc, d);
  }
  if (best.s) SetFocus(best.s->owner(), true);
}

void UISystem::TabFocus(bool backwards) {
  const std::vector<UISelectable*> cands = FocusCandidates();
  if (cands.empty()) return;
  UISelectable* cur = FocusedSelectable();
  const auto it = std::find(cands.begin(), cands.end(), cur);
  std::size_t next;
  if (it == cands.end()) {
    next = backwards ? cands.size() - 1 : 0;
  } else {
    const std::size_t i = static_cast<std::size_t>(it - cands.begin());
    next = backwards ? (i + cands.size() - 1) % cands.size() : (i + 1) % cands.size();
  }
  SetFocus(cands[next]->owner(), true);
}

bool UISystem::Menu() {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const UIPanel* p = nodes_[i].rt->panel();
    if (!p) continue;
    if (p->onMenu) {
      const std::function<void()> cb = p->onMenu;  // it may hide or destroy its panel
      cb();
      changed_ = true;
      return true;
    }
    if (p->modal) return false;
  }
  return false;
}

bool UISystem::Back() {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const UIPanel* p = nodes_[i].rt->panel();
    if (!p) continue;
    if (p->onBack) {
      const std::function<void()> cb = p->onBack;  // it may hide or destroy its panel
      cb();
      changed_ = true;
      return true;
    }
    if (p->modal) return false;  // a modal panel without a back action keeps back to itself
  }
  return false;
}

void UISystem::ProcessNavigation(float dt) {
  if (!input_) return;
  const Input& in = *input_;
  const bool shift = in.KeyHeld(Key::Shift);
  // Any key or pad button the screens answer to: the player is on keys now.
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::W, Key::A, Key::S, Key::D, Key::Tab, Key::Enter,
                Key::Space, Key::Escape})
    if (in.KeyPressed(k)) keysInUse_ = true;
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    if (in.PadPressed(static_cast<PadButton>(b))) keysInUse_ = true;
  if (std::fabs(in.LeftStick().x) > 0.5f || std::fabs(in.LeftStick().y) > 0.5f) keysInUse_ = true;

  if (editing_ && !HandlerAlive(editing_)) {
    editing_ = {};
    input_->StopTextInput();
  }
  if (GameObject* f = scene().Get(editing_)) {
    // Typing owns the keyboard; Tab and the up and down arrows still leave the field.
    if (auto* field = f->GetComponent<UIInputField>()) {
      field->HandleEditing(in, realTime());
      if (field->isEditing()) {
        if (in.KeyPressed(Key::Tab)) {
          field->EndEdit();
          TabFocus(shift);
        } else if (navigationEnabled && (in.KeyPressed(Key::Up) || in.KeyPressed(Key::Down))) {
          field->EndEdit();
          focusVisible_ = true;
          Navigate({0, in.KeyPressed(Key::Up) ? -1.0f : 1.0f});
        }
      }
      changed_ = true;
      return;
    }
  }

  if (navigationEnabled) {
    if (in.KeyPressed(Key::Up)) Navigate({0, -1});
    if (in.KeyPressed(Key::Down)) Navigate({0, 1});
    if (in.KeyPressed(Key::Left)) Navigate({-1, 0});
    if (in.KeyPressed(Key::Right)) Navigate({1, 0});
    // The pad's d-pad and stick: held directions repeat after a delay.
    Vec2 want;
    if (in.PadHeld(PadButton::DPadUp)) want = {0, -1};
    else if (in.PadHeld(PadButton::DPadDown)) want = {0, 1};
    else if (in.PadHeld(PadButton::DPadLeft)) want = {-1, 0};
    else if (in.PadHeld(PadButton::DPadRight)) want = {1, 0};
    else {
      const Vec2 s = in.LeftStick();  // y up
      if (std::fabs(s.x) > 0.5f || std::fabs(s.y) > 0.5f) {
        if (std::fabs(s.x) > std::fabs(s.y)) want = {s.x > 0 ? 1.0f : -1.0f, 0};
        else want = {0, s.y > 0 ? -1.0f : 1.0f};
      }
    }
    if (!(want == heldDirection_)) {
      heldDirection_ = want;
      heldTime_ = 0;
      nextRepeat_ = navigationRepeatDelay;
      if (want.x != 0 || want.y != 0) Navigate(want);
    } else if (want.x != 0 || want.y != 0) {
      heldTime_ += dt;
      if (heldTime_ >= nextRepeat_) {
        nextRepeat_ += navigationRepeatInterval;
        Navigate(want);
      }
    }
  }
  if (in.KeyPressed(Key::Tab)) TabFocus(shift);

  // Pressing and backing out take a fresh press, never a key repeat: a held Enter must not
  // walk on through every window it opens (the result, then the start screen's first level).
  if (in.KeyWentDown(Key::Enter) || in.KeyWentDown(Key::Space) || in.PadPressed(PadButton::A)) {
    if (UISelectable* s = FocusedSelectable(); s && s->IsInteractable()) {
      s->OnSubmit();
      changed_ = true;
    }
  }
  if (in.KeyWentDown(Key::Escape) || in.PadPressed(PadButton::B)) Back();
  if (in.PadPressed(PadButton::Start)) Menu();
}

void UISystem::UpdateStates() {
  for (const Node& n : nodes_) {
    UISelectable* s = n.rt->selectable();
    if (!s) continue;
    const Handle h = s->owner();
    SelectionState state = SelectionState::Normal;
    if (!s->IsInteractable()) {
      state = SelectionState::Disabled;
    } else {
      bool pressed = false;
      for (const auto& [id, st] : pointers_)
        if (st.down && st.pressObject == h && st.inside && !st.dragging) pressed = true;
      if (pressed) state = SelectionState::Pressed;
      else if ((focused_ == h && focusVisible_) || hovered_ == h) state = SelectionState::Highlighted;
    }
    s->SetState(state);
    s->RefreshLook();
    if (h == focused_) focusRect_ = n.rt->ComputedScreenRect();
  }
}

void UISystem::NotifyEditing(UIInputField* field, bool editing) {
  const Handle h = field->owner();
  if (editing) {
    if (editing_ && editing_ != h)
      if (GameObject* f = scene().Get(editing_))
        if (auto* other = f->GetComponent<UIInputField>()) other->EndEdit();
    editing_ = h;
    focused_ = h;
    RecordFocus();
    if (input_) input_->StartTextInput(field->rectTransform().screenRect());
  } else if (editing_ == h) {
    editing_ = {};
    if (input_) input_->StopTextInput();
  }
}

// [SECTION] Drawing

// Laying out and drawing are one walk of the tree: with thousands of elements up (a battle's
// damage numbers), a second walk costs about as much as everything else the UI does in a frame.
// Each element is laid out just before it is drawn, in the same order the layout pass takes,
// so what is drawn is what UpdateLayout would have computed; subtrees that draw nothing are
// still laid out, so every rectangle is this frame's.
void UISystem::Draw() {
  if (!renderer_) {
    UpdateLayout();
    return;
  }
  const Vec2 screen = screenSize();
  for (RectTransform* rt : SortedCanvases()) {
    LayoutRoot(*rt, screen);
    DrawNode(*rt, kNoClip, 1);
  }
  renderer_->SetClip({});
  DrawFocusFrame();
}

namespace {
RectI ToRectI(RectF r) {
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// `rt` was laid out just before; its children are laid out here, each before it is drawn.
void UISystem::DrawNode(RectTransform& rt, RectF clip, float alpha) {
  GameObject& o = rt.gameObject();
  if (!o.activeInHierarchy()) return;
  if (const UICanvasGroup* g = rt.canvasGroup()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
  if (alpha <= 0) {
    LayoutSubtree(rt);
    return;
  }
  if (UILayoutGroup* group = rt.layoutGroup()) group->Arrange();
  const RectTransform::Computed& c = rt.computed();
  const DrawContext ctx{*renderer_, textCache_, rt, rt.ComputedScreenRect(), c.pixelScale, c.scale, alpha, clip,
                        realTime()};
  if (UIGraphic* g = rt.graphic()) g->Draw(ctx);
  RectF childClip = clip;
  if (rt.mask()) {
    childClip = HasClip(clip) ? Intersect(clip, ctx.screenRect) : ctx.screenRect;
    if (childClip.w <= 0 || childClip.h <= 0) {  // nothing of the children can show
      LayoutSubtree(rt);
      return;
    }
    renderer_->SetClip(ToRectI(childClip));
  }
  Scene& s = scene();
  for (Handle h : o.children()) {
    GameObject* child = s.Get(h);
    if (!child || !child->activeInHierarchy()) continue;
    RectTransform* crt = RectOf(*child);
    if (!crt || crt->ownCanvas()) continue;
    LayoutChild(*crt, rt);
    DrawNode(*crt, childClip, alpha);
  }
  if (UISelectable* s = rt.selectable()) s->DrawOverlay(ctx);
  if (rt.mask()) renderer_->SetClip(HasClip(clip) ? ToRectI(clip) : RectI{});
}

void UISystem::DrawFocusFrame() {
  if (!focusVisible_) return;
  UISelectable* s = FocusedSelectable();
  if (!s) return;
  const RectTransform& rt = s->rectTransform();
  const RectF r = rt.ComputedScreenRect();
  const float t = std::max(1.0f, focusThickness * rt.computed().pixelScale);
  const float out = t * 0.5f;
  const RectF f{r.x - out, r.y - out, r.w + 2 * out, r.h + 2 * out};
  renderer_->FillRect({f.x, f.y, f.w, t}, focusColor);
  renderer_->FillRect({f.x, f.y + f.h - t, f.w, t}, focusColor);
  renderer_->FillRect({f.x, f.y + t, t, f.h - 2 * t}, focusColor);
  renderer_->FillRect({f.x + f.w - t, f.y + t, t, f.h - 2 * t}, focusColor);
}

// [SECTION] Text

std::string UISystem::ResolveText(std::string_view key) const {
  return resolver_ ? resolver_(key) : std::string(key);
}

void UISystem::RefreshLocalizedTexts() {
  scene().ForEach([&](GameObject& o) {
    if (auto* t = o.GetComponent<UIText>(); t && !t->textKey.empty()) t->text = ResolveText(t->textKey);
  });
}

// [SECTION] Layout files

const LayoutDocument* UISystem::Document(std::string_view assetPath, std::string* error) {
  const std::string key(assetPath);
  auto it = documents_.find(key);
  if (it != documents_.end()) return it->second.get();
  auto doc = LayoutDocument::Load(AssetsDir() / key, key, error);
  if (!doc) {
    LogError(*error);
    return nullptr;
  }
  return documents_.emplace(key, std::move(doc)).first->second.get();
}

LayoutResult UISystem::LoadLayout(std::string_view assetPath, Handle parent) {
  LayoutResult r;
  const LayoutDocument* doc = Document(assetPath, &r.error);
  if (!doc) return r;
  LayoutContext ctx;
  ctx.resolveText = [this](std::string_view k) { return ResolveText(k); };
  return doc->Build(scene(), parent, ctx);
}

LayoutResult UISystem::BuildTemplate(std::string_view assetPath, std::string_view name, Handle parent) {
  LayoutResult r;
  const LayoutDocument* doc = Document(assetPath, &r.error);
  if (!doc) return r;
  LayoutContext ctx;
  ctx.resolveText = [this](std::string_view k) { return ResolveText(k); };
  return doc->BuildTemplate(name, scene(), parent, ctx);
}

}  // namespace engine::ui
