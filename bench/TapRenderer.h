// A renderer in between for the benchmarks that weigh a game frame against SDL's bare loop
// drawing the same pictures: it writes down the frame's drawing calls for the bare loop to
// replay, and can drop the pixels to leave only the game's and the engine's own work.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/sdl/SdlRendererBareLoop.h"

namespace bench {

// Forwards everything to the renderer underneath; while `tap` is set, also writes down every
// drawing call, in order, for the bare loop to replay. While `discard` is set, the calls that
// make pixels (clear, quads, rectangles, clips, present) go nowhere: what is left of a frame
// is the game's and the engine's own work.
class TapRenderer final : public engine::Renderer {
 public:
  explicit TapRenderer(engine::Renderer& inner) : inner_(inner) {}
  std::vector<engine::sdl::BareCommand>* tap = nullptr;
  bool discard = false;

  int OutputWidth() const override { return inner_.OutputWidth(); }
  int OutputHeight() const override { return inner_.OutputHeight(); }
  engine::TextureId LoadTexture(std::string_view path) override { return inner_.LoadTexture(path); }
  bool TextureExists(std::string_view path) const override { return inner_.TextureExists(path); }
  engine::TextureId CreateTexture(const engine::Image& image) override { return inner_.CreateTexture(image); }
  void UpdateTexture(engine::TextureId id, const engine::Image& image) override { inner_.UpdateTexture(id, image); }
  void DestroyTexture(engine::TextureId id) override { inner_.DestroyTexture(id); }
  engine::Vec2 TextureSize(engine::TextureId id) const override { return inner_.TextureSize(id); }
  void Clear(engine::Color color) override {
    if (!discard) inner_.Clear(color);
  }
  void Draw(const engine::DrawTexture& cmd) override {
    if (tap) Record(cmd);
    if (!discard) inner_.Draw(cmd);
  }
  void DrawBatch(const engine::DrawTexture* cmds, std::size_t count) override {
    if (tap)
      for (std::size_t i = 0; i < count; ++i) Record(cmds[i]);
    if (!discard) inner_.DrawBatch(cmds, count);
  }
  void FillRect(const engine::RectF& rect, engine::Color color) override {
    if (tap) {
      engine::sdl::BareCommand& c = tap->emplace_back();
      c.kind = engine::sdl::BareCommand::Kind::Fill;
      c.fill = rect;
      c.color = color;
    }
    if (!discard) inner_.FillRect(rect, color);
  }
  void SetClip(const engine::RectI& rect) override {
    if (tap) {
      engine::sdl::BareCommand& c = tap->emplace_back();
      c.kind = engine::sdl::BareCommand::Kind::Clip;
      c.clip = rect;
    }
    if (!discard) inner_.SetClip(rect);
  }
  void Present() override {
    if (!discard) inner_.Present();
  }
  bool ReadPixels(engine::Image& out) override { return inner_.ReadPixels(out); }
  engine::TextureId RenderText(std::string_view utf8, int px, engine::Vec2* size) override {
    return inner_.RenderText(utf8, px, size);
  }
  engine::Vec2 MeasureText(std::string_view utf8, int px) override { return inner_.MeasureText(utf8, px); }
  int LineHeight(int px) override { return inner_.LineHeight(px); }

 private:
  void Record(const engine::DrawTexture& cmd) {
    engine::sdl::BareCommand& c = tap->emplace_back();
    c.kind = engine::sdl::BareCommand::Kind::Texture;
    c.texture = cmd;
  }
  engine::Renderer& inner_;
};

}  // namespace bench
