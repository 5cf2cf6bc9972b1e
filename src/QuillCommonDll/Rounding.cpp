/*
 * Rounds to 0 to 15 decimals with ties going to the even neighbour: 2.5 gives 2, 3.5 gives 4.
 */
#include "QuillCommonDll/Rounding.h"

#include <cfenv>
#include <cmath>

namespace quill {

double RoundHalfEven(double value, int decimals) {
  static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  // Beyond 2^53 every double is already whole.
  if (std::fabs(value) >= 1e16) return value;
  const double scale = kPow10[decimals];
  const int saved = std::fegetround();
  // nearbyint follows the current rounding mode, so it is set for this call and restored
  // afterwards.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value * scale);
  std::fesetround(saved);
  return r / scale;
}

}  // namespace quill
