// Keyboard and gamepad focus: spatial moves, Tab order, staying inside the topmost modal panel,
// pressing, back, and how the pointer and the focus frame go together.
#include "UiTestSupport.h"

namespace uitest {
namespace {

using engine::Key;

class FocusGrid : public UiWorld {
 protected:
  // Three rows of three 200 x 100 buttons, 100 apart, named "r<row>c<col>".
  FocusGrid() {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const std::string name = "r" + std::to_string(r) + "c" + std::to_string(c);
        UIButton& b = Button(name, {100 + c * 300.0f, 100 + r * 200.0f, 200, 100});
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
      }
  }
  std::string Focused() {
    GameObject* o = engine.scene().Get(ui.focused());
    return o ? o->name() : "";
  }
  std::vector<std::string> pressed;
};

TEST_F(FocusGrid, ArrowsMoveToTheNearestWidgetInThatDirection) {
  Key(Key::Right);  // the first move shows the focus on the first widget
  EXPECT_EQ(Focused(), "r0c0");
  EXPECT_TRUE(ui.focusVisible());
  const std::pair<engine::Key, const char*> steps[] = {
      {Key::Right, "r0c1"}, {Key::Down, "r1c1"}, {Key::Down, "r2c1"}, {Key::Down, "r2c1"},  // no wrap
      {Key::Left, "r2c0"},  {Key::Up, "r1c0"},   {Key::Right, "r1c1"}, {Key::Right, "r1c2"},
      {Key::Right, "r1c2"}, {Key::Up, "r0c2"},
  };
  for (const auto& [k, expected] : steps) {
    Key(k);
    EXPECT_EQ(Focused(), expected);
  }
}

TEST_F(FocusGrid, MovesPreferWidgetsStraightAhead) {
  // A widget off to the side, nearly as near, loses to one in line.
  Button("offside", {560, 380, 40, 40});
  ui.SetFocus(Find(*canvas, "r0c0")->handle());
  Key(Key::Right);
  EXPECT_EQ(Focused(), "r0c1");
}

TEST_F(FocusGrid, TabFollowsLayoutOrderAndWraps) {
  ui.SetFocus(Find(*canvas, "r2c1")->handle());
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "r2c2");
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "r0c0");
  FrameWith([](Input& in) {
    in.OnKey(Key::Shift, true);
    in.OnKey(Key::Tab, true);
  });
  EXPECT_EQ(Focused(), "r2c2");
}

TEST_F(FocusGrid, DisabledAndHiddenWidgetsAreSkipped) {
  Find(*canvas, "r0c1")->GetComponent<UIButton>()->interactable = false;
  Find(*canvas, "r0c2")->SetActive(false);
  ui.SetFocus(Find(*canvas, "r0c0")->handle());
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "r1c0");
  Key(Key::Up);
  Key(Key::Right);
  EXPECT_EQ(Focused(), "r1c1");  // nothing ahead on the first row: the nearest lower right
}

TEST_F(FocusGrid, EnterSpaceAndPadAPressTheFocusedWidget) {
  ui.SetFocus(Find(*canvas, "r1c1")->handle());
  Key(Key::Enter);
  Key(Key::Space);
  Pad(PadButton::A);
  EXPECT_EQ(pressed, (std::vector<std::string>{"r1c1", "r1c1", "r1c1"}));
  // Only a visible focus looks highlighted.
  EXPECT_EQ(Find(*canvas, "r1c1")->GetComponent<UIButton>()->state(), SelectionState::Highlighted);
}

