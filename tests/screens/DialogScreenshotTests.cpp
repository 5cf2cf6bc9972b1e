// Each overlay drawn offscreen at a third of the reference size in English and Simplified
// Chinese, compared with the pictures in tests/fixtures/screens.
// RINGFALL_UPDATE_SCREENSHOTS=1 rewrites them; look at each before keeping it.
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/SdlText.h"
#include "platform/InterfaceManager.h"
#include "platform/SponsorCard.h"
#include "rules/Dialogs.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "ScreensWorld.h"
#include "TextContrast.h"

namespace {

using screenstest::ScreensWorld;

class DialogScreenshot : public ScreensWorld {
 protected:
  void ExpectLooksAsStored(const std::string& name) {
    ExpectDrawnAsStored(name);
    // Every text of the overlays reads on what is drawn behind it.
    engine::GameObject* o = engine.scene().Get(ui->focused());
    if (!o) return;
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, screenstest::TopOf(engine, *o))), "") << name;
  }
};

struct Language {
  int code;
  const char* suffix;
};
// The suffix ends the stored picture's name, as in prompt_en and prompt_zh_hans.
const Language kLanguages[] = {{screenstest::kLanguageEnglish, "en"}, {screenstest::kLanguageSimplifiedChinese, "zh_hans"}};

TEST_F(DialogScreenshot, EachOverlayInEnglishAndSimplifiedChinese) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  const InstalledDialogs d = InstallDialogs(*ui);
  SponsorCard* card = SponsorCard::Install(*ui);
  ASSERT_TRUE(d.prompt && d.select && card);
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.suffix);
    GameDatas::settingData.language = lang.code;
    // The panels were installed once, before the loop, so their texts have to be refreshed after
    // each change of language.
    ui->RefreshLocalizedTexts();

    Dialogs::ShowPrompt(Localization_Text::GuanTouBuZuSuiJiText(), true);
    Seconds(0.7);  // popped in and risen
    ExpectLooksAsStored(std::string("prompt_") + lang.suffix);
    // With the 0.7 s above this makes 2.2 s, past the toast's 1.6 s life, so it is gone from the
    // next picture.
    Seconds(1.5);

    Dialogs::ShowSelect({Localization_Text::FuGaiYuanCiTiaoText(),
                         {Localization_Text::QuXiaoButtonText(), Localization_Text::FuGaiButtonText2()},
                         nullptr,
                         false});
    Frames(1);
    ExpectLooksAsStored(std::string("select_") + lang.suffix);
    // Closes the box by its left button; with a null callback nothing else happens, and the
    // sponsor card is drawn without it.
    d.select->OnSelectButtonClick(0);

    InterfaceManager::ShowRewardVideoAd(nullptr, nullptr, nullptr);
    Seconds(2.05);
    ExpectLooksAsStored(std::string("sponsor_") + lang.suffix);
    // Left open, the card would still be there when the next language draws its toast.
    card->OnCloseClick();
    Frames(1);
  }
}

}  // namespace
