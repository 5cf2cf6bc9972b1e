/*
 * Exercises the toast and the selection box through the calls the rules make, Dialogs::ShowPrompt
 * and Dialogs::ShowSelect, and through simulated taps, keys and passing time. The fixture installs
 * both panels on the test UI together with a sound controller whose sounds can be counted. A
 * request goes through Dialogs to the panel; a button press closes the box first and then calls
 * back with the button's index. The height test calls the panel directly instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SoundController.h"
#include "engine/audio/SilentAudio.h"
#include "rules/Dialogs.h"
#include "screens/lobby/PromptPanel.h"
#include "screens/lobby/SelectPanel.h"
#include "ScreensWorld.h"

namespace {

using screenstest::ScreensWorld;

class DialogsTest : public ScreensWorld {
 protected:
  // The controller plays into the silent audio, whose list of played sounds is what ButtonSounds
  // counts.
  DialogsTest() : audio(false) {
    sound = &engine.scene().Create("Sound").AddComponent<SoundController>(audio);
    installed = InstallDialogs(*ui, sound);
  }
  PromptPanel& prompt() { return *installed.prompt; }
  SelectPanel& select() { return *installed.select; }
  engine::GameObject& Button(int index) {
    return *engine::ui::Find(select().gameObject(), "Box/Buttons/Button" + std::to_string(index));
  }
  bool ButtonShown(int index) { return Button(index).activeSelf(); }
  int ButtonSounds() const {
    int n = 0;
    for (const auto& p : audio.PlayedSounds()) n += p == "Sounds/ButtonSound";
    return n;
  }
  float BkScale() { return prompt().promptBkTransform->gameObject().local().scale.x; }

  engine::SilentAudio audio;
  SoundController* sound = nullptr;
  InstalledDialogs installed;
};

TEST_F(DialogsTest, ToastColourWidthAndLife) {
  ASSERT_TRUE(installed.prompt && installed.select);
  struct Case {
    bool isError;
    engine::Color colour;
  };
  // The second pass reuses the same panel, so the toast must start again from scale 4 after a full
  // run.
  for (const Case c : {Case{true, {255, 0, 0, 255}}, Case{false, {0, 255, 0, 255}}}) {
    Dialogs::ShowPrompt("Insufficient cans", c.isError);
    EXPECT_TRUE(prompt().IsShowing());
    EXPECT_EQ(prompt().text(), "Insufficient cans");
    EXPECT_EQ(prompt().promptText->color, c.colour);
    EXPECT_FLOAT_EQ(prompt().promptBkTransform->sizeDelta.x, prompt().promptText->PreferredWidth() + 100);
    // A text width of zero would let the check above pass on the padding of 100 alone.
    EXPECT_GT(prompt().promptText->PreferredWidth(), 0);
    EXPECT_FLOAT_EQ(BkScale(), 4);
    Seconds(0.2);  // 30 units a second: popped in after 0.1 s
    EXPECT_FLOAT_EQ(BkScale(), 1);
    // Now 0.75 s in: the rise ended at 0.1 + 0.5 = 0.6 s.
    Seconds(0.55);  // 200 units a second up to 100
    EXPECT_FLOAT_EQ(prompt().promptBkTransform->anchoredPosition.y, -100);
    EXPECT_TRUE(prompt().IsShowing());
    // 1.55 s in, just before the end at 1.6 s; the next step reaches 1.75 s.
    Seconds(0.8);  // 0.1 s pop-in + 0.5 s rise + 1 s stay = 1.6 s
    EXPECT_TRUE(prompt().IsShowing()) << "stays the full second after rising";
    Seconds(0.2);
    EXPECT_FALSE(prompt().IsShowing());
  }
}

TEST_F(DialogsTest, ASecondToastReplacesTheFirstAndStaysItsFullTime) {
  Dialogs::ShowPrompt("first", true);
  Seconds(1.0);
  Dialogs::ShowPrompt("second", false);
  Dialogs::ShowPrompt("third", false);  // two in one frame: only the last is seen
  EXPECT_EQ(prompt().text(), "third");
  EXPECT_FLOAT_EQ(BkScale(), 4) << "the pop-in starts over";
  // The first toast would end at 1.6 s; the new one began at 1.0 s and lasts to 2.6 s. This step
  // stops at 2.5 s, the next at 2.8 s.
  Seconds(1.5);
  EXPECT_TRUE(prompt().IsShowing()) << "the first toast's end does not cut the new one short";
  Seconds(0.3);
  EXPECT_FALSE(prompt().IsShowing());
}

TEST_F(DialogsTest, ButtonsCallBackWithTheirIndexAfterTheBoxCloses) {
  struct Case {
    std::vector<std::string> buttons;
    int pressed;
  };
  const Case cases[] = {{{"OK"}, 0}, {{"Cancel", "Cover"}, 0}, {{"Cancel", "Cover"}, 1}};
  for (const Case& c : cases) {
    std::vector<int> calls;
    // Starts true, so the check for false passes only if the callback ran and found the box
    // already closed.
    bool shownDuringCall = true;
    Dialogs::ShowSelect({"Do you want to cover?", c.buttons,
                         [&](int index) {
                           calls.push_back(index);
                           shownDuringCall = select().IsShowing();
                         },
                         false});
    Frames(1);
    ASSERT_TRUE(select().IsShowing());
    EXPECT_EQ(select().titleText->text, "Tips");
    EXPECT_TRUE(ButtonShown(0));
    EXPECT_EQ(ButtonShown(1), c.buttons.size() == 2);
    for (std::size_t i = 0; i < c.buttons.size(); ++i) EXPECT_EQ(select().buttonTextList[i]->text, c.buttons[i]);
    // The sound list runs on across the cases, so only the difference counts for this press.
    const int soundsBefore = ButtonSounds();
    Click(Button(c.pressed));
    EXPECT_EQ(calls, std::vector<int>{c.pressed});
    EXPECT_FALSE(shownDuringCall);
    EXPECT_FALSE(select().IsShowing());
    EXPECT_EQ(ButtonSounds(), soundsBefore + 1);
    Frames(6);  // past the sound guard
  }
}

TEST_F(DialogsTest, ACallbackMayOpenTheBoxAgain) {
  std::vector<std::string> log;
  Dialogs::ShowSelect({"first", {"Cancel", "OK"},
                       [&](int index) {
                         log.push_back("first " + std::to_string(index));
                         // The box is already closed when the callback runs, so this is a fresh
                         // opening; closing after the callback would hide the second box at once.
                         Dialogs::ShowSelect({"second", {"OK"}, [&](int i) { log.push_back("second " + std::to_string(i)); },
                                              false});
                       },
                       false});
  Frames(1);
  Click(Button(1));
  ASSERT_TRUE(select().IsShowing()) << "the box the callback opened stays";
  EXPECT_EQ(select().promptText->text, "second");
  // The second box has one button, so the other one from the first box has to be hidden again.
  EXPECT_FALSE(ButtonShown(1));
  Click(Button(0));
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 0"}));
  EXPECT_FALSE(select().IsShowing());
}

TEST_F(DialogsTest, ReplacedBoxNeverCallsItsFirstCallback) {
  int first = 0, second = 0;
  // Both requests come before a frame passes, so the one press must reach only the later callback.
  Dialogs::ShowSelect({"one", {"OK"}, [&](int) { ++first; }, false});
  Dialogs::ShowSelect({"two", {"OK"}, [&](int) { ++second; }, false});
  Frames(1);
  Click(Button(0));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(DialogsTest, BackgroundAndEscapeClose) {
  struct Case {
    bool closeOnBackground;
    bool escape;  // else a tap on the dimmed background
    bool closed;
    std::vector<int> calls;
  };
  const Case cases[] = {
      {true, false, true, {}},    // tap outside: closes, no callback
      {false, false, false, {}},  // only a button closes it
      {true, true, true, {}},     // Escape is the background tap when that closes
      {false, true, true, {0}},   // else Escape is the left ("Cancel") button
  };
  for (const Case& c : cases) {
    std::vector<int> calls;
    Dialogs::ShowSelect({"Tap to close", {"Cancel", "OK"}, [&](int i) { calls.push_back(i); }, c.closeOnBackground});
    Frames(1);
    if (c.escape)
      Key(engine::Key::Escape);
    else
      ClickAt({20, 20});  // far from the window
    EXPECT_EQ(select().IsShowing(), !c.closed);
    EXPECT_EQ(calls, c.calls);
    // Closes a box that stayed open, after the calls were compared. Its callback holds a reference
    // to calls, which ends with this pass.
    if (select().IsShowing()) Click(Button(0));
  }
}

TEST_F(DialogsTest, KeyboardFocusStartsOnTheRightButtonAndStaysInTheBox) {
  struct Case {
    bool onKeys;  // the player's last input before the box opened: keys, or a tap
    std::vector<engine::Key> keys;  // before Enter
    int pressed;
  };
  const Case cases[] = {{false, {}, 1},
                        // After a tap the frame is hidden: the first arrow only shows it.
                        {false, {engine::Key::Left}, 1},
                        {false, {engine::Key::Left, engine::Key::Left}, 0},
                        {false, {engine::Key::Left, engine::Key::Left, engine::Key::Left}, 0},  // no way out of the box
                        {false, {engine::Key::Left, engine::Key::Left, engine::Key::Right}, 1},
                        // On keys the frame shows at once: the first arrow moves.
                        {true, {}, 1},
                        {true, {engine::Key::Left}, 0},
                        {true, {engine::Key::Left, engine::Key::Right}, 1}};
  // Example: after a tap, Left shows the frame on button 1, a second Left moves to button 0 and
  // Enter presses it. After Tab the frame is already visible, so a single Left gets there.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.onKeys ? "keys, " : "tap, ") << c.keys.size() << " arrow(s)");
    if (c.onKeys)
      Key(engine::Key::Tab);
    else
      ClickAt({20, 20});
    std::vector<int> calls;
    Dialogs::ShowSelect({"Cover?", {"Cancel", "Cover"}, [&](int i) { calls.push_back(i); }, false});
    Frames(1);
    EXPECT_EQ(ui->focusVisible(), c.onKeys);
    for (engine::Key k : c.keys) Key(k);
    Key(engine::Key::Enter);
    EXPECT_EQ(calls, std::vector<int>{c.pressed});
  }
  // One button: the focus is on it.
  std::vector<int> calls;
  Dialogs::ShowSelect({"Food +5", {"OK"}, [&](int i) { calls.push_back(i); }, false});
  Frames(1);
  Key(engine::Key::Enter);
  EXPECT_EQ(calls, std::vector<int>{0});
}

// The box is the text height plus 400, held between 650 and 1500, so the limits apply below 250
// and above 1100 of text.
TEST_F(DialogsTest, BoxHeightFollowsTheMessage) {
  struct Case {
    std::string text;
    float height;  // 0: between the bounds
  };
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "A very long message line that wraps.\n";
  const Case cases[] = {{"One line.", 650}, {longText, 1500}, {"a\nb\nc\nd\ne\nf", 0}};
  for (const Case& c : cases) {
    select().ShowPanel(c.text, "OK", nullptr, true);
    const float textHeight = select().promptText->PreferredHeightAt(select().content->size().x);
    if (c.height > 0) {
      EXPECT_FLOAT_EQ(select().BoxHeight(), c.height);
    } else {
      EXPECT_GT(select().BoxHeight(), 650);
      EXPECT_LT(select().BoxHeight(), 1500);
      EXPECT_FLOAT_EQ(select().BoxHeight(), textHeight + 400);
    }
    // The view is one unit taller than the room left by the 400: 251 in the smallest box, 1101 in
    // the tallest.
    EXPECT_FLOAT_EQ(select().scrollViewRect->sizeDelta.y, select().BoxHeight() - 400 + 1);
    // The content keeps the full text height even when the box is capped; the rest is reached by
    // scrolling.
    EXPECT_FLOAT_EQ(select().content->sizeDelta.y, textHeight);
    EXPECT_EQ(select().content->anchoredPosition.y, 0) << "scrolled to the top";
    select().OnBkButtonClick();
  }
}

TEST_F(DialogsTest, VideoMarkerShiftsTheRightButtonText) {
  // The pass without the marker comes second, so it also shows that the marker and the shift of 20
  // are taken back.
  for (bool ad : {true, false}) {
    // As the rules ask for it.
    Dialogs::ShowSelect({"Watch a video?", {"Cancel", "Watch"}, nullptr, false, ad});
    EXPECT_EQ(select().adFlgGo->activeSelf(), ad);
    EXPECT_EQ(select().buttonTextList[1]->rectTransform().anchoredPosition.x, ad ? 20 : 0);
    select().OnSelectButtonClick(0);
  }
}

TEST_F(DialogsTest, NoCallbackOnlyCloses) {
  // A null callback is allowed: the press must close the box without trying to call it.
  Dialogs::ShowSelect({"Insufficient cans", {"OK"}, nullptr, false});
  Frames(1);
  Click(Button(0));
  EXPECT_FALSE(select().IsShowing());
}

}  // namespace
