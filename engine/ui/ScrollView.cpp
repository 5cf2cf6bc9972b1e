// Scroll views: dragging with inertia, the wheel, clamping and the elastic edge.
#include <algorithm>
#include <cmath>

#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {

// The critically damped spring the elastic edge uses.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // An elasticity of 0 would otherwise divide by zero on the next line.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x), which keeps the spring stable on long frames. With smoothTime 0.1 and dt
  // 0.016, x is 0.32 and e about 0.726, so from rest 100 units away the first step covers about 4.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from either side; it then lands exactly there
  // and stops, so the spring cannot swing back and forth.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// How far a drag past the edge shows: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // k stays below 1, so the result never reaches viewSize: in a view of 1000, a drag 100 past the
  // edge shows as about 52, and one 1000 past as about 355.
  const float k = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

void UIScrollView::OnAwake() {
  rectTransform().scroll_ = this;
  rectTransform().handlers_.push_back(this);
}

RectTransform* UIScrollView::contentRect() const {
  GameObject* o = scene().Get(content);
  return o ? RectOf(*o) : nullptr;
}

RectTransform* UIScrollView::viewportRect() const {
  // An unset or unresolved viewport handle falls back to this element's own rectangle.
  if (!viewport) return &rectTransform();
  GameObject* o = scene().Get(viewport);
  return o ? RectOf(*o) : &rectTransform();
}

Vec2 UIScrollView::BoundsOffset(Vec2 contentPosition) const {
  RectTransform* c = contentRect();
  if (!c) return {};
  const RectF view = viewportRect()->ComputedCanvasRect();
  RectF cr = c->ComputedCanvasRect();
  // The rectangles are from the last layout; the content may have moved since.
  const Vec2 moved = contentPosition - c->computed().anchoredPosition;
  const RectTransform* parent = c->parentRect();
  // anchoredPosition is in the parent's units, so the move is scaled before it is added to a
  // canvas rectangle.
  const Vec2 ps = parent ? parent->computed().scale : Vec2{1, 1};
  cr.x += moved.x * ps.x;
  cr.y += moved.y * ps.y;
  auto axis = [](float pos, float size, float vPos, float vSize, float pivot) {
    float lo = pos, hi = pos + size;
    // Content smaller than the view rests where its pivot puts it.
    if (const float extra = vSize - size; extra > 0) {
      // Widens the span to exactly the view's size, so only one position counts as in bounds. For
      // content of 300 in a view of 500, pivot 0 rests it at the start and pivot 0.5 leaves 100 on
      // each side.
      lo -= extra * pivot;
      hi += extra * (1 - pivot);
    }
    // With a view from 0 to 500 and content 1200 long, a start at 20 returns -20 and a start at
    // -750 (end at 450) returns 50. The tolerance keeps rounding from counting as out of bounds,
    // since Tick starts the spring on any nonzero offset.
    if (lo > vPos + 0.001f) return vPos - lo;
    if (hi < vPos + vSize - 0.001f) return vPos + vSize - hi;
    return 0.0f;
  };
  Vec2 out;
  if (horizontal) out.x = axis(cr.x, cr.w, view.x, view.w, c->pivot.x);
  if (vertical) out.y = axis(cr.y, cr.h, view.y, view.h, c->pivot.y);
  return out;
}

Vec2 UIScrollView::scrollOffset() const {
  RectTransform* c = contentRect();
  if (!c) return {};
  const RectF view = viewportRect()->canvasRect();
  const RectF cr = c->canvasRect();
  return {view.x - cr.x, view.y - cr.y};
}

void UIScrollView::SetScrollOffset(Vec2 offset) {
  RectTransform* c = contentRect();
  if (!c) return;
  const Vec2 now = scrollOffset();
  // With both axes off, x is still moved. The sign flips because a larger offset means content
  // further left: going from 200 to 350 subtracts 150.
  if (horizontal || !vertical) c->anchoredPosition.x -= offset.x - now.x;
  if (vertical) c->anchoredPosition.y -= offset.y - now.y;
  velocity_ = {};
  // Keep within bounds at once so that what code reads back is where the content will be.
  if (movement != Movement::Unrestricted) {
    c->canvasRect();  // refresh the computed rectangles
    const Vec2 fix = BoundsOffset(c->anchoredPosition);
    c->anchoredPosition += fix;
  }
}

