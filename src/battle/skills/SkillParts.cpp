/*
 * Plays skill sounds and builds the sprite objects skills are drawn with, either one still picture
 * or an animated sequence.
 */
#include "battle/skills/SkillParts.h"

#include <utility>

namespace skillparts {

void PlaySkillSound(enSoundType sound) {
  if (SoundController* player = SoundController::Instance()) player->PlaySound(sound);
}

engine::GameObject& MakePicture(engine::Scene& scene, engine::Handle parent, const char* name,
                                std::vector<engine::Sprite> frames, float framesPerSecond, bool loop,
                                std::int16_t orderInLayer) {
  engine::GameObject& go = scene.Create(name, parent);
  auto& sr = go.AddComponent<engine::SpriteRenderer>();
  sr.orderInLayer = orderInLayer;
  // A single frame, or a rate of 0 or less, gives a still of the first frame with no animator, so
  // callers looking for one must allow null.
  if (frames.size() == 1 || framesPerSecond <= 0) {
    if (!frames.empty()) sr.sprite = frames.front();
  } else {
    auto& animator = go.AddComponent<engine::SpriteAnimator>();
    animator.framesPerSecond = framesPerSecond;
    animator.loop = loop;
    animator.SetFrames(std::move(frames));
  }
  return go;
}

}  // namespace skillparts
