// What the UI asks the renderer to draw: fills, nine-slice boxes, text runs with their
// colours, truncation and best fit, fades, and the draw order.
#include <array>
#include <cmath>

#include "UiTestSupport.h"

namespace uitest {
namespace {

class Drawing : public UiWorld {
 protected:
  // Runs one frame and returns a copy of its draws. Clearing first drops what earlier frames
  // recorded, so a test can change a component and call this again.
  std::vector<DrawTexture> Drawn() {
    renderer.Clear({});
    Frame();
    return renderer.drawn;
  }
};

// Marks the pixels of a 40 x 40 box at (0, 0) that the commands cover (at their centres).
std::vector<bool> Coverage(const std::vector<DrawTexture>& cmds) {
  // Row by row, so pixel (x, y) is at y * 40 + x. Pixels covered twice count once, and overlaps do
  // not show.
  std::vector<bool> px(40 * 40, false);
  for (const DrawTexture& c : cmds)
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (c.dest.Contains({x + 0.5f, y + 0.5f})) px[static_cast<std::size_t>(y * 40 + x)] = true;
  return px;
}

// The share of each quadrant covered: top-left, top-right, bottom-left, bottom-right.
std::array<float, 4> Quadrants(const std::vector<bool>& px) {
  // Each quadrant has 20 x 20 = 400 pixels, so one pixel adds 1/400 and a full quadrant comes to
  // 1. The index is 2 for the lower half plus 1 for the right half.
  std::array<float, 4> q{};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (px[static_cast<std::size_t>(y * 40 + x)]) q[static_cast<std::size_t>((y >= 20) * 2 + (x >= 20))] += 1.0f / 400;
  return q;
}

struct RadialCase {
  const char* name;
  int origin;  // bottom, right, top, left
  bool clockwise;
  float amount;
  std::array<float, 4> expected;  // quadrant shares
};

class RadialFill : public Drawing, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFill, CoversThePieFromItsOrigin) {
  const RadialCase& c = GetParam();
  // Picture and box are both 40 x 40 and the box sits at (0, 0), so source and dest coordinates
  // must agree in the strip checks.
  renderer.AddPicture("Skill/cooldown", {40, 40});
  GameObject& o = Box("pie", {0, 0, 40, 40});
  auto& img = o.AddComponent<UIImage>();
  img.texture = "Skill/cooldown";
  img.type = UIImage::Type::Filled;
  img.fillMethod = UIImage::FillMethod::Radial360;
  img.fillOrigin = c.origin;
  img.fillClockwise = c.clockwise;
  img.fillAmount = c.amount;
  const std::vector<DrawTexture> cmds = Drawn();
  const auto q = Quadrants(Coverage(cmds));
  // The pie is built from strips whose ends only approximate a slanted edge; 0.04 allows 16 of the
  // 400 pixels to differ.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(q[i], c.expected[i], 0.04f) << c.name << " quadrant " << i;
  // Each strip shows the matching part of the picture.
  for (const DrawTexture& d : cmds) {
    EXPECT_NEAR(d.source.x, d.dest.x, 1e-3f);
    EXPECT_NEAR(d.source.y, d.dest.y, 1e-3f);
    EXPECT_NEAR(d.source.h, d.dest.h, 1e-3f);
  }
}

// A quarter clockwise from the top is the top-right quadrant, from the right the bottom-right,
// from the bottom the bottom-left. An eighth is 45 degrees, half of one quadrant. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RadialFill,
    ::testing::Values(RadialCase{"QuarterClockwiseFromTop", 2, true, 0.25f, {0, 1, 0, 0}},
                      RadialCase{"QuarterCounterClockwiseFromTop", 2, false, 0.25f, {1, 0, 0, 0}},
                      RadialCase{"HalfClockwiseFromTop", 2, true, 0.5f, {0, 1, 0, 1}},
                      RadialCase{"ThreeQuartersFromTop", 2, true, 0.75f, {0, 1, 1, 1}},
                      RadialCase{"QuarterClockwiseFromBottom", 0, true, 0.25f, {0, 0, 1, 0}},
                      RadialCase{"QuarterClockwiseFromRight", 1, true, 0.25f, {0, 0, 0, 1}},
                      RadialCase{"EighthFromTop", 2, true, 0.125f, {0, 0.5f, 0, 0}},
                      RadialCase{"Empty", 2, true, 0, {0, 0, 0, 0}},
                      RadialCase{"Full", 2, true, 1, {1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, LinearFillsCutThePictureFromTheirOrigin) {
  renderer.AddPicture("Hud/hp", {200, 20});
  GameObject& o = Box("bar", {100, 100, 400, 40});
  auto& img = o.AddComponent<UIImage>();
  img.texture = "Hud/hp";
  img.type = UIImage::Type::Filled;
  // A quarter of both rectangles: 100 of the bar's 400 and 50 of the picture's 200 pixels. The
  // picture is cut, not squeezed.
  img.fillAmount = 0.25f;
  auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].dest, (RectF{100, 100, 100, 40}));
  EXPECT_EQ(cmds[0].source, (RectF{0, 0, 50, 20}));
  // The cut moves to the other end: the bar ends at 500, so the filled part starts at 400, and in
  // the picture at 150.
  img.fillOrigin = 1;  // from the right
  cmds = Drawn();
  EXPECT_EQ(cmds[0].dest, (RectF{400, 100, 100, 40}));
  EXPECT_EQ(cmds[0].source, (RectF{150, 0, 50, 20}));
  img.fillMethod = UIImage::FillMethod::Vertical;
  // A quarter of the height 40 is 10, resting on the bottom edge at 140, so it starts at 130; in
  // the picture it is the last 5 of 20 rows.
  img.fillOrigin = 0;  // from the bottom
  cmds = Drawn();
  EXPECT_EQ(cmds[0].dest, (RectF{100, 130, 400, 10}));
  EXPECT_EQ(cmds[0].source, (RectF{0, 15, 200, 5}));
}

TEST_F(Drawing, SlicedBoxesKeepTheirCorners) {
  renderer.AddPicture("UI/box", {60, 60});
  GameObject& o = Box("box", {0, 0, 300, 200});
  auto& img = o.AddComponent<UIImage>();
  img.texture = "UI/box";
  img.type = UIImage::Type::Sliced;
  img.border = {20, 20, 20, 20};
  auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 9u);
  EXPECT_EQ(cmds[0].dest, (RectF{0, 0, 20, 20}));
  EXPECT_EQ(cmds[0].source, (RectF{0, 0, 20, 20}));
  // The pieces come row by row, so 4 is the middle. It takes what the borders leave: 300 - 40 by
  // 200 - 40, stretched from the picture's 20 x 20 centre.
  EXPECT_EQ(cmds[4].dest, (RectF{20, 20, 260, 160}));
  EXPECT_EQ(cmds[4].source, (RectF{20, 20, 20, 20}));
  EXPECT_EQ(cmds[8].dest, (RectF{280, 180, 20, 20}));
  // Smaller than its corners: the corners shrink to fit, nothing overlaps.
  o.GetComponent<RectTransform>()->sizeDelta = {30, 30};
  cmds = Drawn();
  ASSERT_EQ(cmds.size(), 4u);  // the edges and middle have no room left
  // Two corners of 20 want 40 but have 30, so each gets 15 and they meet in the middle.
  EXPECT_EQ(cmds[0].dest, (RectF{0, 0, 15, 15}));
  EXPECT_EQ(cmds[3].dest, (RectF{15, 15, 15, 15}));
  // At a fractional place and size the pieces still meet on whole pixels: rounded one by one
  // they would leave hairline gaps across buttons and panels.
  o.GetComponent<RectTransform>()->anchoredPosition = {0.4f, 0.3f};
  o.GetComponent<RectTransform>()->sizeDelta = {100.7f, 80.5f};
  cmds = Drawn();
  ASSERT_EQ(cmds.size(), 9u);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const RectF& d = cmds[row * 3 + col].dest;
      EXPECT_EQ(d.x, std::round(d.x));
      EXPECT_EQ(d.y, std::round(d.y));
      // The edges must be exactly equal, without tolerance: a piece ends where its right neighbour
      // starts, and likewise below.
      if (col < 2) {
        EXPECT_EQ(d.x + d.w, cmds[row * 3 + col + 1].dest.x);
      }
      if (row < 2) {
        EXPECT_EQ(d.y + d.h, cmds[(row + 1) * 3 + col].dest.y);
      }
    }
}

