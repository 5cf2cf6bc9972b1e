// Audio on SDL2_mixer: sound effects on a pool of mixer channels (grown when a burst needs
// more), music streamed on the mixer's music channel. Under CI set SDL_AUDIODRIVER=dummy: it
// plays in real time to nowhere. Including this pulls in no SDL header.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine::sdl {

// Opens the default sound device. Null with the reason when there is none (the caller falls
// back to SilentAudio).
std::unique_ptr<Audio> CreateSdlAudio(std::string* error = nullptr);

// The mixer volume (0..128) a playing sound or the music really has, for tests of volume and
// mute; -1 for a sound that is not playing.
int MixerVolumeOf(Audio& audio, SoundId id);
int MixerMusicVolume(Audio& audio);

}  // namespace engine::sdl
