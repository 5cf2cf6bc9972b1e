/*
 * Plays a three-picture interface animation once and follows it frame by frame: the image takes
 * each picture in turn, the callback fires once at the end, and the object is then destroyed or
 * only switched off, depending on isOverDestory.
 */
#include <gtest/gtest.h>

#include "battle/AnimationController.h"
#include "ScreensWorld.h"

namespace {

using screenstest::ScreensWorld;

TEST_F(ScreensWorld, InterfaceAnimationSizesTheImageAndCallsBackOnceAtTheEnd) {
  struct Case {
    bool isOverDestory;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    engine::GameObject& canvas = ui->CreateCanvas("Canvas");
    engine::GameObject& o = ui->CreateElement("Effect", canvas.handle());
    // Kept off while it is set up, because switching it on applies the first picture and its size
    // at once.
    o.SetActive(false);
    auto& image = o.AddComponent<engine::ui::UIImage>();
    auto& anim = o.AddComponent<AnimationController>();
    // Three shipped interface pictures.
    anim.spriteList = {"UI/boss_hp_bg", "UI/boss_hp_fill", "UI/button_danger_normal"};
    anim.isLoop = false;
    anim.isOverDestory = c.isOverDestory;
    int over = 0;
    anim.doOneLoopOver = [&] { ++over; };
    const engine::Handle h = o.handle();
    o.SetActive(true);
    EXPECT_EQ(image.texture, "UI/boss_hp_bg");
    EXPECT_EQ(o.GetComponent<engine::ui::RectTransform>()->sizeDelta, image.NativeSize());
    Frames(11);  // 0.18 s
    EXPECT_EQ(image.texture, "UI/boss_hp_fill");
    Frames(18);  // 0.48 s
    EXPECT_EQ(image.texture, "UI/button_danger_normal");
    EXPECT_EQ(over, 0);
    Frames(3);  // 0.53 s
    EXPECT_EQ(over, 1);
    EXPECT_EQ(engine.scene().IsAlive(h), !c.isOverDestory);
    if (!c.isOverDestory) {
      EXPECT_FALSE(engine.scene().Get(h)->activeSelf());
    }
    // Another second shows that the finished animation does not call back again.
    Frames(60);
    EXPECT_EQ(over, 1);
    engine.scene().Destroy(canvas.handle());
    Frames(1);
  }
}

}  // namespace
