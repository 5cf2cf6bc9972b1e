/*
 * Plays sound effects and music through SDL2_mixer behind the engine's Audio interface.
 * CreateSdlAudio hands out the object only after Open has brought up the subsystem, the mixer and
 * the device; three flags record how far it got, so the destructor undoes just that much. Clips
 * are loaded on first use and cached by resource path until destruction. A started sound is named
 * by its channel plus a serial number, which lets later calls notice that the channel has moved on
 * to another sound.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/SdlCommon.h"

namespace engine::sdl {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;  // a SoundId keeps the channel in its low byte

// Scales 0..1 to the mixer's 0..128, rounding to nearest: 0.5 gives 64, and 0.999 (127.87) gives
// 128 where truncation would give 127.
int MixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

class SdlAudio final : public Audio {
 public:
  // Each flag is set right after its step, so a false return midway leaves the destructor to
  // release only what was taken. A missing Ogg decoder is only a warning; a missing device is a
  // failure.
  bool Open(std::string* error) {
    if (!AcquireSubsystem(SDL_INIT_AUDIO, error)) return false;
    acquired_ = true;
    // Ogg Vorbis is what the game ships; WAV needs no decoder.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
      LogWarning(std::string("audio: no Ogg Vorbis decoder: ") + Mix_GetError());
    mixInit_ = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      if (error) *error = Mix_GetError();
      return false;
    }
    opened_ = true;
    channels_ = Mix_AllocateChannels(kFirstChannels);
    serials_.assign(channels_, 0);
    ApplySoundVolume();
    ApplyMusicVolume();
    return true;
  }

  // The order matters: playback stops before the clips it reads are freed, clips go while the
  // mixer is still open, and the subsystem is released last. The null checks are for cached
  // misses.
  ~SdlAudio() override {
    if (opened_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    for (auto& [path, music] : musics_)
      if (music) Mix_FreeMusic(music);
    if (opened_) Mix_CloseAudio();
    if (mixInit_) Mix_Quit();
    if (acquired_) ReleaseSubsystem(SDL_INIT_AUDIO);
  }

  // [SECTION] Sound effects

  SoundId PlaySound(std::string_view resourcePath) override {
    Mix_Chunk* chunk = Chunk(resourcePath);
    if (!chunk) return {};
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // The pool doubles from 32 to 64, 128 and 256; once all 256 are busy, the sound is dropped and
    // an empty id returned. New channels need a zero serial and the current volume.
    if (channel < 0 && channels_ < kMaxChannels) {
      // Every channel is busy (a big wave hit at once): make room rather than drop the sound.
      channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
      serials_.resize(channels_, 0);
      ApplySoundVolume();
      channel = Mix_PlayChannel(-1, chunk, 0);
    }
    if (channel < 0 || channel >= kMaxChannels) return {};
    Mix_Volume(channel, MixVolume(EffectiveVolume(AudioSource::Sound)));
    // Serial 5 on channel 3 gives the id (5 << 8) | 3 = 1283. Serials start at 1, so even the
    // first sound on channel 0 has a nonzero id, 256.
    serials_[channel] = ++serial_;
    return SoundId{(serial_ << 8) | static_cast<std::uint64_t>(channel)};
  }

  // Splits the id again: 1283 is channel 3, serial 5. If channel 3 has since started serial 9, the
  // result is -1, so an old id cannot stop a newer sound.
  int ChannelOf(SoundId id) const {
    if (!id) return -1;
    const int channel = static_cast<int>(id.value & 0xFF);
    if (channel >= channels_ || serials_[channel] != (id.value >> 8)) return -1;  // reused since
    return channel;
  }

  void StopSound(SoundId id) override {
    const int channel = ChannelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
  }
  void StopAllSounds() override { Mix_HaltChannel(-1); }
  // A finished sound keeps its serial until its channel is reused, so a matching id alone does not
  // mean it is still heard.
  bool IsPlaying(SoundId id) const override {
    const int channel = ChannelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
  }

  // [SECTION] Music

  void PlayMusic(std::string_view resourcePath, bool loop) override {
    Mix_Music* music = Music(resourcePath);
    // A clip that cannot be loaded silences the previous track instead of letting it run on.
    if (!music) {
      Mix_HaltMusic();
      return;
    }
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
      LogError("audio: could not play music \"" + std::string(resourcePath) + "\": " + Mix_GetError());
    ApplyMusicVolume();
  }
  void StopMusic() override { Mix_HaltMusic(); }
  bool IsMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

  // Fills the sound effect cache only; PlayMusic looks in a separate one.
  bool Preload(std::string_view resourcePath) override { return Chunk(resourcePath) != nullptr; }

  int VolumeOf(SoundId id) const {
    const int channel = ChannelOf(id);
    // A volume of -1 asks the mixer for the current value without changing it.
    return channel >= 0 && Mix_Playing(channel) ? Mix_Volume(channel, -1) : -1;
  }

 protected:
  void OnVolumeChanged(AudioSource source) override {
    if (source == AudioSource::Sound)
      ApplySoundVolume();
    else
      ApplyMusicVolume();
  }

 private:
  void ApplySoundVolume() {
    if (opened_) Mix_Volume(-1, MixVolume(EffectiveVolume(AudioSource::Sound)));
  }
  void ApplyMusicVolume() {
    if (opened_) Mix_VolumeMusic(MixVolume(EffectiveVolume(AudioSource::Music)));
  }

  // Cached, misses included: a missing clip is looked for once and reported once.
  Mix_Chunk* Chunk(std::string_view resourcePath) {
    const std::string key(resourcePath);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::filesystem::path file = FindSoundFile(resourcePath);
    if (file.empty()) {
      ReportMissingClip(resourcePath, SoundFilePath(resourcePath));
    } else if (!(chunk = Mix_LoadWAV(file.string().c_str()))) {
      LogError("audio: cannot read sound clip " + file.string() + ": " + Mix_GetError());
    }
    chunks_.emplace(key, chunk);
    return chunk;
  }

  Mix_Music* Music(std::string_view resourcePath) {
    const std::string key(resourcePath);
    auto it = musics_.find(key);
    if (it != musics_.end()) return it->second;
    Mix_Music* music = nullptr;
    const std::filesystem::path file = FindSoundFile(resourcePath);
    if (file.empty()) {
      ReportMissingClip(resourcePath, SoundFilePath(resourcePath));
    } else if (!(music = Mix_LoadMUS(file.string().c_str()))) {
      LogError("audio: cannot read music " + file.string() + ": " + Mix_GetError());
    }
    musics_.emplace(key, music);
    return music;
  }

  bool acquired_ = false, mixInit_ = false, opened_ = false;
  int channels_ = 0;
  std::uint64_t serial_ = 0;
  std::vector<std::uint64_t> serials_;  // per channel: the serial of the sound started last
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::unordered_map<std::string, Mix_Music*> musics_;
};

}  // namespace

std::unique_ptr<Audio> CreateSdlAudio(std::string* error) {
  auto audio = std::make_unique<SdlAudio>();
  if (!audio->Open(error)) return nullptr;
  return audio;
}

int MixerVolumeOf(Audio& audio, SoundId id) {
  auto* sdl = dynamic_cast<SdlAudio*>(&audio);
  return sdl ? sdl->VolumeOf(id) : -1;
}

// The music volume is global to the mixer, so `audio` only serves to tell whether this backend is
// in use.
int MixerMusicVolume(Audio& audio) {
  if (!dynamic_cast<SdlAudio*>(&audio)) return -1;
  return Mix_VolumeMusic(-1);
}

}  // namespace engine::sdl
