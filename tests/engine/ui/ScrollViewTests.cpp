// Scroll views: clamping, dragging, the wheel, flings and the elastic edge.
#include <cmath>

#include "UiTestSupport.h"

namespace uitest {
namespace {

class ScrollTest : public UiWorld {
 protected:
  // A 400 x 300 view at (100, 500) over a 400 x 1000 list that starts at its top.
  ScrollTest() {
    GameObject& view = Solid("view", {100, 500, 400, 300});
    view.AddComponent<UIRectMask>();
    GameObject& c = ui.CreateElement("content", view.handle());
    RectTransform& crt = *c.GetComponent<RectTransform>();
    crt.anchorMin = {0, 0};
    crt.anchorMax = {1, 0};
    crt.pivot = {0.5f, 0};
    crt.sizeDelta = {0, 1000};
    content = &crt;
    scroll = &view.AddComponent<UIScrollView>();
    scroll->content = c.handle();
  }
  float Offset() { return scroll->scrollOffset().y; }
  void Drag(Vec2 from, Vec2 to, int steps) {
    Down(from);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  }
  RectTransform* content;
  UIScrollView* scroll;
};

TEST_F(ScrollTest, OffsetsAreClampedToTheContent) {
  EXPECT_FLOAT_EQ(scroll->MaxOffset().y, 700);
  scroll->SetScrollOffset({0, 250});
  EXPECT_FLOAT_EQ(Offset(), 250);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, -250);  // scrolling down moves the content up
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 250.0f / 700);
  scroll->SetScrollOffset({0, 5000});
  EXPECT_FLOAT_EQ(Offset(), 700);
  scroll->SetScrollOffset({0, -100});
  EXPECT_FLOAT_EQ(Offset(), 0);
  scroll->SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(Offset(), 700);

  // The list shrinks under a scrolled view: the view follows it back.
  content->sizeDelta.y = 500;
  Frame();
  EXPECT_FLOAT_EQ(Offset(), 200);
  // Shorter than the view: it rests at the top and cannot move.
  content->sizeDelta.y = 100;
  Frame();
  EXPECT_FLOAT_EQ(Offset(), 0);
  Drag({300, 700}, {300, 550}, 5);
  Up({300, 550});
  Frames(5);
  EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithThePointerAndStopsAtTheEnds) {
  scroll->inertia = false;
  Drag({300, 750}, {300, 550}, 4);
  EXPECT_NEAR(Offset(), 200, 0.01f);
  EXPECT_TRUE(scroll->dragging());
  Drag({300, 750}, {300, 550}, 1);  // a new press: goes on from where the content is
  Up({300, 550});
  Frame();
  EXPECT_NEAR(Offset(), 400, 0.01f);
  // Far past the end: held at the end.
  Drag({300, 790}, {300, -2000}, 3);
  EXPECT_NEAR(Offset(), 700, 0.01f);
  Up({300, -2000});
}

TEST_F(ScrollTest, TheWheelScrollsByLines) {
  scroll->scrollSensitivity = 60;
  FrameWith([](Input& in) {
    in.OnPointer({PointerEvent::Type::Move, 0, {300, 600}, 0});
    in.OnPointer({PointerEvent::Type::Wheel, 0, {}, -2});
  });
  EXPECT_FLOAT_EQ(Offset(), 120);
  FrameWith([](Input& in) { in.OnPointer({PointerEvent::Type::Wheel, 0, {}, 5}); });
  EXPECT_FLOAT_EQ(Offset(), 0);
  // Over something else the wheel does nothing here.
  FrameWith([](Input& in) {
    in.OnPointer({PointerEvent::Type::Move, 0, {900, 100}, 0});
    in.OnPointer({PointerEvent::Type::Wheel, 0, {}, -2});
  });
  EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(ScrollTest, AFlingCoastsToAStopInsideTheBounds) {
  // 200 units in 4 frames of 0.02 s: a quick flick.
  Drag({300, 780}, {300, 580}, 4);
  Up({300, 580});
  const float atRelease = Offset();
  Frames(10);
  const float coasting = Offset();
  EXPECT_GT(coasting, atRelease + 20);
  Frames(600);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_LE(Offset(), 700);
  const float settled = Offset();
  Frames(10);
  EXPECT_FLOAT_EQ(Offset(), settled);
}

TEST_F(ScrollTest, ElasticEdgesStretchThenSpringBack) {
  scroll->movement = UIScrollView::Movement::Elastic;
  scroll->inertia = false;
  Drag({300, 550}, {300, 750}, 4);  // pulling down at the top
  const float pulled = Offset();
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -200);  // less than the pointer moved
  Up({300, 750});
  Frames(60);
  EXPECT_NEAR(Offset(), 0, 0.5f);
}

