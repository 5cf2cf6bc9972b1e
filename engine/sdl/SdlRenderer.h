// The SDL_Renderer backend of engine::Renderer, for the platform code that owns the window.
// SDL's types are only forward-declared, so including this pulls in no SDL header.
//
//   SDL_Window* window = SDL_CreateWindow(...);
//   std::unique_ptr<engine::Renderer> renderer = engine::sdl::CreateWindowRenderer(window);
//
// Every texture is kept as ARGB8888 with alpha blending. Pictures load by resource path from
// engine::AssetsDir() and are cached; text goes through SDL2_ttf (see SdlText.h). On a window,
// ReadPixels reads what was drawn since the last Present (after it the back buffer is undefined).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine::sdl {

struct RendererOptions {
  bool vsync = true;            // windows only
  bool software = false;        // SDL's software renderer even on a window
  bool linearFiltering = true;  // smooth scaling; off gives nearest-pixel (offscreen default)
  // Rendered text runs kept as textures, least recently used dropped first. An id from
  // RenderText stays valid until this many other runs have been rendered since its last use.
  std::size_t textCacheEntries = 512;
};

// A renderer on the window (the window stays the caller's and must outlive the renderer).
// Null with SDL's reason in `error` on failure.
std::unique_ptr<Renderer> CreateWindowRenderer(SDL_Window* window, const RendererOptions& options = {},
                                               std::string* error = nullptr);

// The software renderer on a surface in memory (no window or video driver needed).
std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height, RendererOptions options,
                                                  std::string* error = nullptr);

// Keeps the game's drawing in a centred column at most `maxAspect` (width over height) of the
// output, with black bars beside it: a portrait game in a landscape window or on a desktop's
// fullscreen. 0 draws on the whole output. The renderer's output size, drawing, clip
// rectangles and ReadPixels are the column's from then on. SDL resets its viewport when the
// window changes size: call this again then. Does nothing on any other Renderer.
void FitView(Renderer& renderer, float maxAspect);
// Where the column sits on the whole output, in pixels.
RectI ViewRect(Renderer& renderer);

// The SDL objects behind one of these renderers (null for any other Renderer or id).
SDL_Renderer* NativeRenderer(Renderer& renderer);
SDL_Texture* NativeTexture(Renderer& renderer, TextureId id);

}  // namespace engine::sdl
