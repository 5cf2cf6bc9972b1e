// Small value types shared by every engine module.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact comparison of both floats, without tolerance; results of different calculations may
  // differ by rounding.
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared: (3, 4) gives 25, so compare it with a
  // squared limit.
  float LengthSquared() const { return x * x + y * y; }
  Vec2 Normalized() const {
    const float l = Length();
    // A vector too short to divide by gives (0, 0), so the result does not always have length 1.
    return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{0, 0};
  }
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: the top-left corner in screen space (y down)
  // Left and top edges are inside, right and bottom are not: with x = 0 and w = 10, 0 is in and 10
  // is out. Rectangles that share an edge do not both claim a point on it.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const RectF&) const = default;
};

struct RectI {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const RectI&) const = default;
};

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {255, 255, 255, 255}; }
  static constexpr Color Black() { return {0, 0, 0, 255}; }
  // "#rrggbb" or "#rrggbbaa"; false for anything else.
  static bool Parse(const char* text, Color& out);
};

}  // namespace engine
