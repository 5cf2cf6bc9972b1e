// A renderer with no window: SDL's software renderer drawing into a surface in memory. Used by
// headless runs, screenshots and tests; the same commands give the same bytes on every run.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

// Null (with the reason logged) when the surface cannot be made.
std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height);

}  // namespace engine
