// What every arena object shares: its trigger layers, the pictures' scale, and the way to the
// engine services of the running game (through the game manager).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Renderer;
}

namespace battle {

// Trigger layers beyond the hero (6), monster (8), wall (9) and drop (10) layers of GameDatas.
inline constexpr int kSkillLayer = 11;       // projectiles
inline constexpr int kBossBulletLayer = 12;  // the big boss's bullets

// Every arena picture is drawn at 200 pixels per world unit.
inline constexpr float kArtPixelsPerUnit = 200;

// Loads an arena picture at the art's scale; an empty sprite when there is no renderer (a
// rules test) and the renderer's placeholder for a missing file.
engine::Sprite LoadArtSprite(std::string_view resourcePath);
// "<prefix>0", "<prefix>1", ... until one is missing.
std::vector<engine::Sprite> LoadArtSequence(std::string_view prefix);
bool ArtExists(std::string_view resourcePath);

// Degrees -> unit vector, and the angle of a vector in degrees.
engine::Vec2 DirectionOf(float degrees);
float AngleOf(engine::Vec2 direction);

}  // namespace battle
