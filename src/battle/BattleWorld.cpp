#include "battle/BattleWorld.h"

#include <cmath>
#include <string>

#include "battle/GameManager.h"
#include "engine/render/Renderer.h"

namespace battle {

namespace {
engine::Renderer* ArtRenderer() {
  GameManager* gm = GameManager::gameManagerInsta;
  return gm ? gm->renderer : nullptr;
}
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}  // namespace

engine::Sprite LoadArtSprite(std::string_view resourcePath) {
  engine::Renderer* r = ArtRenderer();
  if (!r) return {};
  return engine::Sprite::Load(*r, resourcePath, kArtPixelsPerUnit);
}

std::vector<engine::Sprite> LoadArtSequence(std::string_view prefix) {
  std::vector<engine::Sprite> out;
  engine::Renderer* r = ArtRenderer();
  if (!r) return out;
  std::string path(prefix);
  const std::size_t base = path.size();
  for (int k = 0;; ++k) {
    path.resize(base);
    path += std::to_string(k);
    if (!r->TextureExists(path)) break;
    out.push_back(engine::Sprite::Load(*r, path, kArtPixelsPerUnit));
  }
  return out;
}

bool ArtExists(std::string_view resourcePath) {
  engine::Renderer* r = ArtRenderer();
  return r && r->TextureExists(resourcePath);
}

engine::Vec2 DirectionOf(float degrees) {
  const float a = degrees * kDegreesToRadians;
  return {std::cos(a), std::sin(a)};
}

float AngleOf(engine::Vec2 direction) { return std::atan2(direction.y, direction.x) / kDegreesToRadians; }

}  // namespace battle
