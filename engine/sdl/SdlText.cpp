/*
 * Finds a font file, opens it once per pixel size, and measures or renders UTF-8 text of one or
 * more lines through SDL_ttf. Measuring and rendering split the text with the same line walker and
 * use the same line spacing, so a multi-line surface is laid out in exactly the size Measure
 * gives. Without a usable font, measuring falls back to estimates, so layout still works, and
 * rendering returns null.
 */
#include "engine/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine::sdl {
namespace {

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Calls f(line) for each line of `text`, without the line break.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  // `f` runs at least once, even for empty text, and a final line break yields one more empty
  // line: "a\n" gives "a" and "". A '\r' before the break is dropped too.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// Counts the bytes that do not continue a character (those not of the form 10xxxxxx), so a
// two-byte letter counts as 1.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

// Returns the first candidate that is a regular file, or an empty string. `tried`, if given,
// receives the paths looked at, in order.
std::string FindFontFile(std::vector<std::string>* tried) {
  std::vector<std::filesystem::path> places;
  if (const char* env = std::getenv("RINGFALL_FONT"); env && *env) {
    if (IsFile(env)) {
      if (tried) tried->push_back(env);
      return env;
    }
    LogWarning(std::string("text: RINGFALL_FONT names no file (") + env + "); looking in the usual places");
    // Kept as a candidate so that it also appears in `tried`.
    places.emplace_back(env);
  }
  places.push_back(AssetsDir() / "fonts" / "wqy-microhei.ttc");
  for (const char* p : {
           "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",            // Debian, Ubuntu
           "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",            // Fedora
           "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",  // Arch
           "/usr/share/fonts/TTF/wqy-microhei.ttc",
           "/usr/local/share/fonts/wqy-microhei.ttc",
       })
    places.emplace_back(p);
  if (const char* home = std::getenv("HOME"); home && *home) {
    places.push_back(std::filesystem::path(home) / ".local/share/fonts/wqy-microhei.ttc");
    places.push_back(std::filesystem::path(home) / ".fonts/wqy-microhei.ttc");
  }
  places.emplace_back("/system/fonts/NotoSansCJK-Regular.ttc");  // Android
  for (const auto& p : places) {
    if (tried) tried->push_back(p.string());
    if (IsFile(p)) return p.string();
  }
  return {};
}

struct TextRasterizer::Impl {
  bool ttfReady = false;
  bool reportedMissing = false;
  std::map<int, TTF_Font*> fonts;  // by pixel size
  std::string scratch;             // NUL-terminated copy of a line for SDL_ttf, kept to avoid allocating

  ~Impl() {
    // Fonts must be closed before TTF_Quit, which may shut the library down.
    for (auto& [size, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();  // SDL_ttf counts its users
  }

  // A line is a slice of a longer text with no NUL at its end. The pointer holds only until the
  // next call, which overwrites `scratch`.
  const char* Terminated(std::string_view s) {
    scratch.assign(s.data(), s.size());
    return scratch.c_str();
  }

  TTF_Font* Font(const std::string& file, int pixelSize) {
    // Clamped before the lookup, so sizes 512 and 600 share one font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = fonts.find(pixelSize);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (ttfReady && !file.empty()) font = TTF_OpenFont(file.c_str(), pixelSize);
    // One report covers all sizes. With no file name, the search is run again just to list the
    // places in the message.
    if (!font && !reportedMissing) {
      reportedMissing = true;
      if (file.empty()) {
        std::vector<std::string> tried;
        FindFontFile(&tried);
        std::string msg = "text: no font file found (set RINGFALL_FONT); looked at:";
        for (const auto& t : tried) msg += " " + t;
        LogError(msg);
      } else {
        LogError("text: cannot open font " + file + ": " + TTF_GetError());
      }
    }
    fonts.emplace(pixelSize, font);  // a failure is remembered too, so it is reported once
    return font;
  }
};

TextRasterizer::TextRasterizer(std::string fontFile) : fontFile_(std::move(fontFile)), impl_(std::make_unique<Impl>()) {
  // If this fails, Font gives null for each size and the estimates take over.
  if (TTF_Init() == 0)
    impl_->ttfReady = true;
  else
    LogError(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
}

TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::Available(int pixelSize) { return impl_->Font(fontFile_, pixelSize) != nullptr; }

int TextRasterizer::LineHeight(int pixelSize) {
  if (TTF_Font* font = impl_->Font(fontFile_, pixelSize)) return TTF_FontLineSkip(font);
  // A quarter more than the size, in whole pixels: 20 gives 25.
  return pixelSize + pixelSize / 4;
}

// Width is that of the widest line; height is one line spacing per line break plus one font
// height. Without a font, three lines at size 20 are 2 * 25 + 20 = 70 high, and "abc" is 3 * 20 /
// 2 = 30 wide.
Vec2 TextRasterizer::Measure(std::string_view utf8, int pixelSize) {
  TTF_Font* font = impl_->Font(fontFile_, pixelSize);
  int widest = 0, lines = 0;
  ForEachLine(utf8, [&](std::string_view line) {
    ++lines;
    int w = 0, h = 0;
    // An empty line adds to the height but has no width to measure.
    if (line.empty()) return;
    if (font)
      TTF_SizeUTF8(font, impl_->Terminated(line), &w, &h);
    else
      w = static_cast<int>(CodePoints(line)) * pixelSize / 2;  // layout still gets a width
    widest = std::max(widest, w);
  });
  const int lineHeight = LineHeight(pixelSize);
  const int height = font ? TTF_FontHeight(font) : pixelSize;
  return {static_cast<float>(widest), static_cast<float>((lines - 1) * lineHeight + height)};
}

// The caller owns the surface. Null means no font, nothing with a width to draw, or an SDL
// failure.
SDL_Surface* TextRasterizer::Render(std::string_view utf8, int pixelSize) {
  TTF_Font* font = impl_->Font(fontFile_, pixelSize);
  if (!font) return nullptr;
  const Vec2 size = Measure(utf8, pixelSize);
  if (size.x <= 0) return nullptr;
  // White, so that a tint multiplied in at drawing time comes out as that very colour.
  const SDL_Color white{255, 255, 255, 255};
  if (utf8.find('\n') == std::string_view::npos) return TTF_RenderUTF8_Blended(font, impl_->Terminated(utf8), white);

  // Several lines: each one rendered on its own and copied (not blended) into one surface.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Fully transparent, which is what remains beside shorter lines and on empty ones.
  SDL_FillRect(out, nullptr, 0);
  const int lineHeight = TTF_FontLineSkip(font);
  int y = 0;
  ForEachLine(utf8, [&](std::string_view line) {
    if (!line.empty()) {
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, impl_->Terminated(line), white)) {
        // Blending onto the transparent surface would darken soft edges: white at alpha 128 would
        // be stored as grey 128. A plain copy keeps colour and alpha as rendered.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect at{0, y, s->w, s->h};
        SDL_BlitSurface(s, nullptr, out, &at);
        SDL_FreeSurface(s);
      }
    }
    // Advances for empty lines too, as Measure counts them.
    y += lineHeight;
  });
  return out;
}

}  // namespace engine::sdl
