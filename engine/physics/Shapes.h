// The exact overlap tests and contact normals shared by every broadphase, so the grid and the
// brute-force reference agree to the last bit on what overlaps: they call the same functions
// on the same stored floats.
//
// Touching is not overlapping (distances compare with <), except that a point inside a box or
// at a circle's centre overlaps it, so a query of radius 0 is a point test.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine::shapes {

// An oriented box: centre, half extents along its own axes, and its rotation as cos/sin.
struct Box {
  Vec2 center;
  Vec2 half;
  float cos = 1, sin = 0;

  Vec2 ToLocal(Vec2 p) const {
    const float dx = p.x - center.x, dy = p.y - center.y;
    return {dx * cos + dy * sin, -dx * sin + dy * cos};
  }
  Vec2 ToWorldDirection(Vec2 d) const { return {d.x * cos - d.y * sin, d.x * sin + d.y * cos}; }
  // Half size of the world-axis box around it.
  Vec2 BoundsHalf() const {
    const float c = std::fabs(cos), s = std::fabs(sin);
    return {half.x * c + half.y * s, half.x * s + half.y * c};
  }
  bool operator==(const Box&) const = default;
};

inline bool CircleCircle(float ax, float ay, float ar, float bx, float by, float br) {
  const float dx = ax - bx, dy = ay - by, r = ar + br;
  return dx * dx + dy * dy < r * r;
}

inline bool CircleBox(float cx, float cy, float r, const Box& b) {
  const Vec2 l = b.ToLocal({cx, cy});
  const float qx = std::clamp(l.x, -b.half.x, b.half.x);
  const float qy = std::clamp(l.y, -b.half.y, b.half.y);
  const float dx = l.x - qx, dy = l.y - qy;
  if (dx == 0 && dy == 0) return true;  // the centre is inside
  return dx * dx + dy * dy < r * r;
}

// Separating axes: the two axes of each box.
inline bool BoxBox(const Box& a, const Box& b) {
  const float dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
  const Vec2 axes[4] = {{a.cos, a.sin}, {-a.sin, a.cos}, {b.cos, b.sin}, {-b.sin, b.cos}};
  for (const Vec2& n : axes) {
    const float ra = a.half.x * std::fabs(a.cos * n.x + a.sin * n.y) + a.half.y * std::fabs(-a.sin * n.x + a.cos * n.y);
    const float rb = b.half.x * std::fabs(b.cos * n.x + b.sin * n.y) + b.half.y * std::fabs(-b.sin * n.x + b.cos * n.y);
    if (std::fabs(dx * n.x + dy * n.y) >= ra + rb) return false;
  }
  return true;
}

// The outward normal of the face of `b` nearest to `p`: the face whose slab `p` is furthest
// beyond (or, inside, least deep within). A projectile reflecting on it bounces off a wall.
inline Vec2 BoxFaceNormal(const Box& b, Vec2 p) {
  const Vec2 l = b.ToLocal(p);
  const float beyondX = std::fabs(l.x) - b.half.x;
  const float beyondY = std::fabs(l.y) - b.half.y;
  const Vec2 local = beyondX >= beyondY ? Vec2{l.x < 0 ? -1.0f : 1.0f, 0} : Vec2{0, l.y < 0 ? -1.0f : 1.0f};
  return b.ToWorldDirection(local);
}

}  // namespace engine::shapes
