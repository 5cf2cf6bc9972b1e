// The yardstick for the drawing benchmarks: the same draw commands as plain SDL calls, one
// SDL_RenderCopyF (SDL_RenderCopyExF when rotated or mirrored) each, with everything SDL needs
// worked out beforehand. What the engine adds per frame (culling, sorting, building the batch,
// laying out and walking the UI, the game itself) is measured against this. SDL-free
// interface, so the benchmarks include no SDL.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/render/Renderer.h"

namespace engine::sdl {

// One recorded call of a frame: a textured quad, a filled rectangle or a clip change, in the
// order the frame made them.
struct BareCommand {
  enum class Kind : unsigned char { Texture, Fill, Clip };
  Kind kind = Kind::Texture;
  DrawTexture texture;  // Kind::Texture
  RectF fill;           // Kind::Fill
  Color color;          // Kind::Fill
  RectI clip;           // Kind::Clip (w == 0: none)
};

class BareSpriteLoop {
 public:
  // `renderer` must be one of the SDL backend's; the commands are copied. Quads of textures
  // the renderer does not know are left out. The textures must outlive the loop.
  BareSpriteLoop(Renderer& renderer, const DrawTexture* cmds, std::size_t count);
  BareSpriteLoop(Renderer& renderer, const BareCommand* cmds, std::size_t count);
  ~BareSpriteLoop();
  BareSpriteLoop(const BareSpriteLoop&) = delete;
  BareSpriteLoop& operator=(const BareSpriteLoop&) = delete;

  bool ok() const;
  // The quads it draws per Draw.
  std::size_t textureCount() const;
  // Draws every command. The textures' colour modulation is left as it was found, so the
  // renderer that owns them draws on unaffected.
  void Draw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