TEST_F(ScrollTest, DraggingAListCancelsThePressOfAButtonInIt) {
  int clicks = 0;
  GameObject& row = Box("row", {0, 100, 400, 100}, &content->gameObject());
  row.AddComponent<UIImage>();
  auto& b = row.AddComponent<UIButton>();
  b.onClick.AddListener([&] { ++clicks; });
  Down({300, 650});
  EXPECT_EQ(b.state(), SelectionState::Pressed);
  Move({300, 600});
  EXPECT_NE(b.state(), SelectionState::Pressed);
  Move({300, 650});
  Up({300, 650});
  EXPECT_EQ(clicks, 0);
  // A tap on the same row still clicks.
  Tap({300, 650});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, ContentOutsideTheViewIsClippedAndNotDrawn) {
  GameObject& top = Box("top", {0, 0, 400, 100}, &content->gameObject());
  top.AddComponent<UIImage>().color = {255, 0, 0, 255};
  GameObject& far = Box("far", {0, 900, 400, 100}, &content->gameObject());
  far.AddComponent<UIImage>().color = {0, 255, 0, 255};
  renderer.Clear({});
  Frame();
  bool sawTop = false, sawFar = false;
  for (const auto& [r, c] : renderer.filled) {
    sawTop = sawTop || c == Color{255, 0, 0, 255};
    sawFar = sawFar || c == Color{0, 255, 0, 255};
  }
  EXPECT_TRUE(sawTop);
  EXPECT_FALSE(sawFar);
  EXPECT_EQ(ui.Raycast({300, 1450}), Handle{});  // where "far" would be without the view
}

TEST_F(ScrollTest, TheBarShowsWhileThereIsMoreAndItsThumbFollowsTheContent) {
  // A 20 x 300 track beside the view with its thumb.
  GameObject& track = Solid("track", {510, 500, 20, 300});
  GameObject& thumb = Solid("thumb", {0, 0, 20, 10}, &track);
  scroll->verticalBar = track.handle();
  const RectTransform& thumbRect = *thumb.GetComponent<RectTransform>();
  struct Case {
    float contentHeight, offset;
    bool shown;
    float thumbTop, thumbLength;  // in the track
  };
  const Case cases[] = {
      {1000, 0, true, 0, 90},       // 300 of 1000 in view: 30 % of the track
      {1000, 350, true, 105, 90},   // half way: the thumb half way along the rest
      {1000, 700, true, 210, 90},   // at the end: at the bottom
      {20000, 0, true, 0, 40},      // never shorter than its least length
      {300, 0, false, 0, 0},        // everything in view: no bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.contentHeight) + " at " + std::to_string(c.offset));
    content->sizeDelta.y = c.contentHeight;
    Frame();
    scroll->SetScrollOffset({0, c.offset});
    Frame();
    EXPECT_EQ(track.activeSelf(), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(thumbRect.anchoredPosition.y, c.thumbTop, 0.01f);
    EXPECT_NEAR(thumbRect.size().y, c.thumbLength, 0.01f);
  }
}

}  // namespace
}  // namespace uitest