Vec2 UIScrollView::MaxOffset() const {
  RectTransform* c = contentRect();
  if (!c) return {};
  const RectF view = viewportRect()->canvasRect();
  const RectF cr = c->canvasRect();
  return {std::max(0.0f, cr.w - view.w), std::max(0.0f, cr.h - view.h)};
}

Vec2 UIScrollView::normalizedPosition() const {
  const Vec2 max = MaxOffset(), off = scrollOffset();
  // An axis whose content fits has a max of 0 and gives 0 rather than dividing by it. The clamp
  // covers content pulled past an elastic edge.
  return {max.x > 0 ? std::clamp(off.x / max.x, 0.0f, 1.0f) : 0, max.y > 0 ? std::clamp(off.y / max.y, 0.0f, 1.0f) : 0};
}

void UIScrollView::SetNormalizedPosition(Vec2 p) {
  const Vec2 max = MaxOffset();
  SetScrollOffset({max.x * p.x, max.y * p.y});
}

void UIScrollView::ScrollIntoView(const RectTransform& target) {
  const RectF t = target.canvasRect();
  const RectF v = viewportRect()->canvasRect();
  Vec2 off = scrollOffset();
  // The smaller of the two distances keeps the start of an oversized target visible. In a view
  // from 0 to 500, a target at 450 to 530 scrolls by 30, but one at 100 to 700 scrolls by 100, not
  // 200.
  if (vertical) {
    if (t.y < v.y) off.y -= v.y - t.y;
    else if (t.y + t.h > v.y + v.h) off.y += std::min(t.y + t.h - (v.y + v.h), t.y - v.y);
  }
  if (horizontal) {
    if (t.x < v.x) off.x -= v.x - t.x;
    else if (t.x + t.w > v.x + v.w) off.x += std::min(t.x + t.w - (v.x + v.w), t.x - v.x);
  }
  SetScrollOffset(off);
}

void UIScrollView::OnBeginDrag(const PointerEventData& e) {
  RectTransform* c = contentRect();
  if (!c) return;
  dragging_ = true;
  // From where the pointer went down, so the content stays under the finger.
  startPointer_ = e.pressPosition;
  startContent_ = c->anchoredPosition;
  velocity_ = {};
  // Tick measures drag speed from here, so movement before the drag does not count.
  lastPosition_ = c->anchoredPosition;
}

void UIScrollView::OnDrag(const PointerEventData& e) {
  RectTransform* c = contentRect();
  if (!c || !dragging_) return;
  // Pointer positions are output pixels and the content moves in canvas units: at a pixelScale of
  // 0.5, 60 pixels move it 120 units.
  const float k = c->computed().pixelScale > 0 ? c->computed().pixelScale : 1;
  Vec2 pos = c->anchoredPosition;
  // Measured from the start of the drag, not added to the current position, so the edge damping
  // below does not build up from event to event.
  if (horizontal) pos.x = startContent_.x + (e.position.x - startPointer_.x) / k;
  if (vertical) pos.y = startContent_.y + (e.position.y - startPointer_.y) / k;
  if (movement != Movement::Unrestricted) {
    const Vec2 offset = BoundsOffset(pos);
    const RectF view = viewportRect()->ComputedCanvasRect();
    // First puts the content at the edge; Elastic then lets it back out by the damped distance.
    pos += offset;
    if (movement == Movement::Elastic) {
      if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.w);
      if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.h);
    }
  }
  c->anchoredPosition = pos;
}

void UIScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void UIScrollView::OnScroll(const PointerEventData& e) {
  RectTransform* c = contentRect();
  if (!c) return;
  Vec2 pos = c->anchoredPosition;
  // Wheel up shows what is above: the content moves down.
  if (vertical) pos.y += e.wheel * scrollSensitivity;
  else if (horizontal) pos.x += e.wheel * scrollSensitivity;
  // The wheel stops at the edge even when the movement is Elastic.
  if (movement != Movement::Unrestricted) pos += BoundsOffset(pos);
  c->anchoredPosition = pos;
  velocity_ = {};
}

void UIScrollView::UpdateBar() {
  GameObject* track = scene().Get(verticalBar);
  RectTransform* c = contentRect();
  RectTransform* v = viewportRect();
  if (!track || !c || !v) return;
  const bool more = MaxOffset().y > 0.5f;
  if (track->activeSelf() != more) track->SetActive(more);
  if (!more || track->children().empty()) return;
  GameObject* thumb = scene().Get(track->children().front());
  RectTransform* trackRect = RectOf(*track);
  RectTransform* thumbRect = thumb ? RectOf(*thumb) : nullptr;
  if (!trackRect || !thumbRect) return;
  const Vec2 trackSize = trackRect->size();
  const float view = v->size().y, whole = std::max(c->size().y, view);
  // The inner min keeps the lower bound from exceeding the upper, which std::clamp requires, when
  // the track is shorter than minThumbLength. A track of 500 showing 500 of 2000 units gets a
  // thumb of 125, placed at 187.5 when scrolled halfway.
  const float length = std::clamp(trackSize.y * view / whole, std::min(minThumbLength, trackSize.y), trackSize.y);
  const float at = (trackSize.y - length) * std::clamp(normalizedPosition().y, 0.0f, 1.0f);
  thumbRect->SetPoint({0, 0}, {trackSize.x, length}, {0, at}, {0, 0});
}

void UIScrollView::Tick(float dt) {
  // Runs before the checks below, so the bar is refreshed even when dt is 0.
  UpdateBar();
  RectTransform* c = contentRect();
  if (!c || dt <= 0) return;
  Vec2 pos = c->anchoredPosition;
  if (!dragging_) {
    const Vec2 offset = BoundsOffset(pos);
    for (int a = 0; a < 2; ++a) {
      if (!(a == 0 ? horizontal : vertical)) {
        Axis(velocity_, a) = 0;
        continue;
      }
      if (movement == Movement::Elastic && Axis(offset, a) != 0) {
        float& sv = Axis(springVelocity_, a);
        // Starts from the current velocity, so a fling that crosses the edge carries its speed
        // into the spring.
        sv = Axis(velocity_, a);
        Axis(pos, a) = SmoothDamp(Axis(pos, a), Axis(pos, a) + Axis(offset, a), sv, elasticity, dt);
        Axis(velocity_, a) = std::fabs(sv) < 1 ? 0 : sv;
      } else if (inertia) {
        float& v = Axis(velocity_, a);
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 falls
        // to 135 after one second, however many frames that takes.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        Axis(pos, a) += v * dt;
      } else {
        Axis(velocity_, a) = 0;
      }
    }
    if (movement == Movement::Clamped) {
      const Vec2 fix = BoundsOffset(pos);
      pos += fix;
      // Running into the end stops the fling there.
      if (fix.x != 0) velocity_.x = 0;
      if (fix.y != 0) velocity_.y = 0;
    }
    c->anchoredPosition = pos;
  } else if (inertia) {
    const Vec2 moved{(pos.x - lastPosition_.x) / dt, (pos.y - lastPosition_.y) / dt};
    // Blends in each frame's speed: at dt 0.016 the velocity moves 16% of the way, and from 0.1 up
    // it is replaced. Holding the pointer still before release therefore lets the fling die away.
    const float t = std::min(1.0f, dt * 10);
    velocity_ = {velocity_.x + (moved.x - velocity_.x) * t, velocity_.y + (moved.y - velocity_.y) * t};
  }
  lastPosition_ = c->anchoredPosition;
}

}  // namespace engine::ui
