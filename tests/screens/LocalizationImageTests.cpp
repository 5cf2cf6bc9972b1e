/*
 * Runs Localization_Image under several language numbers and checks which texture lands on the
 * object's UIImage and at what size. The language is written to GameDatas::settingData before the
 * component is added, because the choice is made at that moment. The second test also asks
 * LetteredSprite for the same names, so the static lookup and the component are held to one rule.
 */
#include <gtest/gtest.h>

#include "core/GameDatas.h"
#include "engine/ui/UI.h"
#include "localization/Localization_Image.h"
#include "ScreensWorld.h"

namespace {

using LocalizationImageTest = screenstest::ScreensWorld;

TEST_F(LocalizationImageTest, ShowsThePictureOfTheLanguageAtItsOwnSize) {
  struct Case {
    int language;
    bool chinese;
  };
  // Traditional Chinese without a picture of its own shows the Simplified one.
  const Case cases[] = {{6, true}, {40, true}, {41, true}, {10, false}, {14, false}};
  engine::GameObject& canvas = ui->CreateCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    GameDatas::settingData.language = c.language;
    engine::GameObject& o = ui->CreateElement("Title", canvas.handle());
    // Two pictures of different sizes, so the size tells which one is shown.
    auto& li = o.AddComponent<Localization_Image>("Lettered/victory_zh", "Lettered/defeat_en");
    auto* image = o.GetComponent<engine::ui::UIImage>();
    ASSERT_NE(image, nullptr) << "made when the object had none";
    EXPECT_EQ(image->texture, c.chinese ? li.sprite_zh : li.sprite_en);
    const engine::Vec2 size = o.GetComponent<engine::ui::RectTransform>()->sizeDelta;
    EXPECT_EQ(size.x, c.chinese ? 760 : 700);
    EXPECT_EQ(size.y, c.chinese ? 300 : 280);
    // It acts once, when it is made: the screens that carry it are rebuilt after a change.
    GameDatas::settingData.language = c.chinese ? 10 : 40;
    // The language has just been flipped to the other group, so a component that chose again on a
    // later frame would change its texture and fail here.
    Frames(1);
    EXPECT_EQ(image->texture, c.chinese ? li.sprite_zh : li.sprite_en);
  }
}

TEST_F(LocalizationImageTest, TraditionalChineseShowsItsOwnLetteringWhereItDiffers) {
  struct Case {
    int language;
    const char* victory;
    const char* roundClear;
  };
  // Language 41 parts from 6 and 40 for victory alone; for round_clear it is expected to fall back
  // to the Simplified name.
  const Case cases[] = {{6, "Lettered/victory_zh", "Lettered/round_clear_zh"},
                        {40, "Lettered/victory_zh", "Lettered/round_clear_zh"},
                        {41, "Lettered/victory_zht", "Lettered/round_clear_zh"},
                        {10, "Lettered/victory_en", "Lettered/round_clear_en"}};
  engine::GameObject& canvas = ui->CreateCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    GameDatas::settingData.language = c.language;
    EXPECT_EQ(Localization_Image::LetteredSprite("victory"), c.victory);
    EXPECT_EQ(Localization_Image::LetteredSprite("round_clear"), c.roundClear);
    engine::GameObject& o = ui->CreateElement("Title", canvas.handle());
    // The third argument is the Traditional picture; the two-argument form in the test above
    // leaves it out.
    o.AddComponent<Localization_Image>("Lettered/victory_zh", "Lettered/victory_en", "Lettered/victory_zht");
    EXPECT_EQ(o.GetComponent<engine::ui::UIImage>()->texture, c.victory);
  }
}

}  // namespace
