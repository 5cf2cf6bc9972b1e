// The arena with a sound player for the skill catalogue's tests: skills owned with the numbers
// a test gives, monsters that stand still and cannot die, and helpers to find a skill's
// projectiles and what they played.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "ArenaWorld.h"
#include "battle/PreMonsterItem.h"
#include "battle/PreSkillBaseItem.h"
#include "battle/SkillBase.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/audio/SilentAudio.h"

namespace skillcatalogue {

using engine::Vec2;

// Made before the arena and gone after it, so the sound player never outlives its audio.
struct SilentSpeakers {
  engine::SilentAudio audio{false};
};

// A skill's numbers for one test; the kinds of movement and hit stay the shipped ones.
struct Numbers {
  int launchCount = 1;
  int maxAttackCount = 0;
  float moveSpeed = 5;
  float attackRadius = 1;
  float attackLengthOfTime = 0;
  float dotAttackSpace = 0.5f;
};

class SkillCatalogueWorld : public SilentSpeakers, public arenatest::ArenaWorld {
 protected:
  SkillCatalogueWorld() {
    engine.scene().Create("Sound").AddComponent<SoundController>(audio);
    StartLevel(0);
  }
  ~SkillCatalogueWorld() override {
    for (auto& entry : state().playerSkills) entry.second.StopSkill();
  }

  // Skill `id` owned at level 1 with `n`; an attack of 10 and no bonus, so every hit takes 10.
  SkillBase& Own(int id, const Numbers& n) {
    SkillLevelData& row = GameDatas::gameSkillDatas.at(id).skillLevelDatas.at(1);
    row.skillAttack(10);
    row.launchCount(n.launchCount);
    row.skillSpace(0);
    row.maxAttackCount(n.maxAttackCount);
    row.moveSpeed = n.moveSpeed;
    row.attackRadius(n.attackRadius);
    row.attackLengthOfTime(n.attackLengthOfTime);
    row.dotAttackSpace(n.dotAttackSpace);
    state().skillBonus[id] = 1;
    state().gemAdditionalDamageRate = 0;
    return state().playerSkills.emplace(id, SkillBase(id)).first->second;
  }

  // A monster that stands still (no screen runs the chase) and, unless told, cannot die from
  // the test's hits.
  PreMonsterItem& Monster(Vec2 at, enMonsterType type = enMonsterType::SmallMonster, std::int64_t hp = kTough) {
    PreMonsterItem& m = PutMonster(type, at);
    m.monsterHp = hp;
    return m;
  }
  static std::int64_t Taken(const PreMonsterItem& m) { return kTough - m.monsterHp; }
  static bool Stunned(const PreMonsterItem& m) { return m.decelerateRate == 1; }

  template <typename T = PreSkillBaseItem>
  T* Item(const SkillBase& skill, std::size_t index = 0) {
    if (index >= skill.skillItemList.size()) return nullptr;
    engine::GameObject* o = engine.scene().Get(skill.skillItemList[index]);
    return o ? dynamic_cast<T*>(o->GetComponent<PreSkillBaseItem>()) : nullptr;
  }
  bool Alive(engine::Handle h) { return engine.scene().Get(h) != nullptr; }
  Vec2 At(engine::Handle h) { return engine.scene().Get(h)->position(); }
  int Played(const std::string& path) const {
    int n = 0;
    for (const auto& p : audio.PlayedSounds()) n += p == path;
    return n;
  }
  // Frames until `done` holds (at most `limit` seconds); the number of frames it took.
  template <typename F>
  int FramesUntil(F&& done, double limit = 3) {
    int n = 0;
    for (; n < static_cast<int>(limit * 60) && !done(); ++n) Frames(1);
    return n;
  }
  void Clear() {
    for (auto& entry : state().playerSkills) entry.second.StopSkill();
    state().playerSkills.clear();
    map().DestroyAllMonsters();
    Seconds(0.2);  // past the sound player's guard against a burst of one sound
    audio.ClearRequests();
  }

  static constexpr std::int64_t kTough = 1'000'000;
};

// How far apart two angles are, in degrees (0..180).
inline float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

}  // namespace skillcatalogue