TEST_F(FocusGrid, AModalPanelKeepsTheFocusInside) {
  ui.SetFocus(Find(*canvas, "r0c0")->handle());
  Frame();
  GameObject& dialog = Box("dialog", {200, 900, 700, 400});
  auto& panel = dialog.AddComponent<UIPanel>();
  panel.modal = true;
  panel.defaultFocus = "ok";
  Button("cancel", {50, 250, 250, 100}, &dialog).onClick.AddListener([this] { pressed.push_back("cancel"); });
  Button("ok", {400, 250, 250, 100}, &dialog).onClick.AddListener([this] { pressed.push_back("ok"); });
  Frame();
  // The visible focus moved into the new dialog, onto its default widget.
  EXPECT_EQ(Focused(), "ok");
  Key(Key::Up);
  EXPECT_EQ(Focused(), "ok");  // the buttons behind the dialog cannot be reached
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "cancel");
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "ok");
  Key(Key::Enter);
  EXPECT_EQ(pressed, std::vector<std::string>{"ok"});
  // Gone again: the focus is back among the screen's buttons.
  dialog.SetActive(false);
  Key(Key::Down);
  EXPECT_EQ(Focused().substr(0, 1), "r");
}

TEST_F(FocusGrid, BackGoesToTheTopmostPanelThatHasABackAction) {
  std::vector<std::string> backs;
  GameObject& lobby = Box("lobby", {0, 0, 1080, 1920});
  lobby.AddComponent<UIPanel>().onBack = [&] { backs.push_back("lobby"); };
  GameObject& toastLayer = Box("toast", {0, 0, 1080, 200});
  toastLayer.AddComponent<UIPanel>();  // no back action, not modal: back passes through
  Key(Key::Escape);
  Pad(PadButton::B);
  EXPECT_EQ(backs, (std::vector<std::string>{"lobby", "lobby"}));
  // A modal box without a back action keeps back to itself.
  GameObject& box = Box("box", {0, 0, 500, 500});
  box.AddComponent<UIPanel>().modal = true;
  Key(Key::Escape);
  EXPECT_EQ(backs.size(), 2u);
  box.GetComponent<UIPanel>()->onBack = [&] { backs.push_back("box"); };
  Key(Key::Escape);
  EXPECT_EQ(backs.back(), "box");
}

TEST_F(FocusGrid, ClosingWindowsHandTheFocusBackToWhatHadItWhenTheyOpened) {
  auto dialog = [&](const std::string& name, float y) -> GameObject& {
    GameObject& d = Box(name, {100, y, 800, 300});
    auto& panel = d.AddComponent<UIPanel>();
    panel.modal = true;
    panel.defaultFocus = "ok";
    Button("cancel", {50, 100, 250, 100}, &d);
    Button("ok", {450, 100, 250, 100}, &d);
    return d;
  };
  ui.SetFocus(Find(*canvas, "r1c1")->handle());
  Frame();
  GameObject& first = dialog("first", 900);
  Frame();
  EXPECT_EQ(PathOf(*engine.scene().Get(ui.focused())), "Canvas/first/ok");
  Key(Key::Left);  // off the default, so coming back is not mistaken for a fresh start
  EXPECT_EQ(PathOf(*engine.scene().Get(ui.focused())), "Canvas/first/cancel");
  // A window whose code puts the focus on one of its widgets keeps that choice.
  GameObject& second = dialog("second", 1300);
  ui.SetFocus(Find(second, "cancel")->handle());
  Frame();
  EXPECT_EQ(PathOf(*engine.scene().Get(ui.focused())), "Canvas/second/cancel");
  second.SetActive(false);
  Frame();
  EXPECT_EQ(PathOf(*engine.scene().Get(ui.focused())), "Canvas/first/cancel");
  first.SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "r1c1");
  EXPECT_TRUE(ui.focusVisible());
}

TEST_F(FocusGrid, ANewWindowShowsTheFrameOnlyToAPlayerOnKeys) {
  for (const bool onKeys : {false, true}) {
    SCOPED_TRACE(onKeys ? "after a key" : "after a tap");
    if (onKeys)
      Key(Key::Tab);
    else
      Tap({10, 1800});  // nothing there
    GameObject& d = Box("dialog", {100, 900, 800, 300});
    auto& panel = d.AddComponent<UIPanel>();
    panel.modal = true;
    Button("ok", {450, 100, 250, 100}, &d).onClick.AddListener([this] { pressed.push_back("ok"); });
    Frame();
    // Either way Enter presses the window's widget at once.
    EXPECT_EQ(Focused(), "ok");
    EXPECT_EQ(ui.focusVisible(), onKeys);
    Key(Key::Enter);
    EXPECT_EQ(pressed, std::vector<std::string>{"ok"});
    pressed.clear();
    engine.scene().Destroy(d.handle());
    Frame();
  }
}

