// Reading numbers from a command line: the whole argument must be the number, in range.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

namespace engine {

// A whole number from `min` to `max`; false (and `out` untouched) for anything else.
inline bool ParseIntArg(const std::string& text, long long min, long long max, long long* out) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < min || v > max) return false;
    *out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// A finite number; false (and `out` untouched) for anything else.
inline bool ParseDoubleArg(const std::string& text, double* out) {
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace engine
