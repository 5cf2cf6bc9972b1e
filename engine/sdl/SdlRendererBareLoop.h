// The yardstick for the sprite benchmark: the same draw commands as plain SDL calls, one
// SDL_RenderCopyF (SDL_RenderCopyExF when rotated or mirrored) each, with everything SDL needs
// worked out beforehand. What the sprite system adds per frame (culling, sorting, building the
// batch) is measured against this. SDL-free interface, so the benchmark includes no SDL.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/render/Renderer.h"

namespace engine::sdl {

class BareSpriteLoop {
 public:
  // `renderer` must be one of the SDL backend's; the commands are copied.
  BareSpriteLoop(Renderer& renderer, const DrawTexture* cmds, std::size_t count);
  ~BareSpriteLoop();
  BareSpriteLoop(const BareSpriteLoop&) = delete;
  BareSpriteLoop& operator=(const BareSpriteLoop&) = delete;

  bool ok() const;
  void Draw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