TEST_F(FocusGrid, AFocusWhoseWidgetGoesMovesNearbyUnlessTheArrowsSteer) {
  for (const bool navigating : {true, false}) {
    SCOPED_TRACE(navigating ? "navigating" : "the arrows steer");
    Find(*canvas, "r0c0")->SetActive(true);
    ui.SetFocus(Find(*canvas, "r0c0")->handle());
    ui.navigationEnabled = navigating;
    Frame();
    Find(*canvas, "r0c0")->SetActive(false);
    Frame();
    // On a screen being navigated the nearest widget takes it; over a battle, nothing does.
    EXPECT_EQ(Focused(), navigating ? "r1c0" : "");
    EXPECT_EQ(ui.focusVisible(), navigating);
  }
}

TEST_F(FocusGrid, PadStartGoesToTheTopmostPanelWithAMenuAction) {
  std::vector<std::string> menus;
  GameObject& hud = Box("hud", {0, 0, 1080, 1920});
  hud.AddComponent<UIPanel>().onMenu = [&] { menus.push_back("hud"); };
  Box("banner", {0, 0, 1080, 200}).AddComponent<UIPanel>();  // no action, not modal: passes through
  Pad(PadButton::Start);
  EXPECT_EQ(menus, std::vector<std::string>{"hud"});
  GameObject& box = Box("box", {0, 0, 500, 500});
  auto& modal = box.AddComponent<UIPanel>();
  modal.modal = true;
  modal.onBack = [&] { menus.push_back("back"); };
  Pad(PadButton::Start);  // a modal box without a menu action keeps Start to itself
  EXPECT_EQ(menus.size(), 1u);
  modal.onMenu = [&] { menus.push_back("box"); };
  Pad(PadButton::Start);
  EXPECT_EQ(menus.back(), "box");
}

TEST_F(FocusGrid, AHeldKeyPressesAndBacksOutOnceButKeepsMoving) {
  std::vector<std::string> backs;
  Box("screen", {0, 0, 1080, 1920}).AddComponent<UIPanel>().onBack = [&] { backs.push_back("back"); };
  ui.SetFocus(Find(*canvas, "r0c0")->handle());
  for (const engine::Key k : {Key::Enter, Key::Escape, Key::Down}) {
    FrameWith([&](Input& in) { in.OnKey(k, true); });
    for (int i = 0; i < 3; ++i) FrameWith([&](Input& in) { in.OnKey(k, true, true); });  // the key repeats
    FrameWith([&](Input& in) { in.OnKey(k, false); });
  }
  EXPECT_EQ(pressed, std::vector<std::string>{"r0c0"});
  EXPECT_EQ(backs.size(), 1u);
  EXPECT_EQ(Focused(), "r2c0");  // the arrow's repeats went on down the column
}

TEST_F(FocusGrid, ThePointerMovesTheFocusWithoutTheFrame) {
  Key(Key::Right);
  ASSERT_TRUE(ui.focusVisible());
  renderer.Clear({});
  Frame();
  const std::size_t withFrame = renderer.filled.size();
  Move({750, 350});  // hovering r1c2 with the mouse
  EXPECT_EQ(Focused(), "r1c2");
  EXPECT_FALSE(ui.focusVisible());
  EXPECT_EQ(Find(*canvas, "r1c2")->GetComponent<UIButton>()->state(), SelectionState::Highlighted);
  renderer.Clear({});
  Frame();
  // The frame is four bars around the focused widget.
  EXPECT_EQ(renderer.filled.size() + 4, withFrame);
  // Keys go on from where the pointer left the focus.
  Key(Key::Left);
  EXPECT_EQ(Focused(), "r1c2");  // the first key only shows the frame
  Key(Key::Left);
  EXPECT_EQ(Focused(), "r1c1");
}

