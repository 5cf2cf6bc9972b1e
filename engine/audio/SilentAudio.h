// Audio that makes no sound and remembers every request, for headless runs and for tests of
// the game's sound wiring ("a burst of hits plays the hit sound once", "sound off still starts
// the sounds, silently").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

struct AudioRequest {
  enum class Kind : std::uint8_t { PlaySound, StopSound, StopAllSounds, PlayMusic, StopMusic };
  Kind kind = Kind::PlaySound;
  std::string path;     // PlaySound, PlayMusic
  bool loop = false;    // PlayMusic
  float volume = 0;     // the source's effective volume when asked (0 while muted)
  bool found = true;    // the clip's file exists (always true when files are not checked)
  SoundId id;           // PlaySound (null when not found), StopSound
};

class SilentAudio : public Audio {
 public:
  // With `checkFiles`, clips are looked up in the assets folder like the real backend does, so
  // a missing asset shows in headless runs too; without, every clip counts as present.
  explicit SilentAudio(bool checkFiles = true) : checkFiles_(checkFiles) {}

  SoundId PlaySound(std::string_view resourcePath) override;
  void StopSound(SoundId id) override;
  void StopAllSounds() override;
  // A silent sound is over as soon as it starts.
  bool IsPlaying(SoundId) const override { return false; }

  void PlayMusic(std::string_view resourcePath, bool loop = true) override;
  void StopMusic() override;
  // Music counts as playing from PlayMusic until it is stopped or replaced.
  bool IsMusicPlaying() const override { return !music_.empty(); }
  bool Preload(std::string_view resourcePath) override;

  // [SECTION] What was asked
  const std::vector<AudioRequest>& requests() const { return requests_; }
  // The paths of the sound effects started (found or not), in order.
  std::vector<std::string> PlayedSounds() const;
  // The music playing now, or empty.
  const std::string& CurrentMusic() const { return music_; }
  void ClearRequests() { requests_.clear(); }

 private:
  bool Exists(std::string_view resourcePath);

  bool checkFiles_;
  std::map<std::string, bool, std::less<>> found_;  // by clip path
  std::uint64_t nextId_ = 1;
  std::string music_;
  std::vector<AudioRequest> requests_;
};

}  // namespace engine
