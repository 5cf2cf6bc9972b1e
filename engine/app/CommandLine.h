// Reading numbers from a command line: the whole argument must be the number, in range.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// The value that follows option args[i]; `i` moves on to it. False, said on stderr, when the
// option is the last argument.
inline bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& i, std::string* out) {
  if (i + 1 >= args.size()) {
    std::fprintf(stderr, "error: %s needs a value\n", args[i].c_str());
    return false;
  }
  *out = args[++i];
  return true;
}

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
