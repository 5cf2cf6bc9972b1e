// engine::Image's PNG files, and picture decoding for the renderer, through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/sdl/SdlRendererInternal.h"

namespace engine {
namespace sdl {

void EnsureImageLoader() {
  static const bool started = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)started;  // PNG decoding also works without it on builds that link libpng directly
}

SDL_Surface* ToArgb(SDL_Surface* surface) {
  return surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
}

SDL_Surface* LoadPictureArgb(const std::string& path, std::string* error) {
  EnsureImageLoader();
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  // One format for every texture: the software renderer's blitters are fastest on it, and a
  // palette picture's transparent colour becomes real alpha.
  SDL_Surface* argb = ToArgb(loaded);
  SDL_FreeSurface(loaded);
  if (!argb && error) *error = SDL_GetError();
  return argb;
}

}  // namespace sdl

bool Image::SavePng(const std::string& path, std::string* error) const {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    if (error) *error = "the image is empty or its pixel buffer has the wrong size";
    return false;
  }
  sdl::EnsureImageLoader();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

bool Image::LoadPng(const std::string& path, Image& out, std::string* error) {
  sdl::EnsureImageLoader();
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.rgba[static_cast<std::size_t>(y) * s->w * 4],
                static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine
