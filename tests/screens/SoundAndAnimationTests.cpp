/*
 * Drives the sound player and the sprite animation through an engine that is stepped by hand, then
 * checks what was requested from silent audio and which picture is shown. Time passes only through
 * Frames, so a wait is written as a number of frames: at 0.02 s each, 5 frames make 0.1 s. The
 * sound tests set the static GameDatas settings, create a controller, play, and read the request
 * log back. The animation tests use the same fixture but look at the renderer and at whether the
 * object is still alive.
 */
#include <gtest/gtest.h>

#include "battle/AnimationController_Sprite.h"
#include "battle/SoundController.h"
#include "core/GameDatas.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "support/TestEnv.h"

namespace {

// An engine on a 1/50 s step with a sound player on silent audio.
class SoundWorld : public ::testing::Test {
 protected:
  SoundWorld() : audio(false) {
    // GameDatas::settingData is static and the tests here change it, so the game state is reset
    // before each test.
    testenv::ResetGame();
    engine.time().fixedStep = 0.02f;
  }
  SoundController& MakeSound() {
    return engine.scene().Create("Sound").AddComponent<SoundController>(audio);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0);
  }
  // Counts exact path matches in the play log. The comparison adds 0 or 1, so repeated plays of
  // one clip are each counted.
  int Played(const std::string& path) const {
    int n = 0;
    for (const auto& p : audio.PlayedSounds()) n += p == path;
    return n;
  }
  engine::Engine engine;
  engine::SilentAudio audio;
};

TEST_F(SoundWorld, EveryTypeHasItsClip) {
  // The list is indexed by the enum's value, so its size has to match before the lookups below.
  // The four named entries would expose a clip inserted or moved out of the enum's order.
  ASSERT_EQ(DefaultSoundClipList().size(), static_cast<std::size_t>(kSoundTypeCount));
  EXPECT_EQ(DefaultSoundClipList()[static_cast<int>(enSoundType::ButtonSound)], "Sounds/ButtonSound");
  EXPECT_EQ(DefaultSoundClipList()[static_cast<int>(enSoundType::MonsterBeAttack)], "Sounds/MonsterBeAttack");
  EXPECT_EQ(DefaultSoundClipList()[static_cast<int>(enSoundType::Vectory)], "Sounds/Vectory");
  EXPECT_EQ(DefaultSoundClipList()[static_cast<int>(enSoundType::GameMusic)], "Sounds/GameMusic");
  for (const auto& path : DefaultSoundClipList())
    EXPECT_FALSE(engine::FindSoundFile(path).empty()) << path << " has no file in the assets";
}

TEST_F(SoundWorld, ABurstInOneFramePlaysOncePerTenthOfASecond) {
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    GameDatas::settingData.isOpenSound = soundOn;
    // The audio object is shared by both turns of the loop, so the log is emptied; otherwise the
    // counts of the first turn would add to the second.
    audio.ClearRequests();
    SoundController& sound = MakeSound();
    for (int i = 0; i < 50; ++i) sound.PlaySound(enSoundType::MonsterBeAttack, true);
    sound.PlaySound(enSoundType::Coin, true);  // another type is not held back
    EXPECT_EQ(Played("Sounds/MonsterBeAttack"), 1);
    EXPECT_EQ(Played("Sounds/Coin"), 1);
    // Off in the settings: the sound starts silently and the guard runs the same.
    EXPECT_EQ(audio.requests().front().volume, soundOn ? 1.0f : 0.0f);
    // 4 × 0.02 s = 0.08 s, just under the 0.1 s limit. The two frames further down bring it to
    // 0.12 s, just over.
    Frames(4);  // 0.08 s: still held back
    sound.PlaySound(enSoundType::MonsterBeAttack, true);
    EXPECT_EQ(Played("Sounds/MonsterBeAttack"), 1);
    Frames(2);  // past 0.1 s
    // The list holds the types that are held back at the moment; both entries, the monster's and
    // the coin's, must have run out by now.
    EXPECT_TRUE(sound.playSoundList.empty());
    sound.PlaySound(enSoundType::MonsterBeAttack, true);
    EXPECT_EQ(Played("Sounds/MonsterBeAttack"), 2);
    // Unchecked plays always sound.
    sound.PlaySound(enSoundType::MonsterBeAttack, false);
    sound.PlaySound(enSoundType::MonsterBeAttack, false);
    EXPECT_EQ(Played("Sounds/MonsterBeAttack"), 4);
    // Each turn makes its own controller, so this one is removed before the next is created.
    engine.scene().Destroy(sound.owner());
    Frames(1);
  }
}

// Hiding the object ends the timers that would lift the guard. An entry left behind would then
// block its type forever, so all three plays must be heard: before hiding, while hidden, and 0.2 s
// after showing again. The final size of 1 is the entry of the last play alone.
TEST_F(SoundWorld, AHiddenPlayerDoesNotHoldSoundsBackForGood) {
  SoundController& sound = MakeSound();
  sound.PlaySound(enSoundType::Coin, true);
  sound.gameObject().SetActive(false);  // its timers end with it
  sound.PlaySound(enSoundType::Coin, true);
  sound.gameObject().SetActive(true);
  Frames(10);
  sound.PlaySound(enSoundType::Coin, true);
  EXPECT_EQ(Played("Sounds/Coin"), 3);
  EXPECT_EQ(sound.playSoundList.size(), 1u);
}

