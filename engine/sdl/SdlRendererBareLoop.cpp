#include "engine/sdl/SdlRendererBareLoop.h"

#include <SDL.h>

#include <vector>

#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

struct BareSpriteLoop::Impl {
  struct Copy {
    SDL_Texture* texture;
    SDL_FRect dest;
    double angle;
    SDL_FPoint centre;
    SDL_RendererFlip flip;
    bool plain;
  };
  SDL_Renderer* renderer = nullptr;
  std::vector<Copy> copies;
};

BareSpriteLoop::BareSpriteLoop(Renderer& renderer, const DrawTexture* cmds, std::size_t count)
    : impl_(std::make_unique<Impl>()) {
  impl_->renderer = NativeRenderer(renderer);
  impl_->copies.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const DrawTexture& c = cmds[i];
    Impl::Copy copy{};
    copy.texture = NativeTexture(renderer, c.texture);
    if (!copy.texture) continue;
    copy.dest = {c.dest.x, c.dest.y, c.dest.w, c.dest.h};
    copy.angle = c.angle;
    copy.centre = {c.pivot.x * c.dest.w, c.pivot.y * c.dest.h};
    copy.flip = static_cast<SDL_RendererFlip>((c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0));
    copy.plain = c.angle == 0 && !c.flipX && !c.flipY;
    impl_->copies.push_back(copy);
  }
}

BareSpriteLoop::~BareSpriteLoop() = default;

bool BareSpriteLoop::ok() const { return impl_->renderer != nullptr; }

void BareSpriteLoop::Draw() {
  SDL_Renderer* r = impl_->renderer;
  for (const Impl::Copy& c : impl_->copies) {
    if (c.plain)
      SDL_RenderCopyF(r, c.texture, nullptr, &c.dest);
    else
      SDL_RenderCopyExF(r, c.texture, nullptr, &c.dest, c.angle, &c.centre, c.flip);
  }
}

}  // namespace engine::sdl
