// The game's font through SDL2_ttf (FreeType shaping with HarfBuzz): one face that covers
// Latin, Simplified and Traditional Chinese, opened once per pixel size. Used by the SDL
// renderer; the signatures stay SDL-free apart from a forward-declared surface.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine::sdl {

// The font file: RINGFALL_FONT when it names a file, else the first of the usual places
// (the assets' fonts/ folder, then where Linux distributions and Android keep WenQuanYi
// Micro Hei or a CJK face). No fontconfig, so a phone build finds it the same way. Empty when
// none exists; `tried` lists every place looked at.
std::string FindFontFile(std::vector<std::string>* tried = nullptr);

class TextRasterizer {
 public:
  explicit TextRasterizer(std::string fontFile = FindFontFile());
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  const std::string& fontFile() const { return fontFile_; }
  // Whether the face opens at all (false logs once, and text is measured by estimate).
  bool Available(int pixelSize = 16);

  // Lines split at "\n" ("\r\n" too): as wide as the widest line, as tall as the lines.
  Vec2 Measure(std::string_view utf8, int pixelSize);
  int LineHeight(int pixelSize);
  // White antialiased glyphs on transparent pixels (ARGB8888), exactly Measure's size. Null for
  // text with no width or when the font is missing. The caller frees it.
  SDL_Surface* Render(std::string_view utf8, int pixelSize);

 private:
  struct Impl;
  std::string fontFile_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
