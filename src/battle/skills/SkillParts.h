// Small pieces both halves of the skill catalogue build their looks from.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/SoundController.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"

namespace skillparts {

// Plays a skill's sound when the game has a sound player (tests may have none).
void PlaySkillSound(enSoundType sound);

// One sprite object under `parent`, drawing `frames` as a sequence (or the single picture).
engine::GameObject& MakePicture(engine::Scene& scene, engine::Handle parent, const char* name,
                                std::vector<engine::Sprite> frames, float framesPerSecond, bool loop,
                                std::int16_t orderInLayer);

}  // namespace skillparts
