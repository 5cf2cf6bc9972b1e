// The audio interface's shared rules (clip paths, volume, mute, missing clips) and the silent
// backend that headless runs and the game's sound tests use.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/audio/SilentAudio.h"

namespace {

using engine::AudioRequest;
using engine::AudioSource;
using engine::SilentAudio;

// Each test gets its own assets folder with a few clips in it. The clips hold one letter, not
// audio, which is enough because these tests look at whether a file exists and never decode it.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    std::filesystem::create_directories(dir.path() / "Sounds");
    std::ofstream(dir.path() / "Sounds/Coin.ogg") << "x";
    std::ofstream(dir.path() / "Sounds/Placeholder.wav") << "x";
    std::ofstream(dir.path() / "Sounds/Both.ogg") << "x";
    std::ofstream(dir.path() / "Sounds/Both.wav") << "x";
  }
  // Declared before assets, which takes its path. Destruction runs the other way, so the
  // environment variable is put back before the folder is deleted.
  apptest::TempDir dir{"audio"};
  apptest::AssetsOverride assets{dir.path()};
};

TEST_F(AudioTest, ResourcePathsToFiles) {
  struct Case {
    std::string resource;
    std::string expected;  // relative to the assets folder; empty: refused
    std::string found;     // what FindSoundFile gives; empty: nothing
  };
  // The first path is the name a clip should have, whether or not it exists; the second is what is
  // on disk. A dot alone does not count as an extension: "Sounds/Boss.Warning" still gets ".ogg",
  // while "Sounds/Coin.ogg" is left as it is. Empty, absolute and ".." paths give an empty path
  // from both functions.
  const std::vector<Case> cases = {
      {"Sounds/Coin", "Sounds/Coin.ogg", "Sounds/Coin.ogg"},
      {"Sounds/Placeholder", "Sounds/Placeholder.ogg", "Sounds/Placeholder.wav"},
      {"Sounds/Both", "Sounds/Both.ogg", "Sounds/Both.ogg"},  // the shipped format wins
      {"Sounds/Coin.ogg", "Sounds/Coin.ogg", "Sounds/Coin.ogg"},
      {"Sounds/Boss.Warning", "Sounds/Boss.Warning.ogg", ""},
      {"Sounds/Missing", "Sounds/Missing.ogg", ""},
      {"", "", ""},
      {"/etc/passwd", "", ""},
      {"Sounds/../../secret", "", ""},
  };
  for (const Case& c : cases) {
    const auto expected = engine::SoundFilePath(c.resource);
    // The empty case is kept apart because joining an empty string to the folder gives the folder
    // itself with a trailing separator, not an empty path.
    EXPECT_EQ(expected, c.expected.empty() ? std::filesystem::path() : dir.path() / c.expected) << c.resource;
    const auto found = engine::FindSoundFile(c.resource);
    EXPECT_EQ(found, c.found.empty() ? std::filesystem::path() : dir.path() / c.found) << c.resource;
  }
}

TEST_F(AudioTest, VolumeIsClampedAndMuteSilencesWithoutForgettingIt) {
  SilentAudio audio;
  struct Case {
    float set, expected;
  };
  // NaN needs its own case: it compares false with both limits, so a plain clamp would let it
  // through. Here it must come out as 0.
  for (const Case& c : std::vector<Case>{{0.5f, 0.5f}, {1.5f, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}}) {
    audio.SetVolume(AudioSource::Music, c.set);
    EXPECT_EQ(audio.Volume(AudioSource::Music), c.expected) << c.set;
  }
  audio.SetVolume(AudioSource::Sound, 0.8f);
  audio.SetMuted(AudioSource::Sound, true);
  EXPECT_EQ(audio.EffectiveVolume(AudioSource::Sound), 0);
  // Muting changes the effective volume only; the stored 0.8 has to survive so that unmuting can
  // bring it back.
  EXPECT_EQ(audio.Volume(AudioSource::Sound), 0.8f);
  audio.SetMuted(AudioSource::Sound, false);
  EXPECT_EQ(audio.EffectiveVolume(AudioSource::Sound), 0.8f);
  // The two sources are independent.
  audio.SetMuted(AudioSource::Music, true);
  EXPECT_EQ(audio.EffectiveVolume(AudioSource::Sound), 0.8f);
}

TEST_F(AudioTest, SilentBackendRecordsWhatWasAsked) {
  SilentAudio audio;
  audio.SetMuted(AudioSource::Sound, true);
  const engine::SoundId a = audio.PlaySound("Sounds/Coin");
  audio.SetMuted(AudioSource::Sound, false);
  const engine::SoundId b = audio.PlaySound("Sounds/Coin");
  // Muted sounds are still started (timers built on them run on), only silently.
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_NE(a, b);
  // Nothing has stopped this sound, yet it does not count as playing: a valid id says that the
  // request was accepted, not that the sound is running.
  EXPECT_FALSE(audio.IsPlaying(a));
  audio.StopSound(b);
  audio.PlayMusic("Sounds/Coin");
  // Starts while the first track is still current and replaces it, with no StopMusic between them.
  audio.PlayMusic("Sounds/Placeholder", false);
  EXPECT_EQ(audio.CurrentMusic(), "Sounds/Placeholder");
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());

  // Music is left out of this list, though it does appear in requests().
  EXPECT_EQ(audio.PlayedSounds(), (std::vector<std::string>{"Sounds/Coin", "Sounds/Coin"}));
  const auto& r = audio.requests();
  // Two sounds, one stop, two music starts and one music stop make six; the SetMuted calls add no
  // entry. The assert ends the test here if the count differs, before the indexed reads below.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].kind, AudioRequest::Kind::PlaySound);
  // The volume is the effective one when the sound was asked for: 0 while muted, and unmuting
  // later does not rewrite it. The next entry has the default of 1.
  EXPECT_EQ(r[0].volume, 0);
  EXPECT_EQ(r[1].volume, 1);
  EXPECT_EQ(r[2].kind, AudioRequest::Kind::StopSound);
  EXPECT_EQ(r[2].id, b);
  EXPECT_EQ(r[3].kind, AudioRequest::Kind::PlayMusic);
  EXPECT_TRUE(r[3].loop);  // music loops unless told otherwise
  EXPECT_FALSE(r[4].loop);
  EXPECT_EQ(r[5].kind, AudioRequest::Kind::StopMusic);
  audio.ClearRequests();
  EXPECT_TRUE(audio.requests().empty());
}

TEST_F(AudioTest, AMissingClipIsReportedOnceByNameThenSilent) {
  apptest::LogCapture log;
  SilentAudio audio;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(audio.PlaySound("Sounds/Nope"));
  audio.PlayMusic("Sounds/NoMusic");
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_FALSE(audio.Preload("Sounds/Nope"));
  // Five calls miss, but there are two names: the repeated plays and the Preload of "Sounds/Nope"
  // share one line, and the music has the other.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("Sounds/Nope"), std::string::npos);
  // The message also gives the full path of the expected file, with the ".ogg" ending added.
  EXPECT_NE(log.lines[0].find((dir.path() / "Sounds/Nope.ogg").string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("Sounds/NoMusic"), std::string::npos);
  // Still recorded: a test can see the game asked for it.
  EXPECT_EQ(audio.PlayedSounds().size(), 3u);
  EXPECT_FALSE(audio.requests()[0].found);

  // Without file checks every clip counts as there (game tests with no assets).
  SilentAudio unchecked(false);
  EXPECT_TRUE(unchecked.PlaySound("Sounds/Nope"));
  // Still the two lines from before, so the unchecked play logged no warning.
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
