// Rectangles, the layout pass, layout groups and the small components that only mark an
// element (canvas, canvas group, mask, panel).
#include <algorithm>
#include <cmath>
#include <span>
#include <typeinfo>

#include "engine/ui/UI.h"
#include "engine/ui/Internal.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// Turns anchors, pivots and sizes into rectangles on a canvas, working from the top of a tree
// down. Components store a pointer to themselves in their object's RectTransform when they wake,
// and the layout code reads those pointers. A parent has to be computed before its children, and a
// layout group rewrites its children's anchors and sizes before they are computed. LayoutFromRoot
// walks a whole tree this way, while queries such as size() recompute just the chain from the top
// to one element. Fitters and groups ask for preferred sizes, which can recurse through nested
// groups down to text.
Color Multiply(Color a, Color b) {
  // Adding 127 rounds to nearest, and 255 acts as one: 255 * x gives back x, while 200 * 100 gives
  // 20127 / 255 = 78. The product is computed as int, so it cannot overflow the byte type.
  auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// [SECTION] Finding and ordering

GameObject* Find(GameObject& from, std::string_view path) {
  GameObject* at = &from;
  Scene& scene = from.scene();
  std::size_t i = 0;
  // The bound is inclusive so that i may sit at the end after a trailing slash. The step is then
  // empty and skipped, so "a/", "/a" and "a" mean the same, and an empty path returns `from`.
  while (at && i <= path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view step = path.substr(i, slash - i);
    i = slash + 1;
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      at = scene.Get(at->parent());
      continue;
    }
    GameObject* next = nullptr;
    // Among children with the same name the first one wins. There is no backtracking into a later
    // one if the rest of the path fails.
    for (Handle h : at->children())
      if (GameObject* c = scene.Get(h); c && c->name() == step) {
        next = c;
        break;
      }
    at = next;
  }
  return at;
}

// The result starts with the topmost object's own name, whereas Find looks for its first step
// among the children of `from`. So this path does not resolve when passed to Find on that topmost
// object.
std::string PathOf(const GameObject& o) {
  std::vector<const GameObject*> chain;
  for (const GameObject* at = &o; at; at = o.scene().Get(at->parent())) chain.push_back(at);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name();
  }
  return out;
}

std::size_t SiblingIndex(const GameObject& o) {
  const GameObject* p = o.scene().Get(o.parent());
  if (!p) return 0;
  const auto& c = p->children();
  return static_cast<std::size_t>(std::find(c.begin(), c.end(), o.handle()) - c.begin());
}

// `index` is the position in the list without `o`: moving A to 1 in [A, B, C] gives [B, A, C]. An
// index past the end makes it the last child, and an object without a parent is left alone.
void SetSiblingIndex(GameObject& o, std::size_t index) {
  Scene& scene = o.scene();
  GameObject* p = scene.Get(o.parent());
  if (!p) return;
  // A copy, because the SetParent calls below change the parent's own list.
  std::vector<Handle> order = p->children();
  std::erase(order, o.handle());
  index = std::min(index, order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), o.handle());
  // Re-attaching a child appends it, so re-attaching every child in the wanted order leaves
  // the parent's list in that order.
  const Handle parent = p->handle();
  for (Handle h : order)
    if (GameObject* c = scene.Get(h)) c->SetParent(parent);
}

void SetAsLastSibling(GameObject& o) {
  if (GameObject* p = o.scene().Get(o.parent())) o.SetParent(p->handle());
}

void SetAsFirstSibling(GameObject& o) { SetSiblingIndex(o, 0); }

// [SECTION] Behaviours

RectTransform& EnsureRect(GameObject& o) {
  if (auto* rt = RectOf(o)) return *rt;
  return o.AddComponent<RectTransform>();
}

// RectOf reads this pointer, so an object's rect is not found through RectOf until this has run.
void RectTransform::Awake() { gameObject().uiRect = this; }

RectTransform* RectOf(const GameObject& o) {
  return static_cast<RectTransform*>(o.uiRect);
}

// The rect has to be there before OnAwake, since the overrides below register themselves in it.
void UIBehaviour::Awake() {
  rect_ = &EnsureRect(gameObject());
  OnAwake();
}

UISystem* UIBehaviour::system() const { return UISystem::For(scene()); }