TEST_F(FocusGrid, AHeldStickMovesThenRepeats) {
  ui.SetFocus(Find(*canvas, "r0c0")->handle());
  input.SetLeftStick({0, -1});  // down
  Frame();
  EXPECT_EQ(Focused(), "r1c0");
  Frames(10);  // 0.2 s: not yet repeating
  EXPECT_EQ(Focused(), "r1c0");
  Frames(11);  // past the 0.4 s delay
  EXPECT_EQ(Focused(), "r2c0");
  input.SetLeftStick({});
  Frame();
  input.SetLeftStick({1, 0.2f});  // mostly right
  Frame();
  EXPECT_EQ(Focused(), "r2c1");
  input.SetLeftStick({});
  ui.navigationEnabled = false;  // the battle steers the hero with the stick
  input.SetLeftStick({1, 0});
  Frames(3);
  EXPECT_EQ(Focused(), "r2c1");
}

TEST_F(UiWorld, MovesGoToTheNearestWidgetThatWayWhicheverPanelItIsOn) {
  // A HUD panel with a top bar and two slots at the bottom; over it a window of a wide card
  // over a row of a button on the left and a smaller one on the right, with a button below
  // them in the middle. One slot sits just below the left button (nearer than the middle
  // one), the other under the middle one.
  GameObject& hud = Box("hud", {0, 0, 1080, 1920});
  hud.AddComponent<UIPanel>();
  Button("topBar", {400, 20, 280, 80}, &hud);
  Button("nearSlot", {50, 1375, 120, 100}, &hud);
  Button("lowSlot", {400, 1700, 120, 150}, &hud);
  GameObject& window = Box("window", {0, 0, 1080, 1920});
  window.AddComponent<UIPanel>();
  Button("card", {50, 1000, 980, 200}, &window);
  Button("refresh", {50, 1230, 340, 130}, &window);
  Button("video", {690, 1260, 340, 84}, &window);
  Button("start", {370, 1400, 340, 130}, &window);
  auto focused = [&] {
    GameObject* o = engine.scene().Get(ui.focused());
    return o ? o->name() : std::string();
  };
  struct Step {
    const char* from;
    engine::Key key;
    const char* to;
  };
  const Step steps[] = {
      {"window/card", Key::Down, "refresh"},   // the row just below, not the centred button farther down
      {"window/refresh", Key::Right, "video"},  // in line beats the nearer one below and to the side
      {"window/video", Key::Left, "refresh"},
      {"window/refresh", Key::Down, "nearSlot"},  // the nearest below, though outside the window
      {"window/start", Key::Down, "lowSlot"},
      {"window/start", Key::Up, "refresh"},
      // From the HUD up into the window over it: its nearest widget, not the HUD's far top bar.
      {"hud/lowSlot", Key::Up, "start"},
      {"hud/nearSlot", Key::Up, "refresh"},
      {"window/card", Key::Up, "topBar"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string(st.from) + " -> " + st.to);
    ui.SetFocus(Find(*canvas, st.from)->handle());
    Key(st.key);
    EXPECT_EQ(focused(), st.to);
  }
}

TEST_F(UiWorld, FocusScrollsAListToShowTheWidget) {
  GameObject& view = Solid("view", {0, 0, 400, 300});
  view.AddComponent<UIRectMask>();
  GameObject& content = Box("content", {0, 0, 400, 1000}, &view);
  auto& scroll = view.AddComponent<UIScrollView>();
  scroll.content = content.handle();
  for (int i = 0; i < 10; ++i) Button("item" + std::to_string(i), {0, i * 100.0f, 400, 100}, &content);
  ui.SetFocus(Find(content, "item0")->handle());
  Key(Key::Tab);
  Key(Key::Tab);
  Key(Key::Tab);
  Key(Key::Tab);  // item4: 400..500, below the 300-high view
  EXPECT_FLOAT_EQ(scroll.scrollOffset().y, 200);
}

}  // namespace
}  // namespace uitest
