// The game's two audio sources: short sound effects (several may overlap, as when many
// monsters are hit at once) and one music channel that usually loops. Clips are named by
// resource path ("Sounds/Coin" is <assets>/Sounds/Coin.ogg), loaded once and cached. A missing
// clip logs one error naming its file and then stays silent: a forgotten asset must never stop
// the game.
//
// Two implementations: SDL2_mixer (engine/sdl/SdlAudio.h) and SilentAudio (headless runs and
// tests; it records what was asked).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace engine {

enum class AudioSource : std::uint8_t { Sound, Music };

// One playing sound effect. Ids are never reused, so a stale id reads as "not playing".
struct SoundId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const SoundId&) const = default;
};

class Audio {
 public:
  virtual ~Audio() = default;

  // [SECTION] Sound effects
  // Plays the clip once; it mixes with the others already playing. Null for a missing clip.
  // A muted or zero-volume source still "plays" (silently), so timers built on sounds run on.
  virtual SoundId PlaySound(std::string_view resourcePath) = 0;
  virtual void StopSound(SoundId id) = 0;
  virtual void StopAllSounds() = 0;
  virtual bool IsPlaying(SoundId id) const = 0;

  // [SECTION] Music
  // Replaces whatever music plays. A missing clip stops the music.
  virtual void PlayMusic(std::string_view resourcePath, bool loop = true) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;

  // Loads a clip into the cache without playing it; false (with the one error) when missing.
  virtual bool Preload(std::string_view resourcePath) = 0;

  // [SECTION] Volume and mute, per source
  void SetVolume(AudioSource source, float volume);  // clamped to 0..1
  float Volume(AudioSource source) const { return volume_[Index(source)]; }
  void SetMuted(AudioSource source, bool muted);
  bool Muted(AudioSource source) const { return muted_[Index(source)]; }
  // What the source really plays at: 0 when muted.
  float EffectiveVolume(AudioSource source) const { return Muted(source) ? 0.0f : Volume(source); }

 protected:
  // The backend applies EffectiveVolume(source) to what is playing.
  virtual void OnVolumeChanged(AudioSource) {}

  // Logs the one error for a clip that is missing; later calls for the same path stay quiet.
  void ReportMissingClip(std::string_view resourcePath, const std::filesystem::path& expected);

 private:
  static std::size_t Index(AudioSource s) { return static_cast<std::size_t>(s); }
  float volume_[2] = {1.0f, 1.0f};
  bool muted_[2] = {false, false};
  std::set<std::string, std::less<>> reportedMissing_;
};

// Where a clip's file is expected: <assets>/<resourcePath>.ogg (a path that already ends in
// .ogg or .wav is kept). Empty for a path that would leave the assets folder (absolute, "..").
std::filesystem::path SoundFilePath(std::string_view resourcePath);

// The clip's file as it exists: the .ogg, else a .wav of the same name (handy while a sound
// is still a placeholder). Empty when neither exists.
std::filesystem::path FindSoundFile(std::string_view resourcePath);

}  // namespace engine
