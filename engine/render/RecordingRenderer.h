// A Renderer that draws nothing and remembers what it was asked to draw: for tests of code
// that submits sprites or UI (order, placement, culling) without SDL or pixels. Texture sizes
// are those of the images it was given; pictures loaded by path are 64 x 64 unless told
// otherwise; text is measured as if every character were half as wide as it is tall.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class RecordingRenderer final : public Renderer {
 public:
  RecordingRenderer(int width = 1080, int height = 1920) : width_(width), height_(height) {}

  // Every command drawn since the last Clear, in order (Draw and DrawBatch alike).
  std::vector<DrawTexture> drawn;
  std::vector<std::pair<RectF, Color>> filled;
  int clears = 0, batches = 0, presents = 0;

  void SetOutputSize(int width, int height) { width_ = width, height_ = height; }
  // Pictures that "exist", with their size; any other path is missing.
  void AddPicture(const std::string& path, Vec2 size) { pictures_[path] = size; }
  // The path a texture was loaded from ("" for created ones and unknown ids).
  std::string PathOf(TextureId id) const;

  int OutputWidth() const override { return width_; }
  int OutputHeight() const override { return height_; }
  TextureId LoadTexture(std::string_view resourcePath) override;
  bool TextureExists(std::string_view resourcePath) const override;
  TextureId CreateTexture(const Image& image) override;
  void UpdateTexture(TextureId id, const Image& image) override;
  void DestroyTexture(TextureId id) override;
  Vec2 TextureSize(TextureId id) const override;

  void Clear(Color) override {
    ++clears;
    drawn.clear();
    filled.clear();
  }
  void Draw(const DrawTexture& cmd) override { drawn.push_back(cmd); }
  void DrawBatch(const DrawTexture* cmds, std::size_t count) override {
    ++batches;
    drawn.insert(drawn.end(), cmds, cmds + count);
  }
  void FillRect(const RectF& rect, Color color) override { filled.emplace_back(rect, color); }
  void SetClip(const RectI& rect) override { clip = rect; }
  void Present() override { ++presents; }
  bool ReadPixels(Image&) override { return false; }

  TextureId RenderText(std::string_view utf8, int pixelSize, Vec2* size) override;
  Vec2 MeasureText(std::string_view utf8, int pixelSize) override;
  int LineHeight(int pixelSize) override { return pixelSize + pixelSize / 4; }

  RectI clip;

 private:
  struct Texture {
    Vec2 size;
    std::string path;
    bool alive = true;
  };
  int width_, height_;
  std::map<std::string, Vec2, std::less<>> pictures_;
  std::map<std::string, TextureId, std::less<>> loaded_;
  std::vector<Texture> textures_;
};

}  // namespace engine
