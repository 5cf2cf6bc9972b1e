// Frame animation on a sprite: the rate, looping, and what happens at the end of a single play.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Sprite.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::SpriteAnimator;
using engine::SpriteRenderer;

class SpriteAnimatorTest : public ::testing::Test {
 protected:
  SpriteAnimatorTest() {
    engine.time().fixedStep = 0.1f;
    for (int i = 0; i < 3; ++i) {
      engine::Image image;
      image.width = 10 + i;
      image.height = 10;
      frames.push_back(engine::Sprite::FromTexture(renderer, renderer.CreateTexture(image)));
    }
  }

  // An animated object made before the first frame, as a template would make it.
  SpriteAnimator& Make(float fps, bool loop) {
    object = &engine.scene().Create("effect");
    handle = object->handle();
    sprite = &object->AddComponent<SpriteRenderer>();
    SpriteAnimator& a = object->AddComponent<SpriteAnimator>();
    a.framesPerSecond = fps;
    a.loop = loop;
    a.SetFrames(frames);
    return a;
  }

  // The frame shown after each of `n` frames (-1 once the object is gone).
  std::vector<int> Run(int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) {
      engine.Frame(0);
      shown.push_back(engine.scene().IsAlive(handle) ? sprite->frameIndex() : -1);
    }
    return shown;
  }

  Engine engine;
  engine::RecordingRenderer renderer;
  std::vector<engine::Sprite> frames;
  GameObject* object = nullptr;
  engine::Handle handle;
  SpriteRenderer* sprite = nullptr;
};

TEST_F(SpriteAnimatorTest, LoopsAtItsRate) {
  Make(5, true);  // a picture every 0.2 s, frames of 0.1 s
  EXPECT_EQ(sprite->frameIndex(), 0);
  EXPECT_EQ(sprite->sprite.texture, frames[0].texture);
  EXPECT_EQ(Run(8), (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
  EXPECT_EQ(sprite->sprite.texture, frames[1].texture);
}

TEST_F(SpriteAnimatorTest, EndsAfterTheLastPictureHasShownItsTime) {
  struct Case {
    SpriteAnimator::EndAction action;
    bool alive, active;
  };
  for (const Case& c : {Case{SpriteAnimator::EndAction::Hold, true, true},
                        Case{SpriteAnimator::EndAction::Deactivate, true, false},
                        Case{SpriteAnimator::EndAction::Destroy, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    SpriteAnimator& a = Make(10, false);
    a.endAction = c.action;
    int finished = 0;
    a.onFinished = [&] { ++finished; };
    const engine::Handle h = object->handle();
    EXPECT_EQ(Run(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(finished, 0);  // the last picture still has its 0.1 s to show
    engine.Frame(0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(engine.scene().IsAlive(h), c.alive);
    if (c.alive) {
      EXPECT_FALSE(a.playing());
      EXPECT_EQ(object->activeSelf(), c.active);
      EXPECT_EQ(sprite->frameIndex(), 2);
    }
    const std::vector<int> after = Run(3);
    EXPECT_EQ(after, std::vector<int>(3, c.alive ? 2 : -1));
    EXPECT_EQ(finished, 1);
    engine.scene().DestroyAll();
  }
}

TEST_F(SpriteAnimatorTest, RestartsWhenItsObjectIsActivatedAgain) {
  SpriteAnimator& a = Make(10, false);
  a.endAction = SpriteAnimator::EndAction::Deactivate;
  Run(4);
  ASSERT_FALSE(object->activeSelf());
  object->SetActive(true);  // a pooled effect reused
  EXPECT_TRUE(a.playing());
  EXPECT_EQ(sprite->frameIndex(), 0);
  EXPECT_EQ(Run(3), (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(object->activeSelf());
}

TEST_F(SpriteAnimatorTest, GameTimeStopsItUnlessToldOtherwise) {
  SpriteAnimator& a = Make(10, true);
  engine.time().timeScale = 0;
  EXPECT_EQ(Run(3), (std::vector<int>{0, 0, 0}));
  a.unscaledTime = true;
  EXPECT_EQ(Run(2), (std::vector<int>{1, 2}));
}

TEST_F(SpriteAnimatorTest, AnAnimationStartedMidFrameWaitsAWholeInterval) {
  struct Starter : engine::Component {
    SpriteAnimator* target = nullptr;
    void Update() override {
      if (target) std::exchange(target, nullptr)->Play();
    }
  };
  // Started during an Update that runs before the animator's own: the first picture still
  // gets its whole 0.1 s instead of being skipped in the frame it was started.
  auto& starter = engine.scene().Create("starter").AddComponent<Starter>();
  SpriteAnimator& a = Make(10, true);
  a.Stop();
  starter.target = &a;
  EXPECT_EQ(Run(3), (std::vector<int>{0, 1, 2}));
}

}  // namespace