TEST_F(SoundWorld, MusicAndVolumesFollowTheSettings) {
  GameDatas::settingData.isOpenSound = true;
  GameDatas::settingData.isOpenMusic = false;
  // The settings are set before the controller is created, because the first volume checks run
  // without a refresh.
  SoundController& sound = MakeSound();
  EXPECT_EQ(audio.Volume(engine::AudioSource::Sound), 1.0f);
  EXPECT_EQ(audio.Volume(engine::AudioSource::Music), 0.0f);
  // Music is switched off here, yet the track still becomes the current one, at volume 0.
  // Switching music on later therefore needs only a volume change, not a new start.
  sound.PlayMusic(enSoundType::FreeMusic);
  EXPECT_EQ(audio.CurrentMusic(), "Sounds/FreeMusic");
  EXPECT_TRUE(audio.requests().back().loop);
  sound.PlayMusic(enSoundType::GameMusic);
  EXPECT_EQ(audio.CurrentMusic(), "Sounds/GameMusic") << "new music replaces the old";
  GameDatas::settingData.isOpenSound = false;
  GameDatas::settingData.isOpenMusic = true;
  sound.RefreshSoundMusicVolume();
  EXPECT_EQ(audio.Volume(engine::AudioSource::Sound), 0.0f);
  EXPECT_EQ(audio.Volume(engine::AudioSource::Music), 1.0f);
  sound.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
}

// Three one-pixel pictures told apart by their size.
std::vector<engine::Sprite> ThreePictures() {
  std::vector<engine::Sprite> list(3);
  for (int i = 0; i < 3; ++i) {
    list[i].texture = engine::TextureId{static_cast<std::uint32_t>(i + 1)};
    // The widths are 1, 2 and 3, so a test that reads pixelSize.x as 2 knows the second picture is
    // showing.
    list[i].pixelSize = {static_cast<float>(i + 1), 1};
  }
  return list;
}

// The checks fit a new picture every sixth of a second: the second is up at 0.18 s, the third is
// still up at 0.48 s, and at 0.52 s the play is over. The object is then either destroyed or only
// hidden, depending on isOverDestory.
TEST_F(SoundWorld, SpriteAnimationEndsHalfASecondAfterItStarts) {
  struct Case {
    bool isOverDestory;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    engine::GameObject& o = engine.scene().Create("Hit");
    // The animation starts when its object becomes active, so the object stays inactive until the
    // pictures and flags are set.
    o.SetActive(false);
    auto& renderer = o.AddComponent<engine::SpriteRenderer>();
    auto& anim = o.AddComponent<AnimationController_Sprite>();
    anim.spriteList = ThreePictures();
    anim.isLoop = false;
    anim.isOverDestory = c.isOverDestory;
    // The reference o is no longer usable once the object is destroyed, so later checks go through
    // the handle.
    const engine::Handle h = o.handle();
    o.SetActive(true);  // starts by itself
    EXPECT_EQ(renderer.sprite.pixelSize.x, 1);
    Frames(9);  // 0.18 s
    EXPECT_EQ(renderer.sprite.pixelSize.x, 2);
    Frames(15);  // 0.48 s
    ASSERT_TRUE(engine.scene().IsAlive(h));
    EXPECT_EQ(renderer.sprite.pixelSize.x, 3);
    EXPECT_TRUE(engine.scene().Get(h)->activeSelf());
    Frames(2);  // 0.52 s
    if (c.isOverDestory) {
      EXPECT_FALSE(engine.scene().IsAlive(h));
    } else {
      ASSERT_TRUE(engine.scene().IsAlive(h));
      EXPECT_FALSE(engine.scene().Get(h)->activeSelf());
      engine.scene().Destroy(h);
      Frames(1);
    }
  }
}

TEST_F(SoundWorld, LoopingSpriteAnimationRestartsAndReplaysFromTheStart) {
  engine::GameObject& o = engine.scene().Create("Boss");
  auto& renderer = o.AddComponent<engine::SpriteRenderer>();
  auto& anim = o.AddComponent<AnimationController_Sprite>();
  anim.spriteList = ThreePictures();
  // The object was active before it had pictures, so the play is started by hand.
  anim.PlayAnimation();
  Frames(26);  // 0.52 s: the fourth step shows the first picture again
  EXPECT_EQ(renderer.sprite.pixelSize.x, 1);
  EXPECT_TRUE(anim.IsPlaying());
  Frames(9);
  EXPECT_EQ(renderer.sprite.pixelSize.x, 2);
  anim.PlayAnimation();  // a running play is stopped and started over
  EXPECT_EQ(renderer.sprite.pixelSize.x, 1);
  // Exactly one task may be left. If the earlier play kept running, two tasks would change the
  // same renderer's picture in turn.
  EXPECT_EQ(engine.tasks().RunningCount(o.handle()), 1u);
}

}  // namespace