TEST_F(Drawing, TextRunsAreTintedPerColourSpanAndFadeWithTheirGroup) {
  GameObject& o = Box("label", {0, 0, 1000, 100});
  auto& t = o.AddComponent<UIText>();
  t.text = "Progress: <color=#a3f765>12</color>/40";
  t.color = {10, 20, 30, 255};
  auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].tint, (Color{10, 20, 30, 255}));
  EXPECT_EQ(cmds[1].tint, (Color{0xa3, 0xf7, 0x65, 255}));
  EXPECT_EQ(cmds[2].tint, (Color{10, 20, 30, 255}));
  // "Progress: " is ten characters at 20 pixels each and "12" adds two more; the tags themselves
  // take no width.
  EXPECT_FLOAT_EQ(cmds[1].dest.x, 10 * 20);
  EXPECT_FLOAT_EQ(cmds[2].dest.x, 12 * 20);
  o.AddComponent<UICanvasGroup>().alpha = 0.5f;
  cmds = Drawn();
  // Half of 255 is 127.5, rounded up. The group's alpha applies to the tagged colour as well as to
  // the text's own.
  EXPECT_EQ(cmds[1].tint.a, 128);
  EXPECT_EQ(cmds[0].tint.a, 128);
}

struct AlignCase {
  Align align;
  Vec2 topLeft;  // of "ab" (40 x 50 at 40 px) in a 200 x 100 box at (100, 100)
};

