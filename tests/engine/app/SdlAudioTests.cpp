// SDL2_mixer audio on SDL's dummy sound driver (it plays in real time to nowhere): overlapping
// sounds, stop and IsPlaying, volume and mute reaching the mixer, music, and missing clips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "engine/sdl/SdlAudio.h"

namespace {

const bool kDrivers = [] {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

using engine::AudioSource;

// A mono 16-bit WAV of a quiet tone, long enough to still play while the test looks at it.
void WriteWav(const std::filesystem::path& file, int seconds) {
  const std::uint32_t rate = 8000, samples = rate * seconds;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 8) % 2 ? 800 : -800));
}

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() {
    std::filesystem::create_directories(dir.path() / "Sounds");
    WriteWav(dir.path() / "Sounds/Tone.wav", 20);
    audio = engine::sdl::CreateSdlAudio(&error);
  }
  void SetUp() override { ASSERT_TRUE(audio) << error; }
  apptest::TempDir dir{"sdl-audio"};
  apptest::AssetsOverride assets{dir.path()};
  std::string error;
  std::unique_ptr<engine::Audio> audio;
};

TEST_F(SdlAudioTest, SoundsOverlapAndStopOneByOne) {
  // More at once than the mixer starts with: a burst must not lose sounds.
  std::vector<engine::SoundId> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(audio->PlaySound("Sounds/Tone"));
  for (const engine::SoundId& id : ids) {
    ASSERT_TRUE(id);
    EXPECT_TRUE(audio->IsPlaying(id));
  }
  audio->StopSound(ids[3]);
  EXPECT_FALSE(audio->IsPlaying(ids[3]));
  EXPECT_TRUE(audio->IsPlaying(ids[4]));
  // A new sound may reuse the stopped one's channel; the old id must not see it.
  const engine::SoundId again = audio->PlaySound("Sounds/Tone");
  EXPECT_TRUE(audio->IsPlaying(again));
  EXPECT_FALSE(audio->IsPlaying(ids[3]));
  audio->StopAllSounds();
  for (const engine::SoundId& id : ids) EXPECT_FALSE(audio->IsPlaying(id));
  EXPECT_FALSE(audio->IsPlaying(engine::SoundId{}));
}

TEST_F(SdlAudioTest, VolumeAndMuteReachTheMixer) {
  const engine::SoundId s = audio->PlaySound("Sounds/Tone");
  EXPECT_EQ(engine::sdl::MixerVolumeOf(*audio, s), 128);
  audio->SetMuted(AudioSource::Sound, true);
  EXPECT_EQ(engine::sdl::MixerVolumeOf(*audio, s), 0);  // playing, silently
  EXPECT_TRUE(audio->IsPlaying(s));
  const engine::SoundId muted = audio->PlaySound("Sounds/Tone");
  EXPECT_EQ(engine::sdl::MixerVolumeOf(*audio, muted), 0);  // started while muted: silent too
  audio->SetMuted(AudioSource::Sound, false);
  audio->SetVolume(AudioSource::Sound, 0.5f);
  EXPECT_EQ(engine::sdl::MixerVolumeOf(*audio, s), 64);

  audio->PlayMusic("Sounds/Tone");
  EXPECT_TRUE(audio->IsMusicPlaying());
  EXPECT_EQ(engine::sdl::MixerMusicVolume(*audio), 128);
  audio->SetMuted(AudioSource::Music, true);
  EXPECT_EQ(engine::sdl::MixerMusicVolume(*audio), 0);
  EXPECT_EQ(engine::sdl::MixerVolumeOf(*audio, s), 64);  // the sources are separate
  audio->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST_F(SdlAudioTest, AMissingClipIsOneErrorByNameThenSilence) {
  apptest::LogCapture log;
  audio->PlayMusic("Sounds/Tone");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(audio->PlaySound("Sounds/Nope"));
  EXPECT_FALSE(audio->Preload("Sounds/Nope"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find((dir.path() / "Sounds/Nope.ogg").string()), std::string::npos) << log.lines[0];
  // Missing music replaces the music with silence rather than leaving the old one on.
  audio->PlayMusic("Sounds/NoMusic");
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
