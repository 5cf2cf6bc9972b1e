/*
 * Records sound and music calls in one request list instead of playing them. PlaySound, PlayMusic
 * and Preload share Exists, which caches its answer per clip, while the current music is held
 * apart from the list. Clearing the requests therefore changes neither the music state nor the
 * cached lookups.
 */
#include "engine/audio/SilentAudio.h"

namespace engine {

bool SilentAudio::Exists(std::string_view resourcePath) {
  if (!checkFiles_) return true;
  // Asked once per clip: a headless battle plays thousands of sounds, each a file lookup.
  if (auto it = found_.find(resourcePath); it != found_.end()) return it->second;
  const bool found = !FindSoundFile(resourcePath).empty();
  if (!found) ReportMissingClip(resourcePath, SoundFilePath(resourcePath));
  // Misses are cached too, so a file added later is not noticed by this object.
  found_.emplace(std::string(resourcePath), found);
  return found;
}

SoundId SilentAudio::PlaySound(std::string_view resourcePath) {
  AudioRequest r;
  r.kind = AudioRequest::Kind::PlaySound;
  r.path = std::string(resourcePath);
  r.volume = EffectiveVolume(AudioSource::Sound);
  r.found = Exists(resourcePath);
  // A missing clip keeps the null id and uses up no number: found, missing, found yields 1, null,
  // 2.
  if (r.found) r.id = SoundId{nextId_++};
  requests_.push_back(r);
  return r.id;
}

void SilentAudio::StopSound(SoundId id) {
  AudioRequest r;
  r.kind = AudioRequest::Kind::StopSound;
  r.id = id;
  requests_.push_back(r);
}

void SilentAudio::StopAllSounds() {
  AudioRequest r;
  r.kind = AudioRequest::Kind::StopAllSounds;
  requests_.push_back(r);
}

void SilentAudio::PlayMusic(std::string_view resourcePath, bool loop) {
  AudioRequest r;
  r.kind = AudioRequest::Kind::PlayMusic;
  r.path = std::string(resourcePath);
  r.loop = loop;
  r.volume = EffectiveVolume(AudioSource::Music);
  r.found = Exists(resourcePath);
  // A missing clip also ends the earlier music, as the interface demands.
  music_ = r.found ? r.path : std::string();
  requests_.push_back(std::move(r));
}

void SilentAudio::StopMusic() {
  AudioRequest r;
  r.kind = AudioRequest::Kind::StopMusic;
  requests_.push_back(r);
  music_.clear();
}

// Leaves no entry in the request list.
bool SilentAudio::Preload(std::string_view resourcePath) { return Exists(resourcePath); }

std::vector<std::string> SilentAudio::PlayedSounds() const {
  std::vector<std::string> out;
  for (const AudioRequest& r : requests_)
    if (r.kind == AudioRequest::Kind::PlaySound) out.push_back(r.path);
  return out;
}

}  // namespace engine