// The box ends at (300, 200). Right-aligned text starts at 300 - 40 = 260, centred text at 100 +
// (200 - 40) / 2 = 180; vertically the middle is 125 and the bottom 150.
TEST_F(Drawing, AlignmentPlacesTheTextInItsBox) {
  GameObject& o = Box("label", {100, 100, 200, 100});
  auto& t = o.AddComponent<UIText>();
  t.text = "ab";
  const AlignCase cases[] = {{Align::UpperLeft, {100, 100}},    {Align::UpperRight, {260, 100}},
                             {Align::MiddleCenter, {180, 125}}, {Align::LowerCenter, {180, 150}},
                             {Align::LowerRight, {260, 150}}};
  for (const AlignCase& c : cases) {
    t.alignment = c.align;
    const auto cmds = Drawn();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].dest.x, c.topLeft.x) << static_cast<int>(c.align);
    EXPECT_EQ(cmds[0].dest.y, c.topLeft.y) << static_cast<int>(c.align);
  }
}

TEST_F(Drawing, TruncationDropsLinesThatDoNotFitAndBestFitShrinks) {
  GameObject& o = Box("label", {0, 0, 200, 120});
  auto& t = o.AddComponent<UIText>();
  t.text = "one\ntwo\nthree";  // three 50-high lines in a 120-high box
  // Two lines end at 100; a third would end at 150, past the box, and is left out whole.
  EXPECT_EQ(Drawn().size(), 2u);
  t.verticalOverflow = UIText::VerticalOverflow::Overflow;
  EXPECT_EQ(Drawn().size(), 3u);
  t.verticalOverflow = UIText::VerticalOverflow::Truncate;
  t.bestFit = true;
  t.minSize = 10;
  // 3 lines of 1.25 x size must fit 120: size 32 (3 x 40 = 120).
  EXPECT_FLOAT_EQ(t.EffectiveFontSize(), 32);
  const auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 3u);
  // The shrunken size must reach the drawn lines too: 32 x 1.25 = 40.
  EXPECT_FLOAT_EQ(cmds[2].dest.h, 40);
}

TEST_F(Drawing, SiblingsDrawInOrderAndMasksClip) {
  renderer.AddPicture("a", {10, 10});
  renderer.AddPicture("b", {10, 10});
  GameObject& view = Box("view", {0, 0, 100, 100});
  view.AddComponent<UIRectMask>();
  GameObject& a = Box("a", {0, 0, 50, 50}, &view);
  a.AddComponent<UIImage>().texture = "a";
  GameObject& b = Box("b", {0, 0, 50, 50}, &view);
  b.AddComponent<UIImage>().texture = "b";
  Box("far", {500, 500, 50, 50}, &view).AddComponent<UIImage>().texture = "a";
  auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 2u);  // the one outside the mask is not drawn at all
  EXPECT_EQ(renderer.PathOf(cmds[0].texture), "a");
  EXPECT_EQ(renderer.PathOf(cmds[1].texture), "b");
  // Later siblings are drawn on top, so moving a to the end puts it after b without changing
  // either picture.
  SetAsLastSibling(a);
  cmds = Drawn();
  EXPECT_EQ(renderer.PathOf(cmds[1].texture), "a");
  EXPECT_EQ(renderer.clip, RectI{});  // the clip is lifted when the UI is done
}

TEST_F(Drawing, ButtonsTintTheirPictureByState) {
  UIButton& b = Button("b", {0, 0, 100, 100});
  b.colors.pressed = {100, 100, 100, 255};
  // The pointer stays down through the next frame, which must therefore show the pressed colour.
  Down({50, 50});
  renderer.Clear({});
  Frame();
  ASSERT_FALSE(renderer.filled.empty());
  // The button has no texture, so its box arrives among the fills and not among the textured
  // draws.
  EXPECT_EQ(renderer.filled.back().second, (Color{100, 100, 100, 255}));
  Up({50, 50});
}

TEST_F(Drawing, ARotatedPictureTurnsAboutItsPivot) {
  renderer.AddPicture("spinner", {64, 64});
  GameObject& o = Box("spin", {100, 100, 64, 64});
  o.AddComponent<UIImage>().texture = "spinner";
  o.SetLocalRotation(90);  // counter-clockwise
  const auto cmds = Drawn();
  ASSERT_EQ(cmds.size(), 1u);
  // The renderer's angle runs the other way from the object's rotation, so the sign changes.
  EXPECT_FLOAT_EQ(cmds[0].angle, -90);
  EXPECT_EQ(cmds[0].pivot, (Vec2{0, 0}));
}

}  // namespace
}  // namespace uitest
