// The game's pop-open for a window: it grows from nothing to full size, faster as the shared
// easing curve rises, on real time so a window opened over a paused battle still opens.
#pragma once

#include "engine/core/Task.h"

namespace engine {
class GameObject;
struct Time;
}  // namespace engine

// Grows `box` by `speed` x frame time x curve(time since it began) a frame until it reaches
// full size. Start it with the box's screen as owner, so it ends with the screen.
engine::Task PopOpenIe(const engine::Time& time, engine::GameObject& box, float speed);
