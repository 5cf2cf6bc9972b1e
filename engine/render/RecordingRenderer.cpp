/*
 * Stands in for a real renderer by handing out texture ids backed only by a size and a path. An id
 * is a one-based position in textures_, shared by loaded, created and text textures, while loaded_
 * maps paths and text keys to ids so that repeated requests get the same one.
 */
#include "engine/render/RecordingRenderer.h"

#include <algorithm>

namespace engine {

std::string RecordingRenderer::PathOf(TextureId id) const {
  if (id.value == 0 || id.value > textures_.size()) return {};
  return textures_[id.value - 1].path;
}

TextureId RecordingRenderer::LoadTexture(std::string_view resourcePath) {
  if (auto it = loaded_.find(resourcePath); it != loaded_.end()) return it->second;
  auto known = pictures_.find(resourcePath);
  // The entry is pushed before the id is taken from the new count, so the first texture gets id 1
  // and 0 stays free to mean none.
  textures_.push_back({known != pictures_.end() ? known->second : Vec2{64, 64}, std::string(resourcePath)});
  const TextureId id{static_cast<std::uint32_t>(textures_.size())};
  loaded_.emplace(std::string(resourcePath), id);
  return id;
}

bool RecordingRenderer::TextureExists(std::string_view resourcePath) const {
  return pictures_.find(resourcePath) != pictures_.end();
}

TextureId RecordingRenderer::CreateTexture(const Image& image) {
  textures_.push_back({Vec2{static_cast<float>(image.width), static_cast<float>(image.height)}, {}});
  return TextureId{static_cast<std::uint32_t>(textures_.size())};
}

void RecordingRenderer::UpdateTexture(TextureId id, const Image& image) {
  if (id.value == 0 || id.value > textures_.size()) return;
  textures_[id.value - 1].size = {static_cast<float>(image.width), static_cast<float>(image.height)};
}

void RecordingRenderer::DestroyTexture(TextureId id) {
  if (id.value == 0 || id.value > textures_.size()) return;
  // Only flags the entry, since erasing it would shift every later id onto another texture.
  // TextureSize then reports zero, while PathOf still answers.
  textures_[id.value - 1].alive = false;
}

Vec2 RecordingRenderer::TextureSize(TextureId id) const {
  if (id.value == 0 || id.value > textures_.size() || !textures_[id.value - 1].alive) return {};
  return textures_[id.value - 1].size;
}

Vec2 RecordingRenderer::MeasureText(std::string_view utf8, int pixelSize) {
  std::size_t characters = 0;
  // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a three-byte Chinese
  // character counts once. Three characters at size 20 measure 30 by 25.
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;  // count code points
  return {static_cast<float>(characters) * pixelSize * 0.5f, static_cast<float>(LineHeight(pixelSize))};
}

TextureId RecordingRenderer::RenderText(std::string_view utf8, int pixelSize, Vec2* size) {
  const Vec2 measured = MeasureText(utf8, pixelSize);
  if (size) *size = measured;
  // Empty text gets the null id and no entry, but its size has already been reported.
  if (measured.x <= 0) return {};
  // Cached like the real one, so UI code that renders its texts every frame stays small here.
  std::string key = "text:" + std::to_string(pixelSize) + ":" + std::string(utf8);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  textures_.push_back({measured, key});
  const TextureId id{static_cast<std::uint32_t>(textures_.size())};
  loaded_.emplace(std::move(key), id);
  return id;
}

}  // namespace engine
