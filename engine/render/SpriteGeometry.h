// Where a sprite lands: its world box (for culling and visibility) and the numbers the screen
// placement needs. Shared by SpriteRenderer::WorldBounds and the sprite system's passes, which
// run it for every sprite twice a frame, so it stays inline and branch-light.
#pragma once

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace engine::detail {

struct SpritePlacement {
  Vec2 anchor;           // world position of the pivot
  float w = 0, h = 0;    // world size, scale included
  float px = 0, py = 0;  // pivot in the drawn rectangle, from its left and its bottom, flips applied
  float rotation = 0;    // degrees, counter-clockwise (world)
  bool flipX = false, flipY = false;
  Bounds2D bounds;
};

// False when there is nothing to draw (no picture, or no area).
inline bool PlaceSprite(const SpriteRenderer& s, const Transform2D& t, SpritePlacement& out) {
  if (!s.sprite.texture) return false;
  const Vec2 size = s.DrawSize();
  out.w = size.x * std::fabs(t.scale.x);
  out.h = size.y * std::fabs(t.scale.y);
  if (!(out.w > 0) || !(out.h > 0)) return false;
  // A negative scale mirrors like a flip, so a monster can face left by its scale alone.
  out.flipX = s.flipX != (t.scale.x < 0);
  out.flipY = s.flipY != (t.scale.y < 0);
  // Mirroring about the pivot moves the pivot to the other side of the drawn rectangle.
  out.px = out.flipX ? 1 - s.pivot.x : s.pivot.x;
  out.py = out.flipY ? 1 - s.pivot.y : s.pivot.y;
  out.anchor = t.position;
  out.rotation = t.rotation;
  const float left = -out.px * out.w, bottom = -out.py * out.h;
  if (t.rotation == 0) {
    out.bounds.min = {out.anchor.x + left, out.anchor.y + bottom};
    out.bounds.max = {out.bounds.min.x + out.w, out.bounds.min.y + out.h};
    return true;
  }
  // The rotated rectangle's box: its rotated centre plus the projected half extents.
  const float r = t.rotation * (3.14159265358979f / 180.0f);
  const float c = std::cos(r), sn = std::sin(r);
  const float cx = left + out.w * 0.5f, cy = bottom + out.h * 0.5f;
  const Vec2 centre{out.anchor.x + cx * c - cy * sn, out.anchor.y + cx * sn + cy * c};
  const float ex = (std::fabs(c) * out.w + std::fabs(sn) * out.h) * 0.5f;
  const float ey = (std::fabs(sn) * out.w + std::fabs(c) * out.h) * 0.5f;
  out.bounds.min = {centre.x - ex, centre.y - ey};
  out.bounds.max = {centre.x + ex, centre.y + ey};
  return true;
}

}  // namespace engine::detail
