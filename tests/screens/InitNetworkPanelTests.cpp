// The start-up network screen: its running timer, the first run's consent, what each outcome of
// the network steps does, and its pictures. No server is installed here, so the steps report
// at once that no probe got through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "engine/sdl/SdlText.h"
#include "online/WebController.h"
#include "rules/Dialogs.h"
#include "screens/lobby/InitNetworkPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "ScreensWorld.h"
#include "TextContrast.h"

namespace {

class InitNetworkPanelTest : public screenstest::ScreensWorld {
 protected:
  InitNetworkPanelTest() {
    panel = InitNetworkPanel::Create(*ui);
    EXPECT_NE(panel, nullptr);
  }
  const std::string& shown() const { return panel->loadingText->text; }

  InitNetworkPanel* panel = nullptr;
  int started = 0;
};

TEST_F(InitNetworkPanelTest, TheFirstRunRecordsConsentBeforeWaitingAndTheTimerCountsSeconds) {
  ASSERT_TRUE(panel);
  ASSERT_TRUE(GameDatas::GetIsFirstOpen());
  panel->ShowPanel([this] { ++started; });
  EXPECT_FALSE(GameDatas::GetIsFirstOpen());
  EXPECT_TRUE(panel->loadingBk->activeSelf());
  EXPECT_EQ(shown(), "Loading\r\n00:00:00");
  Seconds(1.0);
  EXPECT_EQ(shown(), "Loading\r\n00:00:01");
  Seconds(61.0);
  EXPECT_EQ(shown(), "Loading\r\n00:01:02");
  EXPECT_EQ(started, 0);
}

TEST_F(InitNetworkPanelTest, EachOutcomeLeadsOnOrOffersItsRetry) {
  ASSERT_TRUE(panel);
  GameDatas::SaveNotFirstOpen();
  panel->ShowPanel([this] { ++started; });
  // No probe got through: a box only Retry closes; Retry probes again (and, with no server,
  // fails again).
  auto& boxes = Dialogs::ShownSelects();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Localization_Text::NetworkErroText());
  EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{Localization_Text::ReTryButtonText()});
  EXPECT_FALSE(boxes[0].closeOnBackground);
  boxes[0].onButton(0);
  EXPECT_EQ(boxes.size(), 2u);

  // No time: Retry restarts the timer and fetches the time again.
  Seconds(3.0);
  EXPECT_EQ(shown(), "Loading\r\n00:00:03");
  panel->OnNetworkOutcome(WebController::kNoTime);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(boxes[2].closeOnBackground);
  boxes[2].onButton(0);
  EXPECT_EQ(shown(), "Loading\r\n00:00:00");
  EXPECT_EQ(boxes.size(), 4u);  // the time fetch failed again at once

  // Ready: start-up goes on once and the screen goes, whatever reports after it.
  panel->OnNetworkOutcome(WebController::kNetworkReady);
  panel->OnNetworkOutcome(WebController::kNetworkReady);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(panel->IsShowing());
}

TEST_F(InitNetworkPanelTest, LooksAsStoredWaitingAndOfferingRetry) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
  ASSERT_TRUE(panel);
  const InstalledDialogs d = InstallDialogs(*ui);
  ASSERT_TRUE(d.select);
  GameDatas::SaveNotFirstOpen();
  for (const auto& [code, suffix] : {std::pair{screenstest::kLanguageEnglish, "en"},
                                     std::pair{screenstest::kLanguageSimplifiedChinese, "zh_hans"}}) {
    SCOPED_TRACE(suffix);
    GameDatas::settingData.language = code;
    ui->RefreshLocalizedTexts();
    panel->gameObject().SetActive(true);
    panel->RestartTimer();
    Seconds(3.0);
    ExpectDrawnAsStored(std::string("init_network_") + suffix);
    EXPECT_EQ(screenstest::Unreadable(screenstest::MeasureTextContrast(engine, *renderer, panel->gameObject())), "");
    panel->OnNetworkOutcome(WebController::kNoNetwork);
    Frames(2);
    ExpectDrawnAsStored(std::string("init_network_retry_") + suffix);
    // Escape does not close it: only Retry does.
    Key(engine::Key::Escape);
    EXPECT_TRUE(d.select->IsShowing());
    d.select->gameObject().SetActive(false);
    panel->HidePanel();
  }
}

}  // namespace
