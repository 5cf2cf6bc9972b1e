// The pad's shoulder buttons step through a screen's tabs: -1 for the left one, +1 for the
// right one, 0 when neither was pressed this frame.
#pragma once

#include "engine/input/Input.h"

inline int ShoulderTabStep(const engine::Input& in) {
  if (in.PadPressed(engine::PadButton::LeftShoulder)) return -1;
  if (in.PadPressed(engine::PadButton::RightShoulder)) return 1;
  return 0;
}
