// Who gets the pointer: the topmost element that catches rays, modal panels that block what is
// below them, buttons that click only when released over themselves, toggles and dropdowns.
#include "UiTestSupport.h"

namespace uitest {
namespace {

using Pointers = UiWorld;

TEST_F(Pointers, TheTopmostElementThatCatchesRaysTakesThePointer) {
  GameObject& back = Solid("back", {0, 0, 500, 500});
  GameObject& front = Solid("front", {100, 100, 200, 200});
  GameObject& child = Solid("child", {50, 50, 20, 20}, &back);
  EXPECT_EQ(ui.Raycast({150, 150}), front.handle());
  EXPECT_EQ(ui.Raycast({60, 60}), child.handle());
  EXPECT_EQ(ui.Raycast({400, 400}), back.handle());
  EXPECT_EQ(ui.Raycast({700, 700}), Handle{});

  // Not catching rays, switched off, or in a group that lets the pointer through: skipped.
  front.GetComponent<UIImage>()->raycastTarget = false;
  EXPECT_EQ(ui.Raycast({150, 150}), back.handle());
  front.GetComponent<UIImage>()->raycastTarget = true;
  front.SetActive(false);
  EXPECT_EQ(ui.Raycast({150, 150}), back.handle());
  front.SetActive(true);
  front.AddComponent<UICanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(ui.Raycast({150, 150}), back.handle());

  // Drawn on top after moving to the end of its siblings.
  SetAsLastSibling(back);
  front.GetComponent<UICanvasGroup>()->blocksRaycasts = true;
  EXPECT_EQ(ui.Raycast({150, 150}), back.handle());
}

TEST_F(Pointers, MasksClipTheHitArea) {
  GameObject& view = Box("view", {0, 0, 100, 100});
  view.AddComponent<UIRectMask>();
  GameObject& inside = Solid("inside", {0, 0, 300, 300}, &view);
  EXPECT_EQ(ui.Raycast({50, 50}), inside.handle());
  EXPECT_EQ(ui.Raycast({150, 150}), Handle{});
}

TEST_F(Pointers, HigherCanvasesAreOnTopWhateverTheirCreationOrder) {
  GameObject& overlay = ui.CreateCanvas("Overlay", 10);
  GameObject& hud = ui.CreateCanvas("Hud", 0);
  GameObject& a = Solid("a", {0, 0, 100, 100}, &overlay);
  Solid("b", {0, 0, 100, 100}, &hud);
  EXPECT_EQ(ui.Raycast({50, 50}), a.handle());
}

TEST_F(Pointers, AModalPanelBlocksEverythingBelowIt) {
  int clicks = 0;
  Button("under", {0, 0, 1080, 1920}, nullptr, &clicks);
  GameObject& dialog = Box("dialog", {300, 800, 400, 300});
  dialog.AddComponent<UIPanel>().modal = true;
  int okClicks = 0;
  Button("ok", {100, 200, 200, 80}, &dialog, &okClicks);

  // Outside the dialog's box: nothing reacts, yet the press belongs to the UI.
  Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui.Raycast({100, 100}), Handle{});
  EXPECT_TRUE(ui.IsPointerOverUI({100, 100}));
  Tap({450, 1050});
  EXPECT_EQ(okClicks, 1);

