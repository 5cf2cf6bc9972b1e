// A renderer for headless runs that draw nothing: no pixels, no SDL, yet every picture has its
// real size (read from the PNG header in the assets folder) and missing pictures are missing,
// and text is measured close to the game font. Game code that sizes colliders from pictures,
// probes animation frames "until one is missing" or lays out text therefore behaves exactly as
// in a run that draws.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width = 1080, int height = 1920) : width_(width), height_(height) {}

  // The size in pixels of the PNG at `path`, read from its header; false when the file is
  // missing or is not a PNG.
  static bool ReadPngSize(const std::string& path, int* width, int* height);

  int OutputWidth() const override { return width_; }
  int OutputHeight() const override { return height_; }
  TextureId LoadTexture(std::string_view resourcePath) override;
  bool TextureExists(std::string_view resourcePath) const override;
  TextureId CreateTexture(const Image& image) override;
  void UpdateTexture(TextureId id, const Image& image) override;
  void DestroyTexture(TextureId id) override;
  Vec2 TextureSize(TextureId id) const override;

  void Clear(Color) override {}
  void Draw(const DrawTexture&) override {}
  void DrawBatch(const DrawTexture*, std::size_t) override {}
  void FillRect(const RectF&, Color) override {}
  void SetClip(const RectI&) override {}
  void Present() override {}
  bool ReadPixels(Image&) override { return false; }

  TextureId RenderText(std::string_view utf8, int pixelSize, Vec2* size) override;
  Vec2 MeasureText(std::string_view utf8, int pixelSize) override;
  int LineHeight(int pixelSize) override { return pixelSize + pixelSize / 4; }

 private:
  struct Texture {
    Vec2 size;
    bool alive = true;
  };
  // The picture's size, or nullopt-like {-1,-1} when it does not exist; cached by path.
  Vec2 PictureSize(std::string_view resourcePath) const;
  TextureId Add(Vec2 size);

  int width_, height_;
  mutable std::map<std::string, Vec2, std::less<>> probed_;
  std::map<std::string, TextureId, std::less<>> loaded_;
  std::vector<Texture> textures_;
};

}  // namespace engine
