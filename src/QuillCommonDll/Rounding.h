// Half-to-even rounding to a number of decimals, as every rounding rule of the game does it:
// scale, round to the nearest even whole number, scale back. Shared by the game and the server.
#pragma once

namespace quill {

double RoundHalfEven(double value, int decimals = 0);

}  // namespace quill