void UICanvas::OnAwake() {
  rectTransform().canvas_ = this;
  if (UISystem* sys = system()) sys->RegisterCanvas(owner());
}
// The rect has one slot for each of these kinds, so a second component of the same kind on an
// object replaces the first.
void UICanvasGroup::OnAwake() { rectTransform().canvasGroup_ = this; }
void UIRectMask::OnAwake() { rectTransform().mask_ = this; }
void UIPanel::OnAwake() { rectTransform().panel_ = this; }
void UIGraphic::OnAwake() { rectTransform().graphic_ = this; }
void UILayoutGroup::OnAwake() { rectTransform().layoutGroup_ = this; }
void UILayoutElement::OnAwake() { rectTransform().layoutElement_ = this; }
void UIContentSizeFitter::OnAwake() { rectTransform().fitter_ = this; }

float UICanvas::ScaleFor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return pixelScale > 0 ? pixelScale : 1;
  // The logarithms need positive ratios, and SizeFor divides by the result, so unusable sizes fall
  // back to a scale of 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  // Blends the two ratios in log space, so doubling one axis and halving the other cancel out at
  // match 0.5. Match 0 follows the width and 1 the height. With ratios 2 and 1, match 0.5 gives
  // about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

Vec2 UICanvas::SizeFor(Vec2 screen) const {
  const float s = ScaleFor(screen);
  return {screen.x / s, screen.y / s};
}

// [SECTION] RectTransform

void RectTransform::SetPoint(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pv) {
  // Equal anchors span nothing, so sizeDelta is the size itself.
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
  pivot = pv;
}

void RectTransform::SetStretch(Padding m) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With stretched anchors sizeDelta is added to the parent's size, so margins go in as a
  // negative. In a parent 100 wide, left 10 and right 30 give width 60 and position -10. The pivot
  // lands at 40 and the edges at 10 and 70.
  sizeDelta = {-(m.left + m.right), -(m.top + m.bottom)};
  anchoredPosition = {(m.left - m.right) * 0.5f, (m.top - m.bottom) * 0.5f};
}

// Looks one level up only. A parent object without a rect gives null, which makes this element the
// top of its own tree.
RectTransform* RectTransform::parentRect() const {
  GameObject* p = scene().Get(gameObject().parent());
  return p ? RectOf(*p) : nullptr;
}

namespace {

Vec2 ScreenOf(const Scene& scene) {
  const UISystem* sys = UISystem::For(scene);
  return sys ? sys->screenSize() : Vec2{1080, 1920};
}

void ComputeRoot(RectTransform& rt, Vec2 screen) {
  RectTransform::Computed& c = rt.mutableComputed();
  if (UICanvas* canvas = rt.ownCanvas()) {
    c.canvas = canvas;
    c.pixelScale = canvas->ScaleFor(screen);
    c.size = canvas->SizeFor(screen);
  } else {
    // A UI tree outside any canvas (being built, or checked by the layout loader): sized as if
    // its parent were an empty box at the origin.
    c.canvas = nullptr;
    c.pixelScale = 1;
    c.size = rt.sizeDelta;
  }
  // The root's own anchors, position and local scale are not applied: it sits at the origin with
  // scale 1.
  c.inParent = {0, 0, c.size.x, c.size.y};
  c.offset = {0, 0};
  c.scale = {1, 1};
}

// `parent` must hold up-to-date computed values. The results are in canvas units, and only
// pixelScale relates them to screen pixels.
void ComputeNode(RectTransform& rt, const RectTransform& parent) {
  const RectTransform::Computed& pc = parent.computed();
  RectTransform::Computed& c = rt.mutableComputed();
  const Vec2 ps = pc.size;
  const Vec2 span{(rt.anchorMax.x - rt.anchorMin.x) * ps.x, (rt.anchorMax.y - rt.anchorMin.y) * ps.y};
  c.canvas = pc.canvas;
  c.pixelScale = pc.pixelScale;
  c.anchoredPosition = rt.anchoredPosition;
  c.size = {span.x + rt.sizeDelta.x, span.y + rt.sizeDelta.y};
  // Width is settled before height, because the height of wrapped text depends on it. Writing
  // sizeDelta back keeps size = span + sizeDelta true for later reads.
  if (UIContentSizeFitter* f = rt.fitter()) {
    if (f->horizontal == UIContentSizeFitter::Fit::Preferred) {
      c.size.x = PreferredWidthOf(rt);
      rt.sizeDelta.x = c.size.x - span.x;
    }
    if (f->vertical == UIContentSizeFitter::Fit::Preferred) {
      c.size.y = PreferredHeightOf(rt, c.size.x);
      rt.sizeDelta.y = c.size.y - span.y;
    }
  }
  // The reference point lies between the anchors at the pivot's fraction: for a parent 200 wide,
  // anchors 0.25 and 0.75 with pivot 0.5 give 100.
  const Vec2 ref{ps.x * (rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x),
                 ps.y * (rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y)};
  const Vec2 pivotPos = ref + rt.anchoredPosition;
  c.inParent = {pivotPos.x - rt.pivot.x * c.size.x, pivotPos.y - rt.pivot.y * c.size.y, c.size.x, c.size.y};
  const Vec2 s = rt.gameObject().local().scale;
  const Vec2 pivotLocal{rt.pivot.x * c.size.x, rt.pivot.y * c.size.y};
  // Scaling happens around the pivot, so the top-left corner moves. A box at 40, 100 wide, with
  // pivot 0.5 and scale 2 starts at 40 + 50 * (1 - 2) = -10 and ends at 190, its centre still at
  // 90. inParent and size stay unscaled.
  c.offset = {pc.offset.x + pc.scale.x * (c.inParent.x + pivotLocal.x * (1 - s.x)),
              pc.offset.y + pc.scale.y * (c.inParent.y + pivotLocal.y * (1 - s.y))};
  c.scale = {pc.scale.x * s.x, pc.scale.y * s.y};
}

// A nested canvas is a top too: it is sized from the screen and not from the rect around it.
bool IsTop(const RectTransform& rt) { return rt.ownCanvas() != nullptr || rt.parentRect() == nullptr; }

}  // namespace

