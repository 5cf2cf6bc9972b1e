// Where elements end up: anchors and pivots, the canvas scaler, scales about the pivot, grid
// and vertical layouts, and content size fitters.
#include <cmath>

#include "UiTestSupport.h"

namespace uitest {
namespace {

// Compares within 0.01 of a unit, since scaled and centred positions come out of float arithmetic.
// The four checks are independent, so one failure reports each edge that is off, and the text
// passed in tells which case or element it was.
void ExpectRect(RectF actual, RectF expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.w, expected.w, 0.01f) << what;
  EXPECT_NEAR(actual.h, expected.h, 0.01f) << what;
}

// Anchors and pivot are fractions, of the parent and of the element itself; position and sizeDelta
// are canvas units. The size is the span between the anchors plus sizeDelta, which is why a
// stretched element has a negative sizeDelta when it is smaller than its parent.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  RectF expected;  // on the 1080 x 1920 canvas, y down
};

// UiWorld is already the fixture base, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class Anchors : public UiWorld, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchors, PlaceTheRectangleInItsParent) {
  const AnchorCase& c = GetParam();
  RectTransform& rt = *ui.CreateElement("e", canvas->handle()).GetComponent<RectTransform>();
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.anchoredPosition = c.position;
  rt.sizeDelta = c.sizeDelta;
  ExpectRect(rt.canvasRect(), c.expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Anchors,
    ::testing::Values(
        AnchorCase{"Centered", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        AnchorCase{"TopLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        AnchorCase{"BottomRight", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        AnchorCase{"PositiveYMovesDown", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 300}, {100, 50}, {490, 300, 100, 50}},
        AnchorCase{"OffCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {100, 100}, {515, 885, 100, 100}},
        AnchorCase{"StretchAll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}},
        AnchorCase{"StretchMoved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 40}, {-100, -100}, {80, 90, 980, 1820}},
        AnchorCase{"StretchTopBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 0, 1080, 150}},
        AnchorCase{"RightHalf", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 0, 540, 1920}},
        AnchorCase{"StretchBottomBarWithPivot", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 200}, {20, 1710, 1040, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// The scale is the width ratio to 1080 when match is 0, the height ratio to 1920 when it is 1, and
// a geometric blend between. canvasSize is the screen divided by that scale: for LandscapeDesktop
// 1080 / 1920 = 0.5625, and 1920 / 0.5625 = 3413.33.
struct ScalerCase {
  const char* name;
  Vec2 screen;
  float match;
  float scale;
  Vec2 canvasSize;
};

class CanvasScaler : public UiWorld, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(CanvasScaler, FitsTheReferenceCanvasToTheScreen) {
  const ScalerCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  auto* uc = canvas->GetComponent<UICanvas>();
  uc->match = c.match;
  EXPECT_NEAR(uc->ScaleFor(c.screen), c.scale, 1e-4f) << c.name;
  const Vec2 size = canvas->GetComponent<RectTransform>()->size();
  // The tolerance leaves room for expected sizes written rounded, such as 3413.33.
  EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f) << c.name;
  EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f) << c.name;
  // A centred 100 x 100 box lands in the middle of the screen at the canvas's scale.
  GameObject& box = ui.CreateElement("box", canvas->handle());
  // Setting nothing but the size makes the test also rely on a new element being anchored and
  // pivoted at the centre of its parent.
  box.GetComponent<RectTransform>()->sizeDelta = {100, 100};
  const float side = 100 * c.scale;
  ExpectRect(box.GetComponent<RectTransform>()->screenRect(),
             {c.screen.x / 2 - side / 2, c.screen.y / 2 - side / 2, side, side}, c.name);
}

// The game picks match 1 (height) when the screen is wider than 9:16 and 0 (width) otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaler,
                         ::testing::Values(ScalerCase{"Reference", {1080, 1920}, 0, 1, {1080, 1920}},
                                           ScalerCase{"HalfSize", {540, 960}, 0, 0.5f, {1080, 1920}},
                                           ScalerCase{"TallPhoneMatchesWidth", {1080, 2400}, 0, 1, {1080, 2400}},
                                           ScalerCase{"TabletMatchesHeight", {1440, 1920}, 1, 1, {1440, 1920}},
                                           ScalerCase{"TabletMatchingWidthIsTooBig", {1440, 1920}, 0, 4.0f / 3, {1080, 1440}},
                                           ScalerCase{"HalfwayIsTheGeometricMean", {2160, 1920}, 0.5f, 1.41421356f,
                                                      {2160 / 1.41421356f, 1920 / 1.41421356f}},
                                           ScalerCase{"LandscapeDesktop", {1920, 1080}, 1, 0.5625f, {3413.33f, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The canvas is the screen divided by pixelScale: 1080 / 2 = 540 and 1920 / 2 = 960. The match and
// reference size play no part.
TEST_F(UiWorld, ConstantPixelSizeIgnoresTheReference) {
  auto* uc = canvas->GetComponent<UICanvas>();
  uc->scaleMode = UICanvas::ScaleMode::ConstantPixelSize;
  uc->pixelScale = 2;
  const Vec2 size = canvas->GetComponent<RectTransform>()->size();
  EXPECT_FLOAT_EQ(size.x, 540);
  EXPECT_FLOAT_EQ(size.y, 960);
}

TEST_F(UiWorld, ScaleGrowsAnElementAndItsChildrenAboutThePivot) {
  GameObject& parent = Box("parent", {100, 100, 200, 200});
  // Moving the pivot from the corner to the centre would shift the box by half its size, so the
  // position changes to (200, 200) as well. The unscaled box still covers 100 to 300 on both axes.
  parent.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  parent.GetComponent<RectTransform>()->anchoredPosition = {200, 200};
  GameObject& child = Box("child", {10, 10, 20, 20}, &parent);
  parent.SetLocalScale({2, 2});
  // The centre (200, 200) stays put; everything else doubles away from it.
  ExpectRect(parent.GetComponent<RectTransform>()->canvasRect(), {0, 0, 400, 400}, "parent");
  // The child starts 10 units inside the parent, which the scale turns into 20 from the parent's
  // new corner at (0, 0); its 20 x 20 size doubles too.
  ExpectRect(child.GetComponent<RectTransform>()->canvasRect(), {20, 20, 40, 40}, "child");
  // Its own size is unscaled: layout inside it does not change.
  EXPECT_FLOAT_EQ(parent.GetComponent<RectTransform>()->size().x, 200);

  // Screen points go back to the element's own units, from its pivot.
  const Vec2 local = child.GetComponent<RectTransform>()->ScreenToLocal({40, 40});
  // The child's pivot is its top left corner, on screen at (20, 20). The point is 20 pixels from
  // it, and the parent's scale of 2 makes that 10 local units.
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
  const Vec2 back = child.GetComponent<RectTransform>()->LocalToScreen(local);
  EXPECT_NEAR(back.x, 40, 1e-3f);
  EXPECT_NEAR(back.y, 40, 1e-3f);
}

TEST_F(UiWorld, ScreenPointsMapToCanvasUnitsOnAScaledScreen) {
  // Both ratios to the reference are 0.5 here, so the result does not depend on the canvas's match
  // value.
  ui.SetScreenSize({540, 960});
  GameObject& b = Box("b", {100, 200, 50, 50});
  const RectF r = b.GetComponent<RectTransform>()->screenRect();
  ExpectRect(r, {50, 100, 25, 25}, "screen");
  // The point is 10 pixels right of and below the corner at (50, 100); divided by the scale of 0.5
  // that is 20 units.
  const Vec2 local = b.GetComponent<RectTransform>()->ScreenToLocal({60, 110});
  EXPECT_NEAR(local.x, 20, 1e-3f);
  EXPECT_NEAR(local.y, 20, 1e-3f);
}

// Seven cells in three columns give two full rows and one with a single cell. Cells repeat every
// 110 units across and 55 down, starting at the padding (20, 30).
class GridLayout : public UiWorld {
 protected:
  GridLayout() {
    // The height of 10 is far too small for three rows: cells are still placed past it, and a
    // fitter has to replace it.
    GameObject& g = Box("grid", {0, 0, 400, 10});
    grid = &g.AddComponent<UIGridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->columns = 3;
    grid->padding = {20, 30, 0, 0};
    for (int i = 0; i < 7; ++i) cells.push_back(&Box("c" + std::to_string(i), {0, 0, 1, 1}, &g));
  }
  // Indexes follow creation order, hidden cells included. The grid sits at the canvas origin, so
  // canvas coordinates equal positions inside the grid.
  RectF Cell(int i) { return cells[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->canvasRect(); }
  UIGridLayout* grid;
  std::vector<GameObject*> cells;
};

TEST_F(GridLayout, FillsRowsOfAFixedColumnCount) {
  ExpectRect(Cell(0), {20, 30, 100, 50}, "first");
  ExpectRect(Cell(2), {240, 30, 100, 50}, "end of row");
  // Index 4 is column 1 of row 1: 20 + 110 = 130 and 30 + 55 = 85.
  ExpectRect(Cell(4), {130, 85, 100, 50}, "second row");
  ExpectRect(Cell(6), {20, 140, 100, 50}, "third row");
  // rows x cell + (rows - 1) x spacing + padding, as the game sizes its lists.
  EXPECT_FLOAT_EQ(grid->HeightFor(7), 30 + 3 * 50 + 2 * 5);
  EXPECT_FLOAT_EQ(grid->HeightFor(6), 30 + 2 * 50 + 5);
  // With no rows the height is the padding alone; the spacing term must not go negative.
  EXPECT_FLOAT_EQ(grid->HeightFor(0), 30);
}

TEST_F(GridLayout, SkipsInactiveChildrenAndAlignsTheBlock) {
  cells[0]->SetActive(false);
  ExpectRect(Cell(1), {20, 30, 100, 50}, "takes the first cell");
  // Cells 1 and 2 are left. Their block is 2 x 100 + 10 = 210 wide, and half of the remaining 380
  // - 210 is the 85 expected below.
  for (int i = 3; i < 7; ++i) cells[static_cast<std::size_t>(i)]->SetActive(false);
  grid->childAlignment = Align::UpperCenter;
  // Two cells: 210 wide, centred in the 380 left after padding.
  ExpectRect(Cell(1), {20 + 85, 30, 100, 50}, "centred");
}

TEST_F(GridLayout, FitterGrowsTheGridWithItsRows) {
  auto& f = grid->gameObject().AddComponent<UIContentSizeFitter>();
  f.vertical = UIContentSizeFitter::Fit::Preferred;
  EXPECT_FLOAT_EQ(grid->rectTransform().size().y, 190);
  // Six cells fill two rows, so hiding the seventh drops one row and one gap: 190 - 55 = 135. No
  // frame runs in between, so reading the size must already reflect the change.
  cells[6]->SetActive(false);
  EXPECT_FLOAT_EQ(grid->rectTransform().size().y, 135);
  // The fitted size is written back, as the game reads it.
  EXPECT_FLOAT_EQ(grid->rectTransform().sizeDelta.y, 135);
}

TEST_F(UiWorld, VerticalLayoutStacksChildrenAtTheirPreferredHeights) {
  GameObject& col = Box("col", {0, 0, 200, 1000});
  auto& v = col.AddComponent<UIVerticalLayout>();
  v.spacing = 10;
  v.padding = {0, 5, 0, 0};
  // Controlling and expanding the width stretches both children from 10 to the column's 200, and
  // the text's height depends on that width for wrapping.
  v.controlChildWidth = true;
  v.forceExpandWidth = true;
  v.controlChildHeight = true;
  // At 40 px a letter is 20 wide and a line 50 tall: "aaaa aaaa" wraps into two lines at 200.
  GameObject& a = Box("a", {0, 0, 10, 10}, &col);
  auto& t = a.AddComponent<UIText>();
  // Each word is 8 x 20 = 160 wide and fits a line, but the two with their space need 340, so they
  // wrap into two lines of 50.
  t.text = "aaaaaaaa aaaaaaaa";
  GameObject& b = Box("b", {0, 0, 10, 60}, &col);
  b.AddComponent<UILayoutElement>().preferredHeight = 60;
  ExpectRect(a.GetComponent<RectTransform>()->canvasRect(), {0, 5, 200, 100}, "text");
  // The second child starts after the top padding, the text and the gap: 5 + 100 + 10 = 115.
  ExpectRect(b.GetComponent<RectTransform>()->canvasRect(), {0, 115, 200, 60}, "fixed");
  // The preferred width is measured without wrapping, while the preferred height uses the current
  // width of 200.
  EXPECT_FLOAT_EQ(t.PreferredWidth(), 17 * 20);
  EXPECT_FLOAT_EQ(t.PreferredHeight(), 100);

  auto& f = col.AddComponent<UIContentSizeFitter>();
  f.vertical = UIContentSizeFitter::Fit::Preferred;
  EXPECT_FLOAT_EQ(col.GetComponent<RectTransform>()->size().y, 5 + 100 + 10 + 60);
}

TEST_F(UiWorld, HorizontalLayoutPlacesChildrenSideBySide) {
  GameObject& row = Box("row", {0, 0, 500, 80});
  auto& h = row.AddComponent<UIHorizontalLayout>();
  h.spacing = 20;
  // The row needs 100 + 20 + 50 = 170, so it starts at 500 - 170 = 330. Each child is centred
  // vertically by itself: the 40-high one gets (80 - 40) / 2 = 20 above it.
  h.childAlignment = Align::MiddleRight;
  GameObject& a = Box("a", {0, 0, 100, 40}, &row);
  GameObject& b = Box("b", {0, 0, 50, 80}, &row);
  ExpectRect(a.GetComponent<RectTransform>()->canvasRect(), {330, 20, 100, 40}, "a");
  ExpectRect(b.GetComponent<RectTransform>()->canvasRect(), {450, 0, 50, 80}, "b");
}

TEST_F(UiWorld, TextPreferredSizesFollowTags) {
  GameObject& o = Box("t", {0, 0, 1000, 100});
  auto& t = o.AddComponent<UIText>();
  t.fontSize = 40;
  t.text = "<color=#ff0000>abc</color>";
  EXPECT_FLOAT_EQ(t.PreferredWidth(), 60);
  t.text = "ab<size=80>c</size>";
  // Two letters at 40 px take 40 and one at 80 px takes another 40. The largest size sets the line
  // height, 100 instead of 50.
  EXPECT_FLOAT_EQ(t.PreferredWidth(), 80);
  EXPECT_FLOAT_EQ(t.PreferredHeight(), 100);
  // Measured at the drawn size and given back in canvas units: the same on a half-size screen.
  ui.SetScreenSize({540, 960});
  EXPECT_FLOAT_EQ(t.PreferredWidth(), 80);
}

TEST_F(UiWorld, SiblingOrderCanBeChanged) {
  GameObject& a = Box("a", {0, 0, 1, 1});
  GameObject& b = Box("b", {0, 0, 1, 1});
  GameObject& c = Box("c", {0, 0, 1, 1});
  SetAsLastSibling(a);
  // Comparing the full list also requires that the canvas had no other children to begin with.
  EXPECT_EQ(canvas->children(), (std::vector<Handle>{b.handle(), c.handle(), a.handle()}));
  SetAsFirstSibling(c);
  EXPECT_EQ(canvas->children(), (std::vector<Handle>{c.handle(), b.handle(), a.handle()}));
  // The index counts positions after the move: c, b, a becomes c, a, b.
  SetSiblingIndex(a, 1);
  EXPECT_EQ(SiblingIndex(a), 1u);
  EXPECT_EQ(Find(*canvas, "b")->name(), "b");
  // Paths are relative to the given object, and ".." steps up to the parent, so this goes through
  // a to its sibling.
  EXPECT_EQ(Find(*canvas, "a/../c"), &c);
  EXPECT_EQ(Find(*canvas, "missing"), nullptr);
  EXPECT_EQ(PathOf(a), "Canvas/a");
}

}  // namespace
}  // namespace uitest
