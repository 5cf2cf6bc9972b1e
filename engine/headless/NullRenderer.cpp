/*
 * Stands in for a drawing renderer by keeping only sizes: each texture is a slot holding a width,
 * a height and an alive flag, never pixels. Picture lookups go through PictureSize, which reads
 * the PNG header once per path and remembers the answer in probed_. LoadTexture and RenderText
 * turn a size into a slot through Add and remember the id in loaded_, so the same request gives
 * the same id. Text sizes come from a fixed width table applied to decoded UTF-8.
 */
#include "engine/headless/NullRenderer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {
namespace {

// A negative x is the "no such picture" mark that LoadTexture and TextureExists test for;
// ReadPngSize rejects zero sizes, so no real picture collides with it.
constexpr Vec2 kMissing{-1, -1};
// The size the SDL renderer gives its placeholder for a missing picture.
constexpr Vec2 kPlaceholder{64, 64};

// Appends ".png" unless the name already ends in it: "ui/box" and "ui/box.png" lead to the same
// file. The length test comes first because size() - 4 would wrap around for shorter names.
std::string PicturePath(std::string_view resourcePath) {
  std::string relative(resourcePath);
  if (relative.size() < 4 || relative.compare(relative.size() - 4, 4, ".png") != 0) relative += ".png";
  return (AssetsDir() / relative).string();
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Decodes one UTF-8 code point starting at s[i] and moves i past it; a broken byte counts as one.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  // The lead byte tells how many continuation bytes follow. For example E5 90 8D keeps 5 from the
  // lead, then adds 0x10 and 0x0D six bits at a time, giving 0x540D.
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  std::uint32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
  // Stops at the end of the text or at a byte that is no continuation, so a cut-off sequence
  // leaves the next character to be decoded by itself.
  while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

// Advance widths of the game font, in units of the pixel size: ideographs and full-width forms
// are square, narrow Latin letters and punctuation thinner than the rest.
float AdvanceOf(std::uint32_t cp) {
  if (cp >= 0x2E80) return 1.0f;
  if (cp == ' ' || cp == 'i' || cp == 'l' || cp == 'j' || cp == '.' || cp == ',' || cp == ':' || cp == ';' ||
      cp == '!' || cp == '\'' || cp == '|' || cp == 'I')
    return 0.28f;
  if (cp == 'm' || cp == 'w' || cp == 'M' || cp == 'W') return 0.85f;
  if (cp >= 'A' && cp <= 'Z') return 0.65f;
  return 0.55f;
}

}  // namespace

bool NullRenderer::ReadPngSize(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, the type "IHDR" at offset
  // 12, then width at 16 and height at 20, both big-endian.
  unsigned char header[24];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i)
    if (header[i] != kSignature[i]) return false;
  if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
  const std::uint32_t w = BigEndian32(header + 16), h = BigEndian32(header + 20);
  // Sides from 1 to 65536 are accepted, so the casts to int below cannot overflow. The outputs are
  // written only on success.
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
  return true;
}

Vec2 NullRenderer::PictureSize(std::string_view resourcePath) const {
  if (auto it = probed_.find(resourcePath); it != probed_.end()) return it->second;
  int w = 0, h = 0;
  const Vec2 size = ReadPngSize(PicturePath(resourcePath), &w, &h) ? Vec2{float(w), float(h)} : kMissing;
  // Misses are cached as well, so a file that appears later in the run is not noticed.
  probed_.emplace(std::string(resourcePath), size);
  return size;
}

TextureId NullRenderer::Add(Vec2 size) {
  textures_.push_back({size, true});
  // The id is the slot's index plus one, which leaves 0 to mean no texture. Slots are never
  // erased, so an id is not handed out twice.
  return TextureId{static_cast<std::uint32_t>(textures_.size())};
}

TextureId NullRenderer::LoadTexture(std::string_view resourcePath) {
  if (auto it = loaded_.find(resourcePath); it != loaded_.end()) return it->second;
  Vec2 size = PictureSize(resourcePath);
  if (size.x < 0) {
    // Like the drawing renderer: one clear error, then a placeholder of its size.
    LogError("missing picture \"" + std::string(resourcePath) + "\" (" + PicturePath(resourcePath) + ")");
    size = kPlaceholder;
  }
  const TextureId id = Add(size);
  // The placeholder's id is cached too, so a missing picture is logged once per path. probed_
  // still holds kMissing, and TextureExists goes on answering false.
  loaded_.emplace(std::string(resourcePath), id);
  return id;
}

bool NullRenderer::TextureExists(std::string_view resourcePath) const { return PictureSize(resourcePath).x >= 0; }

TextureId NullRenderer::CreateTexture(const Image& image) {
  return Add({static_cast<float>(image.width), static_cast<float>(image.height)});
}

void NullRenderer::UpdateTexture(TextureId id, const Image& image) {
  if (id.value == 0 || id.value > textures_.size()) return;
  textures_[id.value - 1].size = {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void NullRenderer::DestroyTexture(TextureId id) {
  if (id.value == 0 || id.value > textures_.size()) return;
  textures_[id.value - 1].alive = false;
}

Vec2 NullRenderer::TextureSize(TextureId id) const {
  if (id.value == 0 || id.value > textures_.size() || !textures_[id.value - 1].alive) return {};
  return textures_[id.value - 1].size;
}

Vec2 NullRenderer::MeasureText(std::string_view utf8, int pixelSize) {
  float widest = 0, line = 0;
  int lines = 0;
  bool any = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = NextCodePoint(utf8, i);
    any = true;
    if (cp == '\r') continue;
    if (cp == '\n') {
      // A line's width counts only once the line ends; the last one, which has no newline after
      // it, is added after the loop.
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    line += AdvanceOf(cp) * static_cast<float>(pixelSize);
  }
  if (!any) return {0, static_cast<float>(pixelSize)};
  widest = std::max(widest, line);
  ++lines;
  // Lines are LineHeight apart and the last adds just pixelSize. At size 20, "Wi" is 0.85 x 20 +
  // 0.28 x 20 = 22.6 wide and 20 high; "a\nb" is 25 + 20 = 45 high.
  return {widest, static_cast<float>((lines - 1) * LineHeight(pixelSize) + pixelSize)};
}

TextureId NullRenderer::RenderText(std::string_view utf8, int pixelSize, Vec2* size) {
  const Vec2 measured = MeasureText(utf8, pixelSize);
  if (size) *size = measured;
  // Text without width, such as an empty string, gets a default id and no slot, though size has
  // already been filled in.
  if (measured.x <= 0) return {};
  std::string key = "text:" + std::to_string(pixelSize) + ":" + std::string(utf8);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  const TextureId id = Add(measured);
  loaded_.emplace(std::move(key), id);
  return id;
}

}  // namespace engine