// Const for callers, yet it refreshes the computed values along the chain, and groups and fitters
// on the way may rewrite anchors, positions and sizeDelta.
void RectTransform::ComputeChainNow() const {
  // Game code asks for sizes and positions every frame (numbers that follow monsters): the
  // chain to the top lives on the stack unless the tree is unusually deep.
  constexpr std::size_t kShallow = 32;
  RectTransform* shallow[kShallow];
  std::vector<RectTransform*> deep;
  std::size_t n = 0;
  for (RectTransform* at = const_cast<RectTransform*>(this); at; at = IsTop(*at) ? nullptr : at->parentRect()) {
    if (n < kShallow) {
      shallow[n++] = at;
      continue;
    }
    // On the 33rd element the first 32 are copied over, so from here the vector alone holds the
    // whole chain.
    if (deep.empty()) deep.assign(shallow, shallow + kShallow);
    deep.push_back(at);
    ++n;
  }
  const std::span<RectTransform* const> chain = deep.empty() ? std::span<RectTransform* const>(shallow, n)
                                                              : std::span<RectTransform* const>(deep);
  ComputeRoot(*chain.back(), ScreenOf(scene()));
  // The chain runs from this element up to the top, so going backwards visits parents first.
  // Testing before the decrement keeps the unsigned index from wrapping, and a chain of one skips
  // the loop.
  for (std::size_t i = chain.size() - 1; i-- > 0;) {
    RectTransform& parent = *chain[i + 1];
    // Arrange needs the parent's computed size and writes the child's anchors, position and size,
    // so it belongs between the two ComputeNode steps.
    if (parent.layoutGroup_ && parent.gameObject().activeInHierarchy()) parent.layoutGroup_->Arrange();
    ComputeNode(*chain[i], parent);
  }
}

// `rt` itself must already be computed. Inactive children are skipped with everything below them
// and keep their earlier computed values.
void LayoutSubtree(RectTransform& rt) {
  if (rt.layoutGroup()) rt.layoutGroup()->Arrange();
  Scene& scene = rt.scene();
  for (Handle h : rt.gameObject().children()) {
    GameObject* child = scene.Get(h);
    if (!child || !child->activeInHierarchy()) continue;
    RectTransform* crt = RectOf(*child);
    // A child without a rect ends its branch, and a nested canvas is left out because it is its
    // own top.
    if (!crt || crt->ownCanvas()) continue;
    ComputeNode(*crt, rt);
    LayoutSubtree(*crt);
  }
}

