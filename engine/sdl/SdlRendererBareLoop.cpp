/*
 * Works out a list of draw commands once, at construction, and replays it as bare SDL calls.
 * Impl::Add turns a command into a Copy holding a native texture, integer source, pivot in pixels
 * and flags, so Draw does no lookups or rounding. While adding, it simulates how the copies change
 * each texture's modulation, which tells Draw when a change is needed and what to put back at the
 * end.
 */
#include "engine/sdl/SdlRendererBareLoop.h"

#include <SDL.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

struct BareSpriteLoop::Impl {
  struct Mod {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Mod&) const = default;
  };
  struct Copy {
    BareCommand::Kind kind;
    SDL_Texture* texture;
    SDL_Rect source;
    bool hasSource;
    SDL_FRect dest;
    double angle;
    SDL_FPoint centre;
    SDL_RendererFlip flip;
    bool plain;
    bool setMod;  // the texture's modulation changes before this copy
    Mod mod;
    SDL_Rect clip;  // Kind::Clip; w == 0: none
  };
  SDL_Renderer* renderer = nullptr;
  std::vector<Copy> copies;
  std::size_t textures = 0;
  // Modulation as found, and as the copies leave it: restored after the last copy.
  std::unordered_map<SDL_Texture*, Mod> found, current;

  void Add(Renderer& owner, const BareCommand& c) {
    Copy copy{};
    copy.kind = c.kind;
    if (c.kind == BareCommand::Kind::Fill) {
      copy.dest = {c.fill.x, c.fill.y, c.fill.w, c.fill.h};
      // A fill has no texture, so `mod` carries its draw colour.
      copy.mod = {c.color.r, c.color.g, c.color.b, c.color.a};
      copies.push_back(copy);
      return;
    }
    if (c.kind == BareCommand::Kind::Clip) {
      // A clip with no area is stored with width 0, which Draw turns into "no clipping": 50 by 0
      // becomes width 0.
      copy.clip = {c.clip.x, c.clip.y, c.clip.w > 0 && c.clip.h > 0 ? c.clip.w : 0, c.clip.h};
      copies.push_back(copy);
      return;
    }
    const DrawTexture& d = c.texture;
    copy.texture = NativeTexture(owner, d.texture);
    // Skipped before it is stored or counted, so `textures` matches the quads really drawn.
    if (!copy.texture) return;
    if (d.source.w > 0 && d.source.h > 0) {
      copy.hasSource = true;
      copy.source = {static_cast<int>(std::lround(d.source.x)), static_cast<int>(std::lround(d.source.y)),
                     static_cast<int>(std::lround(d.source.w)), static_cast<int>(std::lround(d.source.h))};
    }
    copy.dest = {d.dest.x, d.dest.y, d.dest.w, d.dest.h};
    copy.angle = d.angle;
    // The pivot is a fraction of the destination, while SDL wants pixels from its corner: 0.5, 0.5
    // on a 40 by 20 quad gives 20, 10.
    copy.centre = {d.pivot.x * d.dest.w, d.pivot.y * d.dest.h};
    copy.flip = static_cast<SDL_RendererFlip>((d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0));
    copy.plain = d.angle == 0 && !d.flipX && !d.flipY;
    copy.mod = {d.tint.r, d.tint.g, d.tint.b, d.tint.a};
    // The first quad of a texture reads its modulation from SDL; later ones compare with what the
    // previous quad leaves. Found white, then tinted red, red, white, the flags are true, false,
    // true. They hold for repeated Draws only if the texture has its found modulation when Draw
    // starts.
    auto [at, first] = current.try_emplace(copy.texture);
    if (first) {
      Mod m;
      SDL_GetTextureColorMod(copy.texture, &m.r, &m.g, &m.b);
      SDL_GetTextureAlphaMod(copy.texture, &m.a);
      at->second = found[copy.texture] = m;
    }
    copy.setMod = !(at->second == copy.mod);
    at->second = copy.mod;
    copies.push_back(copy);
    ++textures;
  }
};

BareSpriteLoop::BareSpriteLoop(Renderer& renderer, const DrawTexture* cmds, std::size_t count)
    : impl_(std::make_unique<Impl>()) {
  impl_->renderer = NativeRenderer(renderer);
  impl_->copies.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    BareCommand c;
    c.texture = cmds[i];
    impl_->Add(renderer, c);
  }
}

BareSpriteLoop::BareSpriteLoop(Renderer& renderer, const BareCommand* cmds, std::size_t count)
    : impl_(std::make_unique<Impl>()) {
  impl_->renderer = NativeRenderer(renderer);
  impl_->copies.reserve(count);
  for (std::size_t i = 0; i < count; ++i) impl_->Add(renderer, cmds[i]);
}

BareSpriteLoop::~BareSpriteLoop() = default;

bool BareSpriteLoop::ok() const { return impl_->renderer != nullptr; }
std::size_t BareSpriteLoop::textureCount() const { return impl_->textures; }

// Replays the copies in order. Only modulation is put back: the clip rectangle and draw colour
// stay as the last command left them.
void BareSpriteLoop::Draw() {
  SDL_Renderer* r = impl_->renderer;
  for (const Impl::Copy& c : impl_->copies) {
    switch (c.kind) {
      case BareCommand::Kind::Texture:
        if (c.setMod) {
          SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
          SDL_SetTextureAlphaMod(c.texture, c.mod.a);
        }
        if (c.plain)
          SDL_RenderCopyF(r, c.texture, c.hasSource ? &c.source : nullptr, &c.dest);
        else
          SDL_RenderCopyExF(r, c.texture, c.hasSource ? &c.source : nullptr, &c.dest, c.angle, &c.centre, c.flip);
        break;
      case BareCommand::Kind::Fill:
        SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
        SDL_RenderFillRectF(r, &c.dest);
        break;
      case BareCommand::Kind::Clip:
        SDL_RenderSetClipRect(r, c.clip.w > 0 ? &c.clip : nullptr);
        break;
    }
  }
  // The owner keeps its own record of each texture's modulation: leave them as found.
  for (const auto& [texture, mod] : impl_->found) {
    // `current` holds the state after the last copy, so a texture that already ended as it was
    // found needs no calls.
    if (impl_->current[texture] == mod) continue;
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
  }
}

}  // namespace engine::sdl
