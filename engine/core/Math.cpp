/*
 * Turns a hex colour string into four channel bytes, writing the result only once every digit has
 * passed.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

bool Color::Parse(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  const std::size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 255 and keeps it when six digits are given: "#ff8000" becomes 255, 8 * 16 + 0
  // = 128, 0, 255.
  std::uint8_t v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < n / 2; ++i) {
    const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace engine