void LayoutFromRoot(RectTransform& root, Vec2 screen) {
  ComputeRoot(root, screen);
  LayoutSubtree(root);
}

// LayoutRoot and LayoutChild compute one rect without descending or calling Arrange. Whoever walks
// the tree with them has to arrange each group before computing its children.
void LayoutRoot(RectTransform& root, Vec2 screen) { ComputeRoot(root, screen); }
void LayoutChild(RectTransform& child, const RectTransform& parent) { ComputeNode(child, parent); }

// Recomputes the chain on every call, so changes made just before are seen. The Computed...
// variants only read what was stored last.
Vec2 RectTransform::size() const {
  ComputeChainNow();
  return computed_.size;
}

RectF RectTransform::rectInParent() const {
  ComputeChainNow();
  return computed_.inParent;
}

RectF RectTransform::canvasRect() const {
  ComputeChainNow();
  return ComputedCanvasRect();
}

RectF RectTransform::ComputedScreenRect() const {
  const RectF r = ComputedCanvasRect();
  const float k = computed_.pixelScale;
  return {r.x * k, r.y * k, r.w * k, r.h * k};
}

RectF RectTransform::screenRect() const {
  ComputeChainNow();
  return ComputedScreenRect();
}

// Follows parent links without any layout work. The nearest canvas wins, starting with the
// element's own.
UICanvas* RectTransform::canvas() const {
  for (const RectTransform* at = this; at; at = at->parentRect())
    if (at->canvas_) return at->canvas_;
  return nullptr;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  ComputeChainNow();
  const Computed& c = computed_;
  const float k = c.pixelScale;
  const Vec2 canvasPoint{screen.x / k, screen.y / k};
  // An axis scaled to zero cannot be inverted, so its coordinate is taken as 0 and no division
  // happens.
  const Vec2 local{c.scale.x != 0 ? (canvasPoint.x - c.offset.x) / c.scale.x : 0,
                   c.scale.y != 0 ? (canvasPoint.y - c.offset.y) / c.scale.y : 0};
  // The result is relative to the pivot. With pixelScale 2, offset 100, scale 1, width 50 and
  // pivot 0.5, screen x 250 becomes 125, then 25, then 0: the pivot itself.
  return {local.x - pivot.x * c.size.x, local.y - pivot.y * c.size.y};
}

Vec2 RectTransform::LocalToScreen(Vec2 p) const {
  ComputeChainNow();
  const Computed& c = computed_;
  const Vec2 local{p.x + pivot.x * c.size.x, p.y + pivot.y * c.size.y};
  return {(c.offset.x + local.x * c.scale.x) * c.pixelScale, (c.offset.y + local.y * c.scale.y) * c.pixelScale};
}

// [SECTION] Preferred sizes

namespace {
float OwnSize(const RectTransform& rt, int axis) {
  // With equal anchors sizeDelta is the full size. A stretched element's size depends on its
  // parent, so the value of its last layout is used.
  const bool point = axis == 0 ? rt.anchorMin.x == rt.anchorMax.x : rt.anchorMin.y == rt.anchorMax.y;
  if (point) return axis == 0 ? rt.sizeDelta.x : rt.sizeDelta.y;
  return axis == 0 ? rt.computed().size.x : rt.computed().size.y;
}
}  // namespace

float PreferredWidthOf(RectTransform& rt) {
  // A negative preferred size means unset, while 0 is a real answer. The explicit value beats a
  // layout group, which beats text, which beats the element's own size.
  if (UILayoutElement* le = rt.layoutElement(); le && le->preferredWidth >= 0) return le->preferredWidth;
  if (UILayoutGroup* g = rt.layoutGroup()) return g->PreferredWidth();
  if (UIText* t = rt.graphic() ? rt.graphic()->AsText() : nullptr) return t->PreferredWidth();
  return OwnSize(rt, 0);
}

float PreferredHeightOf(RectTransform& rt, float width) {
  if (UILayoutElement* le = rt.layoutElement(); le && le->preferredHeight >= 0) return le->preferredHeight;
  if (UILayoutGroup* g = rt.layoutGroup()) return g->PreferredHeight(width);
  if (UIText* t = rt.graphic() ? rt.graphic()->AsText() : nullptr) return t->PreferredHeightAt(width);
  return OwnSize(rt, 1);
}