  dialog.SetActive(false);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, AButtonClicksWhenReleasedOverItself) {
  int clicks = 0;
  UIButton& b = Button("b", {100, 100, 200, 100}, nullptr, &clicks);
  Down({150, 150});
  EXPECT_EQ(b.state(), SelectionState::Pressed);
  Up({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(b.state(), SelectionState::Pressed);

  // Dragged off and released outside: no click; it looks pressed only while over it.
  Down({150, 150});
  Move({500, 500});
  EXPECT_EQ(b.state(), SelectionState::Normal);
  Up({500, 500});
  EXPECT_EQ(clicks, 1);

  // Off and back on before release still counts.
  Down({150, 150});
  Move({500, 500});
  Move({160, 160});
  EXPECT_EQ(b.state(), SelectionState::Pressed);
  Up({160, 160});
  EXPECT_EQ(clicks, 2);

  // Pressed elsewhere and released over it: not a click either.
  Down({500, 500});
  Up({150, 150});
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointers, DisabledButtonsDoNothingAndLookDisabled) {
  int clicks = 0;
  UIButton& b = Button("b", {0, 0, 200, 100}, nullptr, &clicks);
  auto* img = b.gameObject().GetComponent<UIImage>();
  b.interactable = false;
  Tap({50, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b.state(), SelectionState::Disabled);
  EXPECT_EQ(img->stateTint, b.colors.disabled);

  // A canvas group above can disable a whole screen.
  b.interactable = true;
  canvas->AddComponent<UICanvasGroup>().interactable = false;
  Tap({50, 50});
  EXPECT_EQ(clicks, 0);
  canvas->GetComponent<UICanvasGroup>()->interactable = true;
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(img->stateTint, b.colors.normal);
}

TEST_F(Pointers, SpriteSwapShowsThePressedPicture) {
  UIButton& b = Button("b", {0, 0, 200, 100});
  auto* img = b.gameObject().GetComponent<UIImage>();
  img->texture = "UI/button";
  b.transition = UISelectable::Transition::SpriteSwap;
  b.sprites.pressed = "UI/button_down";
  Down({50, 50});
  EXPECT_EQ(img->swapTexture, "UI/button_down");
  Up({50, 50});
  EXPECT_EQ(img->swapTexture, "");
}

TEST_F(Pointers, TwoFingersPressTwoButtons) {
  int left = 0, right = 0;
  Button("l", {0, 0, 200, 200}, nullptr, &left);
  Button("r", {600, 0, 200, 200}, nullptr, &right);
  FrameWith([](Input& in) {
    in.OnPointer({PointerEvent::Type::Down, 1, {50, 50}, 0});
    in.OnPointer({PointerEvent::Type::Down, 2, {650, 50}, 0});
  });
  FrameWith([](Input& in) {
    in.OnPointer({PointerEvent::Type::Up, 2, {650, 50}, 0});
    in.OnPointer({PointerEvent::Type::Up, 1, {50, 50}, 0});
  });
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
}

TEST_F(Pointers, AClickThatClosesItsScreenEndsThePressCleanly) {
  GameObject& screen = Box("screen", {0, 0, 1080, 1920});
  int clicks = 0;
  UIButton& close = Button("close", {0, 0, 200, 200}, &screen, &clicks);
  close.onClick.AddListener([&] { engine.scene().Destroy(screen.handle()); });
  // A second press lands in the same frame, on what was under the screen.
  int underClicks = 0;
  UIButton& under = Button("under", {0, 0, 200, 200}, nullptr, &underClicks);
  SetAsFirstSibling(under.gameObject());
  Down({50, 50});
  FrameWith([](Input& in) {
    in.OnPointer({PointerEvent::Type::Up, 0, {50, 50}, 0});
    in.OnPointer({PointerEvent::Type::Down, 0, {50, 50}, 0});
    in.OnPointer({PointerEvent::Type::Up, 0, {50, 50}, 0});
  });
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(underClicks, 1);
  Frames(2);
}

TEST_F(Pointers, EventTriggersSeePressesAndDrags) {
  GameObject& pad = Solid("pad", {0, 1000, 1080, 920});
  auto& t = pad.AddComponent<UIEventTrigger>();
  std::vector<std::string> seen;
  t.onPointerDown = [&](const PointerEventData& e) { seen.push_back("down " + std::to_string(int(e.position.y))); };
  t.onDrag = [&](const PointerEventData& e) { seen.push_back("drag " + std::to_string(int(e.position.y))); };
  t.onPointerUp = [&](const PointerEventData&) { seen.push_back("up"); };
  t.onBeginDrag = [&](const PointerEventData&) { seen.push_back("begin"); };
  Down({500, 1500});
  Move({500, 1505});  // under the drag threshold
  Move({500, 1600});
  Up({500, 1600});
  // The press stays with the pad when the pad itself drags.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 1500", "begin", "drag 1600", "up"}));
}

TEST_F(Pointers, TogglesFlipAndGroupsKeepOneOn) {
  GameObject& groupObj = Box("group", {0, 0, 1080, 400});
  groupObj.AddComponent<UIToggleGroup>();
  std::vector<UIToggle*> toggles;
  std::vector<GameObject*> checks;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    GameObject& o = Solid("t" + std::to_string(i), {i * 300.0f, 0, 200, 200}, &groupObj);
    GameObject& check = Box("check", {0, 0, 50, 50}, &o);
    auto& t = o.AddComponent<UIToggle>();
    t.graphic = check.handle();
    t.group = groupObj.handle();
    t.onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
    toggles.push_back(&t);
    checks.push_back(&check);
  }
  toggles[0]->SetIsOn(true, false);
  Frame();
  EXPECT_TRUE(checks[0]->activeSelf());
  EXPECT_FALSE(checks[1]->activeSelf());

  Tap({350, 50});
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(checks[0]->activeSelf());
  EXPECT_TRUE(checks[1]->activeSelf());
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));

  // The chosen one stays on when tapped again: a group always has a choice.
  Tap({350, 50});
  EXPECT_TRUE(toggles[1]->isOn());

  // Alone, a toggle just flips.
  GameObject& solo = Solid("solo", {0, 600, 200, 200});
  auto& st = solo.AddComponent<UIToggle>();
  Tap({50, 650});
  EXPECT_TRUE(st.isOn());
  Tap({50, 650});
  EXPECT_FALSE(st.isOn());
}

class DropdownTest : public UiWorld {
 protected:
  DropdownTest() {
    GameObject& o = Solid("language", {100, 100, 400, 80});
    GameObject& label = Box("Label", {0, 0, 400, 80}, &o);
    label.AddComponent<UIText>().raycastTarget = false;
    d = &o.AddComponent<UIDropdown>();
    d->captionText = label.handle();
    d->options = {{"简体中文", ""}, {"繁體中文", ""}, {"English", "Flags/en"}};
    d->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    d->SetValue(0, false);
    caption = label.GetComponent<UIText>();
  }
  UIDropdown* d;
  UIText* caption;
  std::vector<int> changes;
};

TEST_F(DropdownTest, PicksAnOptionFromItsList) {
  EXPECT_EQ(caption->text, "简体中文");
  Tap({200, 140});
  ASSERT_TRUE(d->isOpen());
  // The list opens under the dropdown, one 80-high row per option.
  Tap({200, 180 + 2 * 80 + 40});
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text, "English");
  EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(DropdownTest, TappingOutsideOrBackClosesWithoutAChange) {
  int clicks = 0;
  Button("elsewhere", {600, 1500, 200, 200}, nullptr, &clicks);
  SetAsFirstSibling(*Find(*canvas, "elsewhere"));
  Tap({200, 140});
  ASSERT_TRUE(d->isOpen());
  Tap({700, 1600});
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(clicks, 0);  // the open list was modal: the tap only closed it
  Tap({200, 140});
  ASSERT_TRUE(d->isOpen());
  Key(engine::Key::Escape);
  EXPECT_FALSE(d->isOpen());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(d->value(), 0);
}

TEST_F(DropdownTest, KeysOpenTheListAndPickFromIt) {
  Key(engine::Key::Tab);  // onto the dropdown
  Key(engine::Key::Enter);
  ASSERT_TRUE(d->isOpen());
  // The focus starts on the chosen option and stays inside the list.
  EXPECT_EQ(engine.scene().Get(ui.focused())->name(), "Item 0");
  Key(engine::Key::Down);
  Key(engine::Key::Down);
  Key(engine::Key::Down);
  Key(engine::Key::Enter);
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(ui.focused(), d->owner());  // back on the dropdown for the next key
}

TEST_F(DropdownTest, ALongListScrollsAndHidingTheDropdownClosesIt) {
  d->options.clear();
  for (int i = 0; i < 20; ++i) d->options.push_back({"Country " + std::to_string(i), ""});
  d->maxVisibleItems = 5;
  d->SetValue(15, false);
  Tap({200, 140});
  ASSERT_TRUE(d->isOpen());
  Frame();
  // The chosen row is in view inside a 5-row list.
  GameObject* item = Find(*canvas, "DropdownList/List/Rows/Content/Item 15");
  ASSERT_NE(item, nullptr);
  const RectF row = item->GetComponent<RectTransform>()->canvasRect();
  const RectF list = Find(*canvas, "DropdownList/List")->GetComponent<RectTransform>()->canvasRect();
  EXPECT_EQ(list.h, 400);
  EXPECT_GE(row.y, list.y);
  EXPECT_LE(row.y + row.h, list.y + list.h);
  d->gameObject().SetActive(false);
  EXPECT_FALSE(d->isOpen());
}

TEST_F(DropdownTest, AnOptionsPictureKeepsItsProportionsInItsRow) {
  // A 3:2 flag in a square spot: drawn 3:2, inside the spot.
  renderer.AddPicture("Flags/en", {120, 80});
  d->Open();
  ASSERT_TRUE(d->isOpen());
  renderer.Clear({});
  Frame();
  const DrawTexture* flag = nullptr;
  for (const DrawTexture& c : renderer.drawn)
    if (renderer.PathOf(c.texture) == "Flags/en") flag = &c;
  ASSERT_NE(flag, nullptr);
  EXPECT_NEAR(flag->dest.w / flag->dest.h, 1.5f, 0.02f);
  const RectF spot = Find(*canvas, "DropdownList/List/Rows/Content/Item 2/Image")->GetComponent<RectTransform>()->canvasRect();
  EXPECT_LE(flag->dest.w, spot.w + 0.5f);
}

TEST_F(DropdownTest, TheListKeepsItsRowsInsideItsFrameAndOpensWhereAsked) {
  d->listBorder = {24, 24, 24, 24};
  d->listPadding = 12;
  struct Case {
    bool openUpward;
    float dropdownY;
    float listY;  // where the 3 rows of 80 and the frame go
  };
  // Upward when it fits above; below when only that fits; and the other way round.
  const Case cases[] = {{true, 600, 600 - 264}, {true, 100, 180}, {false, 600, 680}, {false, 1800, 1800 - 264}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.openUpward) + " at " + std::to_string(c.dropdownY));
    d->openUpward = c.openUpward;
    d->rectTransform().anchoredPosition.y = c.dropdownY;
    Frame();
    d->Open();
    ASSERT_TRUE(d->isOpen());
    Frame();
    GameObject* listObject = Find(*canvas, "DropdownList/List");
    ASSERT_NE(listObject, nullptr);
    const RectF list = listObject->GetComponent<RectTransform>()->canvasRect();
    EXPECT_EQ(list.y, c.listY);
    EXPECT_EQ(list.h, 3 * 80 + 24);
    EXPECT_EQ(listObject->GetComponent<UIImage>()->type, UIImage::Type::Sliced);
    for (int i = 0; i < 3; ++i) {
      const RectF row = Find(*listObject, "Rows/Content/Item " + std::to_string(i))->GetComponent<RectTransform>()->canvasRect();
      EXPECT_GE(row.x, list.x + 12);
      EXPECT_LE(row.x + row.w, list.x + list.w - 12);
      EXPECT_GE(row.y, list.y + 12);
      EXPECT_LE(row.y + row.h, list.y + list.h - 12);
    }
    d->Close();
    Frame();
  }
}

}  // namespace
}  // namespace uitest
