// What the game draws with. Two implementations: the SDL_Renderer backend in engine/sdl/
// (a window, or an offscreen software surface for headless runs and screenshots). Game and
// UI code see only this interface, never SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextureId {
  std::uint32_t value = 0;  // 0: none
  explicit operator bool() const { return value != 0; }
  bool operator==(const TextureId&) const = default;
};

// RGBA pixels, 8 bits a channel, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool SavePng(const std::string& path, std::string* error = nullptr) const;
  static bool LoadPng(const std::string& path, Image& out, std::string* error = nullptr);
};

struct DrawTexture {
  TextureId texture;
  RectF source;           // in texture pixels; w == 0 means the whole texture
  RectF dest;             // in output pixels
  float angle = 0;        // degrees, clockwise on screen, about `pivot`
  Vec2 pivot{0.5f, 0.5f};  // in units of dest's size
  Color tint = Color::White();
  bool flipX = false, flipY = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Output size in pixels (the window's drawable size, or the offscreen surface's).
  virtual int OutputWidth() const = 0;
  virtual int OutputHeight() const = 0;

  // A picture from the assets folder by resource path without extension ("SkillImages/3"),
  // cached. A missing or unreadable picture logs one clear error naming the path and yields a
  // visible placeholder (magenta and black checks) instead of failing.
  virtual TextureId LoadTexture(std::string_view resourcePath) = 0;
  // Whether the picture exists, without logging (for code that probes "until one is missing").
  // The disk may be asked only once per path: pictures do not come and go while the game runs.
  virtual bool TextureExists(std::string_view resourcePath) const = 0;
  virtual TextureId CreateTexture(const Image& image) = 0;
  virtual void UpdateTexture(TextureId id, const Image& image) = 0;
  virtual void DestroyTexture(TextureId id) = 0;
  virtual Vec2 TextureSize(TextureId id) const = 0;

  virtual void Clear(Color color) = 0;
  virtual void Draw(const DrawTexture& cmd) = 0;
  // Many textured quads at once (sprites); the same result as calling Draw for each.
  virtual void DrawBatch(const DrawTexture* cmds, std::size_t count) = 0;
  virtual void FillRect(const RectF& rect, Color color) = 0;
  // Clips later drawing to `rect` (output pixels); an empty rect (w == 0) clears the clip.
  virtual void SetClip(const RectI& rect) = 0;
  virtual void Present() = 0;
  // The current output as pixels (screenshots, tests).
  virtual bool ReadPixels(Image& out) = 0;

  // [SECTION] Text
  // A run of UTF-8 text in the game's font (Latin, Simplified and Traditional Chinese in one
  // face) at `pixelSize`, white, as a texture the caller tints; cached by (text, size).
  virtual TextureId RenderText(std::string_view utf8, int pixelSize, Vec2* size) = 0;
  // The width and height of a run without making a texture.
  virtual Vec2 MeasureText(std::string_view utf8, int pixelSize) = 0;
  virtual int LineHeight(int pixelSize) = 0;
};

}  // namespace engine