// [SECTION] Layout groups

std::vector<RectTransform*> UILayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  Scene& s = scene();
  for (Handle h : gameObject().children()) {
    GameObject* c = s.Get(h);
    // Tests the child's own flag, so a group under an inactive ancestor can still be measured.
    if (!c || !c->activeSelf()) continue;
    RectTransform* rt = RectOf(*c);
    if (!rt || (rt->layoutElement() && rt->layoutElement()->ignoreLayout)) continue;
    out.push_back(rt);
  }
  return out;
}

namespace {
// Places a child's top-left corner at `pos` with `size` in the group's rectangle.
void Place(RectTransform& child, Vec2 pos, Vec2 size) {
  // Both anchors go to the parent's top-left corner, replacing whatever was set before. At pos 10
  // with size 100 and pivot 0.5 the position becomes 60, and ComputeNode subtracts 50 to get back
  // to 10.
  child.anchorMin = child.anchorMax = {0, 0};
  child.sizeDelta = size;
  child.anchoredPosition = {pos.x + child.pivot.x * size.x, pos.y + child.pivot.y * size.y};
}
}  // namespace

int UIGridLayout::ColumnCount(float innerWidth, std::size_t n) const {
  int cols = columns;
  if (cols <= 0) {
    const float step = cellSize.x + spacing.x;
    // One spacing is added because n cells have only n - 1 gaps: width 320 with cells of 100 and
    // spacing 10 gives 330 / 110 = 3 columns. The small addend keeps a result just under a whole
    // number from losing a column.
    cols = step > 0 ? static_cast<int>(std::floor((innerWidth + spacing.x) / step + 1e-4f)) : 1;
  }
  cols = std::max(cols, 1);
  // Without unused columns, the block's width covers real cells only, so alignment works on what
  // is visible.
  if (n > 0 && static_cast<std::size_t>(cols) > n) cols = static_cast<int>(n);
  return cols;
}

float UIGridLayout::HeightFor(std::size_t n) const {
  // Returning here also keeps rows - 1 below from wrapping around, as rows is unsigned.
  if (n == 0) return padding.top + padding.bottom;
  // No width is known here, so an automatic column count is treated as one column. Seven items in
  // 3 columns make (7 + 2) / 3 = 3 rows.
  const std::size_t cols = static_cast<std::size_t>(std::max(columns, 1));
  const std::size_t rows = (n + cols - 1) / cols;
  return padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
         static_cast<float>(rows - 1) * spacing.y;
}

void UIGridLayout::Arrange() {
  const std::vector<RectTransform*> kids = LayoutChildren();
  if (kids.empty()) return;
  const Vec2 size = rectTransform().computed().size;
  const float innerW = size.x - padding.left - padding.right;
  const float innerH = size.y - padding.top - padding.bottom;
  const int cols = ColumnCount(innerW, kids.size());
  const int rows = static_cast<int>((kids.size() + cols - 1) / cols);
  const float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  // The block is aligned as a whole, so a short last row starts at the same x as the others. A
  // block larger than the inner area gives a negative remainder and can stick out.
  const float x0 = padding.left + (innerW - blockW) * AlignX(childAlignment);
  const float y0 = padding.top + (innerH - blockH) * AlignY(childAlignment);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    Place(*kids[i], {x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y)}, cellSize);
  }
}

float UIGridLayout::PreferredWidth() {
  const std::size_t n = LayoutChildren().size();
  // An automatic column count depends on the width being asked for, so one column is assumed.
  const int cols = columns > 0 ? std::min<int>(columns, static_cast<int>(std::max<std::size_t>(n, 1))) : 1;
  return padding.left + padding.right + cols * cellSize.x + (cols - 1) * spacing.x;
}

float UIGridLayout::PreferredHeight(float width) {
  const std::size_t n = LayoutChildren().size();
  if (n == 0) return padding.top + padding.bottom;
  // Uses the same column count as Arrange, so the height fits the rows that will be placed at this
  // width.
  const int cols = ColumnCount(width - padding.left - padding.right, n);
  const std::size_t rows = (n + cols - 1) / cols;
  return padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y;
}

void UILinearLayout::Arrange() {
  const std::vector<RectTransform*> kids = LayoutChildren();
  if (kids.empty()) return;
  const Vec2 size = rectTransform().computed().size;
  const float innerW = size.x - padding.left - padding.right;
  const float innerH = size.y - padding.top - padding.bottom;
  // Main axis along the layout, cross axis across it.
  const float innerMain = vertical_ ? innerH : innerW, innerCross = vertical_ ? innerW : innerH;
  const bool controlMain = vertical_ ? controlChildHeight : controlChildWidth;
  const bool controlCross = vertical_ ? controlChildWidth : controlChildHeight;
  const bool expandMain = vertical_ ? forceExpandHeight : forceExpandWidth;
  const bool expandCross = vertical_ ? forceExpandWidth : forceExpandHeight;
  std::vector<Vec2> sizes;  // (main, cross)
  float total = 0;
  for (RectTransform* k : kids) {
    float cross, main;
    if (vertical_) {
      // In a vertical layout the width comes first because the preferred height depends on it.
      // Sizes that are not controlled come from sizeDelta, which Place writes back unchanged.
      cross = controlCross ? (expandCross ? innerCross : std::min(PreferredWidthOf(*k), innerCross)) : k->sizeDelta.x;
      main = controlMain ? PreferredHeightOf(*k, cross) : k->sizeDelta.y;
    } else {
      main = controlMain ? PreferredWidthOf(*k) : k->sizeDelta.x;
      cross = controlCross ? (expandCross ? innerCross : std::min(PreferredHeightOf(*k, main), innerCross)) : k->sizeDelta.y;
    }
    sizes.push_back({main, cross});
    total += main;
  }
  total += spacing * static_cast<float>(kids.size() - 1);
  float extra = 0;
  // Spare room is shared equally: 300 inside with a total of 240 adds 20 to each of three
  // children. Children are never shrunk, so a larger total runs past the inner area.
  if (expandMain && controlMain && total < innerMain) {
    extra = (innerMain - total) / static_cast<float>(kids.size());
    // The children now fill the main axis, so the alignment below has nothing left to shift.
    total = innerMain;
  }
  const float alignMain = vertical_ ? AlignY(childAlignment) : AlignX(childAlignment);
  const float alignCross = vertical_ ? AlignX(childAlignment) : AlignY(childAlignment);
  float at = (vertical_ ? padding.top : padding.left) + (innerMain - total) * alignMain;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const float main = sizes[i].x + extra, cross = sizes[i].y;
    const float crossPos = (vertical_ ? padding.left : padding.top) + (innerCross - cross) * alignCross;
    if (vertical_) Place(*kids[i], {crossPos, at}, {cross, main});
    else Place(*kids[i], {at, crossPos}, {main, cross});
    at += main + spacing;
  }
}

float UILinearLayout::PreferredWidth() {
  const std::vector<RectTransform*> kids = LayoutChildren();
  float w = 0;
  for (RectTransform* k : kids) {
    const float kw = controlChildWidth ? PreferredWidthOf(*k) : k->sizeDelta.x;
    w = vertical_ ? std::max(w, kw) : w + kw;
  }
  if (!vertical_ && !kids.empty()) w += spacing * static_cast<float>(kids.size() - 1);
  return w + padding.left + padding.right;
}

float UILinearLayout::PreferredHeight(float width) {
  const std::vector<RectTransform*> kids = LayoutChildren();
  const float innerW = width - padding.left - padding.right;
  float h = 0;
  for (RectTransform* k : kids) {
    // Repeats the width choice Arrange makes, since a different width would give wrapped text a
    // different height.
    float kw = controlChildWidth ? (forceExpandWidth && vertical_ ? innerW : PreferredWidthOf(*k)) : k->sizeDelta.x;
    if (vertical_ && controlChildWidth && !forceExpandWidth) kw = std::min(kw, innerW);
    const float kh = controlChildHeight ? PreferredHeightOf(*k, kw) : k->sizeDelta.y;
    h = vertical_ ? h + kh : std::max(h, kh);
  }
  // Two children of 40 and 60 with spacing 10 and padding 5 at top and bottom add up to 120.
  if (vertical_ && !kids.empty()) h += spacing * static_cast<float>(kids.size() - 1);
  return h + padding.top + padding.bottom;
}

}  // namespace engine::ui
