/*
 * Follows a reward video request from InterfaceManager to the sponsor card and back to one of
 * three callbacks: rewarded, not watched, or no video. The card counts down while it shows, and
 * the answer is given when it is closed, by button or by back key. Each request may be answered
 * once at most, and a newer request or a reset cancels the one before. Most tests use the
 * installed card; one swaps in a shower that keeps its callbacks, to answer late on purpose.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/GameDatas.h"
#include "platform/InterfaceManager.h"
#include "platform/SponsorCard.h"
#include "rules/Dialogs.h"
#include "rules/GameCore.h"
#include "ScreensWorld.h"

namespace {

using screenstest::ScreensWorld;

class SponsorCardTest : public ScreensWorld {
 protected:
  SponsorCardTest() { card = SponsorCard::Install(*ui); }
  // The environment belongs to the whole process, so the variable is removed even when a test
  // stops early.
  ~SponsorCardTest() override { ::unsetenv("RINGFALL_NO_VIDEO"); }

  // Asks for a video and records which answer came.
  void Ask() {
    // Each callback appends to the string, so a second or a wrong answer shows up in the
    // comparison as well as a missing one.
    InterfaceManager::ShowRewardVideoAd([this] { answers += "rewarded;"; }, [this] { answers += "notWatched;"; },
                                        [this] { answers += "noVideo;"; });
  }
  engine::GameObject& CloseButton() { return *engine::ui::Find(card->gameObject(), "Card/Close"); }

  SponsorCard* card = nullptr;
  std::string answers;
};

TEST_F(SponsorCardTest, TheThreeOutcomes) {
  ASSERT_TRUE(card);
  struct Case {
    const char* name;
    double watchSeconds;  // then the close button; < 0: no video setting
    std::string answers;
  };
  // 5.1 s and 4.5 s lie on either side of the required watching time; the negative value takes the
  // path where no card opens.
  const Case cases[] = {
      {"watched to the end", 5.1, "rewarded;"},
      {"closed early", 4.5, "notWatched;"},
      {"closed at once", 0, "notWatched;"},
      {"no video setting", -1, "noVideo;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    if (c.watchSeconds < 0) ::setenv("RINGFALL_NO_VIDEO", "1", 1);
    Ask();
    ::unsetenv("RINGFALL_NO_VIDEO");
    if (c.watchSeconds >= 0) {
      ASSERT_TRUE(card->IsShowing());
      EXPECT_EQ(card->SecondsLeft(), SponsorCard::kMinSeconds);
      Seconds(c.watchSeconds);
      EXPECT_TRUE(answers.empty()) << "nothing is answered while the card shows";
      Click(CloseButton());
    }
    EXPECT_FALSE(card->IsShowing());
    EXPECT_EQ(answers, c.answers);
    // Longer than a full watch, so a countdown still running after the close would have had time
    // to answer.
    Seconds(6);  // nothing more arrives later
    EXPECT_EQ(answers, c.answers);
  }
}

TEST_F(SponsorCardTest, CountsDownOnRealTimeWhileTheGameIsPaused) {
  engine.time().timeScale = 0;
  Ask();
  // The extra 0.05 s puts the check just past a whole second: after 2.05 s two seconds are gone,
  // and after 5.05 s nothing is left.
  Seconds(2.05);
  EXPECT_EQ(card->SecondsLeft(), SponsorCard::kMinSeconds - 2);
  Seconds(3.0);
  EXPECT_EQ(card->SecondsLeft(), 0);
  Key(engine::Key::Escape);  // back closes it like the button
  EXPECT_EQ(answers, "rewarded;");
}

TEST_F(SponsorCardTest, AnAnswerAfterItsScreenClosedChangesNothing) {
  // A shower that keeps its answers, as a slow platform would.
  std::function<void()> lateReward, lateNotWatched;
  InterfaceManager::SetVideoShower([&](auto rewarded, auto notWatched, auto) {
    lateReward = rewarded;
    lateNotWatched = notWatched;
  });
  Ask();
  // The first answer uses up the request, so the reward that follows is dropped.
  lateNotWatched();
  lateReward();  // a second answer to the same request
  EXPECT_EQ(answers, "notWatched;");

  answers.clear();
  Ask();
  // Copied because the next Ask overwrites lateReward with the callback of the new request.
  auto firstReward = lateReward;
  Ask();  // a newer request replaces the first
  firstReward();
  EXPECT_EQ(answers, "") << "the replaced request is not answered";
  lateReward();
  EXPECT_EQ(answers, "rewarded;");

  answers.clear();
  Ask();
  InterfaceManager::Reset();  // the screen that asked is gone
  lateReward();
  EXPECT_EQ(answers, "");
}

TEST_F(SponsorCardTest, ANewRequestTakesOverTheCard) {
  Ask();
  // The first request has been watched long enough but not closed, so no reward has been given
  // when the second one replaces it.
  Seconds(5.1);
  std::string second;
  InterfaceManager::ShowRewardVideoAd([&] { second += "rewarded;"; }, [&] { second += "notWatched;"; }, nullptr);
  EXPECT_TRUE(card->IsShowing());
  EXPECT_EQ(card->SecondsLeft(), SponsorCard::kMinSeconds) << "the new request watches from the start";
  Seconds(5.1);
  Click(CloseButton());
  EXPECT_EQ(answers, "") << "the first request's answer comes too late to count";
  EXPECT_EQ(second, "rewarded;");
}

// The pet's food video played through the card: the whole path from the rule to the reward.
TEST_F(SponsorCardTest, PetFoodThroughTheCard) {
  GameCore::DoGetPat();
  GameDatas::rolePatData->food(0);
  // The zero is saved as well, so the 5 that is read back at the end can only come from the
  // reward.
  GameDatas::SaveRolePatData();
  GameCore::DoAddFoodButtonClick();
  ASSERT_TRUE(card->IsShowing());
  Seconds(5.1);
  Click(CloseButton());
  EXPECT_EQ(GameDatas::rolePatData->food(), 5);
  // Reading again replaces the value in memory with the stored one, which shows that the reward
  // was saved too.
  GameDatas::ReadRolePatData();
  EXPECT_EQ(GameDatas::rolePatData->food(), 5);
  ASSERT_FALSE(Dialogs::ShownPrompts().empty());
  EXPECT_FALSE(Dialogs::ShownPrompts().back().isError);
}

}  // namespace
