// Picture helpers shared by the renderer and engine::Image (SdlImage.cpp). Internal to the SDL
// backend.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine::sdl {

// Starts SDL2_image's PNG support once per process.
void EnsureImageLoader();
// Decodes a picture file into an ARGB8888 surface (the caller frees it); null with the reason.
SDL_Surface* LoadPictureArgb(const std::string& path, std::string* error);
// `surface` converted to ARGB8888 (a new surface; the input is left alone); null on failure.
SDL_Surface* ToArgb(SDL_Surface* surface);

}  // namespace engine::sdl
