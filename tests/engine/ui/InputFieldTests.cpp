// Input fields: typing and editing keys, limits counted in characters, content types, the IME's
// composition, and how editing starts and ends.
#include <variant>

#include "UiTestSupport.h"

namespace uitest {
namespace {

// Drives one UIInputField through simulated frames and checks its text, its caret, its callbacks
// and the platform's text-input state. The fixture wires the field to a text child and a
// placeholder child, and two listeners append what they are told to lists. Tests compare those
// lists whole, so an extra notification fails just as a missing one does. Editing starts either in
// code with BeginEdit or by a tap inside the field's rectangle, and after that typed text and keys
// arrive a frame at a time.
class FieldWorld : public UiWorld {
 protected:
  FieldWorld() {
    GameObject& o = Solid("name", {100, 100, 600, 100});
    GameObject& text = Box("Text", {10, 10, 580, 80}, &o);
    // The text and the hint lie over the field, so both are taken out of hit testing and a tap
    // there lands on the field itself.
    text.AddComponent<UIText>().raycastTarget = false;
    GameObject& hint = Box("Placeholder", {10, 10, 580, 80}, &o);
    hint.AddComponent<UIText>().text = "Enter nickname";
    hint.GetComponent<UIText>()->raycastTarget = false;
    field = &o.AddComponent<UIInputField>();
    field->textComponent = text.handle();
    field->placeholder = hint.handle();
    // The listeners are added after this line, so the set-up cannot leave an entry in the lists.
    field->SetTextWithoutNotify("");
    shown = text.GetComponent<UIText>();
    placeholder = &hint;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
  }
  // A field still editing ends its edit as it goes, telling the lists below: the objects go
  // while the lists are still here.
  ~FieldWorld() override { engine.scene().DestroyAll(); }
  // The whole string arrives as one text event in one frame. With a limit of 5 and "abc" already
  // in the field, "defgh" is therefore cut in the middle of an event: "de" goes in and "fgh" is
  // dropped.
  void Type(const std::string& s) {
    FrameWith([&](Input& in) { in.OnText(s); });
  }
  UIInputField* field;
  UIText* shown;
  GameObject* placeholder;
  std::vector<std::string> changes, ended;
};

// One step of a script: typed text or a key.
using Step = std::variant<std::string, engine::Key>;

// A limit of 0 means no limit. The name becomes the last part of the test's name, so it must be
// unique and hold only letters and digits.
struct EditCase {
  const char* name;
  int limit;
  UIInputField::ContentType type;
  std::vector<Step> steps;
  std::string expected;
};

class Editing : public FieldWorld, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, GivesTheExpectedText) {
  const EditCase& c = GetParam();
  // The limit and the content type are set before the first step, so they apply to all the typed
  // text.
  field->characterLimit = c.limit;
  field->contentType = c.type;
  field->BeginEdit();
  for (const Step& s : c.steps) {
    if (const auto* text = std::get_if<std::string>(&s)) Type(*text);
    else Key(std::get<engine::Key>(s));
  }
  EXPECT_EQ(field->text(), c.expected);
  EXPECT_EQ(shown->text, c.expected);
  // None of the scripts holds a key that ends editing, such as Enter or Escape; a case with one
  // would fail here.
  EXPECT_TRUE(field->isEditing());
}

using K = engine::Key;
using CT = UIInputField::ContentType;
// The filters look at each character and at where it would land. In "-12a3-" the first minus
// stands at the start and stays, while "a" and the last minus are dropped, giving "-123". After
// Home, the first "-" goes in before "12" and the caret steps past it, so the second one is no
// longer at the start and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Editing,
    ::testing::Values(
        EditCase{"TypingAppends", 0, CT::Standard, {std::string("ab"), std::string("c")}, "abc"},
        EditCase{"LimitCountsCharactersNotBytes", 3, CT::Standard, {std::string("中文字符")}, "中文字"},
        EditCase{"LimitCutsWhatIsTyped", 5, CT::Standard, {std::string("abc"), std::string("defgh")}, "abcde"},
        EditCase{"FullFieldTakesNothingMore", 2, CT::Standard, {std::string("ab"), std::string("c"), K::Backspace, std::string("d")}, "ad"},
        EditCase{"BackspaceRemovesAWholeCharacter", 0, CT::Standard, {std::string("a中😀"), K::Backspace, K::Backspace}, "a"},
        EditCase{"BackspaceAtTheStartDoesNothing", 0, CT::Standard, {std::string("ab"), K::Home, K::Backspace}, "ab"},
        EditCase{"CaretMovesAndInserts", 0, CT::Standard, {std::string("ac"), K::Left, std::string("b")}, "abc"},
        EditCase{"CaretStepsOverCjk", 0, CT::Standard, {std::string("中文"), K::Left, std::string("x")}, "中x文"},
        EditCase{"DeleteAtTheCaret", 0, CT::Standard, {std::string("abc"), K::Home, K::Delete}, "bc"},
        EditCase{"HomeAndEnd", 0, CT::Standard, {std::string("b"), K::Home, std::string("a"), K::End, std::string("c")}, "abc"},
        EditCase{"OneLineOnly", 0, CT::Standard, {std::string("a\nb\tc\r")}, "abc"},
        EditCase{"IntegerKeepsDigitsAndALeadingMinus", 0, CT::Integer, {std::string("-12a3-")}, "-123"},
        EditCase{"IntegerMinusOnlyFirst", 0, CT::Integer, {std::string("12"), K::Home, std::string("-"), std::string("-")}, "-12"},
        EditCase{"AlphanumericKeepsLettersAndDigits", 0, CT::Alphanumeric, {std::string("ab_c 1中")}, "abc1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldWorld, ATapStartsEditingAndEnterEndsIt) {
  EXPECT_TRUE(placeholder->activeSelf());
  Tap({300, 150});
  ASSERT_TRUE(field->isEditing());
  // The platform is asked for text (the on-screen keyboard), next to the field.
  EXPECT_TRUE(input.TextInputActive());
  // The area is the field's own rectangle, not the smaller box of its text.
  EXPECT_EQ(input.TextInputArea(), (RectF{100, 100, 600, 100}));
  Type("Ann");
  EXPECT_FALSE(placeholder->activeSelf());
  // Three letters in one event make one notification with the whole text, not one for each letter.
  EXPECT_EQ(changes, std::vector<std::string>{"Ann"});
  Key(engine::Key::Enter);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
  EXPECT_FALSE(input.TextInputActive());
}

TEST_F(FieldWorld, APressElsewhereEndsEditing) {
  Tap({300, 150});
  Type("x");
  // No widget lies at this point: a press on empty space is enough to end the edit.
  Tap({900, 1500});
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(ended, std::vector<std::string>{"x"});
}

TEST_F(FieldWorld, TheImeCompositionShowsUnderlinedButIsNotTheText) {
  Tap({300, 150});
  Type("ab");
  FrameWith([](Input& in) { in.SetComposition("ni"); });
  EXPECT_EQ(field->text(), "ab");
  // What is shown is the text with the composition put in at the caret, so the two strings differ
  // until the IME commits.
  EXPECT_EQ(shown->text, "abni");
  EXPECT_FALSE(placeholder->activeSelf());
  // Keys belong to the IME while it composes.
  FrameWith([](Input& in) { in.OnKey(engine::Key::Backspace, true); });
  FrameWith([](Input& in) { in.OnKey(engine::Key::Backspace, false); });
  EXPECT_EQ(field->text(), "ab");
  // The underline sits under "ni": text at 40 px is 20 wide a letter, from the text's left.
  renderer.Clear({});
  Frame();
  bool underline = false;
  // The field starts at x = 100 and its text 10 further in, so "ab" ends at 110 + 2 * 20 = 150,
  // where the line must begin. "ni" makes it 40 wide, and the height limit keeps larger filled
  // rectangles from matching.
  for (const auto& [r, c] : renderer.filled)
    if (std::abs(r.x - (110 + 40)) < 0.5f && std::abs(r.w - 40) < 0.5f && r.h <= 3) underline = true;
  EXPECT_TRUE(underline);
  // Committed: the composition becomes text at the caret.
  FrameWith([](Input& in) {
    // The composition is emptied in the same frame as the final text comes, so "ni" is replaced
    // and not kept beside it.
    in.SetComposition("");
    in.OnText("你");
  });
  EXPECT_EQ(field->text(), "ab你");
  EXPECT_EQ(shown->text, "ab你");
}

TEST_F(FieldWorld, EditingKeepsKeysFromTheScreen) {
  GameObject& panel = Box("panel", {0, 0, 1080, 1920});
  int backs = 0;
  panel.AddComponent<UIPanel>().onBack = [&] { ++backs; };
  // The panel's corner is at (0, 0), so the field keeps its place on the canvas and the tap below
  // still hits it.
  field->gameObject().SetParent(panel.handle());
  int clicks = 0;
  Button("ok", {100, 400, 200, 100}, &panel, &clicks);
  Tap({300, 150});
  // The space is typed, not a press of a button.
  FrameWith([](Input& in) {
    in.OnKey(engine::Key::Space, true);
    in.OnText("a b");
  });
  EXPECT_EQ(field->text(), "a b");
  Key(engine::Key::Escape);  // ends the typing, does not leave the screen
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(backs, 0);
  Key(engine::Key::Escape);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(FieldWorld, ALongTextSlidesToKeepTheCaretInView) {
  field->BeginEdit();
  Type(std::string(40, 'w'));  // 800 wide in a 580 box
  // The caret is at 800, so the text must move at least 220 to the left to bring it inside 580;
  // the bound leaves some slack.
  EXPECT_LT(shown->drawOffset.x, -200);
  Key(engine::Key::Home);
  EXPECT_FLOAT_EQ(shown->drawOffset.x, 0);
  field->EndEdit();
  EXPECT_FLOAT_EQ(shown->drawOffset.x, 0);
}

TEST_F(FieldWorld, SetTextRespectsTheLimitAndTapsPlaceTheCaret) {
  field->characterLimit = 15;
  field->SetText("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(field->text(), "abcdefghijklmno");
  // Checked before the next SetText, which would add its own entry. The listener gets the cut
  // text, not the 26 letters passed in.
  EXPECT_EQ(changes, std::vector<std::string>{"abcdefghijklmno"});
  field->SetText("abcd");
  // A tap between "b" and "c" (letters are 20 wide from x = 110).
  Tap({110 + 41, 150});
  // 41 px into the text is 2.05 letters, nearest to the boundary after "b".
  EXPECT_EQ(field->caret(), 2u);
  Type("X");
  EXPECT_EQ(field->text(), "abXcd");
}

TEST_F(FieldWorld, AFieldHiddenWhileTypingGivesTheKeyboardBack) {
  Tap({300, 150});
  ASSERT_TRUE(input.TextInputActive());
  field->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(input.TextInputActive());
  // Hiding the field ends the edit like any other ending: one notification, with the text still
  // empty because nothing was typed.
  EXPECT_EQ(ended, std::vector<std::string>{""});
}

TEST_F(FieldWorld, ADisabledFieldDoesNotEdit) {
  field->interactable = false;
  Tap({300, 150});
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(input.TextInputActive());
}

}  // namespace
}  // namespace uitest
