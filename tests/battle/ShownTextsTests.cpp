// The text check of the screen catalogue on a few texts made to show each fault, and the
// look-alikes that are none: it must find what a player would see and nothing else.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShownTexts.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace {

using engine::GameObject;
using engine::ui::UIText;

class TextCheck : public ::testing::Test {
 protected:
  TextCheck() {
    engine.time().fixedStep = 1.0f / 60;
    renderer = engine::CreateOffscreenRenderer(360, 640);
    ui = std::make_unique<engine::ui::UISystem>(engine, renderer.get(), &input);
    engine.AddSystem(ui.get());
    GameObject& c = ui->CreateCanvas("Canvas");
    auto* canvas = c.GetComponent<engine::ui::UICanvas>();
    canvas->scaleMode = engine::ui::UICanvas::ScaleMode::ConstantPixelSize;  // a unit is a pixel
    screen = &c;
  }
  ~TextCheck() override { engine.RemoveSystem(ui.get()); }

  // A box at (x, y) of the screen, in pixels.
  GameObject& Box(const std::string& name, engine::RectF r, GameObject* parent = nullptr) {
    GameObject& o = ui->CreateElement(name, (parent ? parent : screen)->handle());
    o.GetComponent<engine::ui::RectTransform>()->SetPoint({0, 0}, {r.w, r.h}, {r.x, r.y}, {0, 0});
    return o;
  }
  UIText& Text(const std::string& name, engine::RectF r, const std::string& text, GameObject* parent = nullptr) {
    UIText& t = Box(name, r, parent).AddComponent<UIText>();
    t.text = text;
    t.fontSize = 20;
    return t;
  }
  std::vector<std::string> Faults(shown::ScreenLanguage language = shown::ScreenLanguage::Unchecked,
                                  const std::map<std::string, std::string>& english = {}) {
    renderer->Clear(engine::Color::Black());
    engine.Frame(0);
    shown::Allowed allowed;
    allowed.words = {"Biscuit", "UID"};
    return shown::FindFaults(shown::CollectShownTexts(*ui), language, english, allowed);
  }

  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  engine::Input input;
  std::unique_ptr<engine::ui::UISystem> ui;
  GameObject* screen = nullptr;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST_F(TextCheck, FindsCutOverflowingAndOffScreenTexts) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no font installed";
  struct Case {
    const char* name;
    engine::RectF rect;
    const char* text;
    bool wrap;
    const char* says;  // "" for no fault
  } cases[] = {
      {"Fits", {10, 10, 200, 40}, "Start", true, ""},
      {"Cut", {10, 60, 80, 26}, "a few words that need three lines", true, "line(s) do not fit"},
      {"PastItsBox", {10, 100, 40, 30}, "Overflowing caption", false, "overflowing"},
      {"BrokenWord", {10, 140, 40, 400}, "Incomprehensibilities", true, "broken apart"},
      // A sign alone cannot be broken apart: it only runs past its box.
      {"Star", {100, 240, 6, 30}, "\xE2\x98\x85", true, "overflowing"},
      {"OffTheEdge", {330, 280, 100, 30}, "Edge", false, "off the screen"},
  };
  for (const Case& c : cases) Text(c.name, c.rect, c.text).horizontalOverflow =
      c.wrap ? UIText::HorizontalOverflow::Wrap : UIText::HorizontalOverflow::Overflow;
  const std::vector<std::string> faults = Faults();
  for (const Case& c : cases) {
    int found = 0;
    for (const std::string& f : faults)
      if (f.rfind(std::string("Canvas/") + c.name + " ", 0) == 0) {
        ++found;
        EXPECT_NE(f.find(c.says), std::string::npos) << f;
      }
    EXPECT_EQ(found, *c.says ? 1 : 0) << c.name << "\n" << Joined(faults);
  }
}

TEST_F(TextCheck, TellsTextsDrawnOverEachOtherFromDecorationsAndHiddenOnes) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no font installed";
  Text("Title", {10, 10, 200, 30}, "Level 152");
  Text("Cost", {20, 18, 200, 30}, "Cost x2");
  // A badge over its own label, by design.
  UIText& label = Text("Label", {10, 100, 200, 30}, "Upgrade");
  Text("Badge", {5, 0, 30, 30}, "!", &label.gameObject());
  // A row scrolled out of its list's mask, and a faded-out one: neither is seen.
  GameObject& list = Box("List", {10, 200, 200, 40});
  list.AddComponent<engine::ui::UIRectMask>();
  Text("Row", {0, 0, 200, 30}, "Row one", &list);
  Text("Hidden", {0, 60, 200, 30}, "Row one", &list);
  Text("Faded", {10, 200, 200, 30}, "Row one").color.a = 0;

  const std::vector<std::string> faults = Faults();
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_NE(faults[0].find("overlapping"), std::string::npos);
  EXPECT_NE(faults[0].find("Canvas/Title"), std::string::npos);
  EXPECT_NE(faults[0].find("Canvas/Cost"), std::string::npos);
}

TEST_F(TextCheck, FindsEnglishLeftOnAChineseScreenAndChineseOnAnEnglishOne) {
  if (engine::sdl::FindFontFile().empty()) GTEST_SKIP() << "no font installed";
  const std::map<std::string, std::string> english = {{"StartText", "Start"}, {"OkText", "OK"}};
  struct Case {
    const char* name;
    const char* text;
    const char* key;
    const char* says;
  } cases[] = {
      {"Keyed", "Start", "StartText", "its key's English row"},
      {"Short", "OK", "OkText", "its key's English row"},
      {"Unkeyed", "Recast <color=#fff>free</color>", "", "Recast, free"},
      {"Translated", "\xE5\xBC\x80\xE5\xA7\x8B", "StartText", ""},
      // An identity, a count, a level and a tag are no words; the allowed names are none either.
      {"Identity", "UID: A7BBF58871", "", ""},
      {"Count", "x2 Lv5 <size=40>25</size>", "", ""},
      {"Allowed", "Biscuit", "", ""},
  };
  float y = 10;
  for (const Case& c : cases) {
    Text(c.name, {10, y, 300, 30}, c.text).textKey = c.key;
    y += 60;
  }
  const std::vector<std::string> faults = Faults(shown::ScreenLanguage::Chinese, english);
  for (const Case& c : cases) {
    int found = 0;
    for (const std::string& f : faults)
      if (f.rfind(std::string("Canvas/") + c.name + " ", 0) == 0) {
        ++found;
        EXPECT_NE(f.find(c.says), std::string::npos) << f;
      }
    EXPECT_EQ(found, *c.says ? 1 : 0) << c.name << "\n" << Joined(faults);
  }
  // On an English screen the English is right and the Chinese is the fault.
  const std::vector<std::string> onEnglish = Faults(shown::ScreenLanguage::English);
  ASSERT_EQ(onEnglish.size(), 1u) << Joined(onEnglish);
  EXPECT_EQ(onEnglish[0].rfind("Canvas/Translated ", 0), 0u) << onEnglish[0];
  EXPECT_NE(onEnglish[0].find("Chinese on an English screen"), std::string::npos) << onEnglish[0];
}

}  // namespace
