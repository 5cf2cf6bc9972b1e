// What the UI's own files share and game code does not need.
#pragma once

#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// The layout pass: the element's children (and theirs) from its computed rectangle.
void LayoutSubtree(RectTransform& rt);
// A whole tree from its top element (a canvas) for a screen of this size.
void LayoutFromRoot(RectTransform& root, Vec2 screen);
// The steps of the pass one element at a time, for a walk that does more than lay out (the
// drawing walk lays each element out just before drawing it): the top element's rectangle,
// and one element's from its parent's. A parent with a layout group arranges its children
// first (UILayoutGroup::Arrange), as LayoutSubtree does.
void LayoutRoot(RectTransform& root, Vec2 screen);
void LayoutChild(RectTransform& child, const RectTransform& parent);

inline RectF Intersect(RectF a, RectF b) {
  const float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  const float x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
  const float y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}
// Clips use w < 0 for "no clip".
inline bool HasClip(RectF clip) { return clip.w >= 0; }
inline bool Overlaps(RectF a, RectF clip) {
  if (!HasClip(clip)) return true;
  return a.x < clip.x + clip.w && a.x + a.w > clip.x && a.y < clip.y + clip.h && a.y + a.h > clip.y;
}

}  // namespace engine::ui
