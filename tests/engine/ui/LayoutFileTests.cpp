// Layout files: what a good file builds, and that every kind of mistake is reported with the
// file and the element it is in, with nothing built.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "engine/Log.h"
#include "engine/ui/LayoutFile.h"

namespace uitest {
namespace {

// Turns JSON layouts into widget trees and checks both the trees and the errors. Text goes through
// LayoutDocument::Parse, which gives back null and fills in an error when the file is wrong; a
// good document then builds its main tree with Build and its named templates with BuildTemplate.
// Both return a LayoutResult that tests true on success and carries either the root's handle or
// the error. BindActions comes after building, since it connects handlers to the action names held
// by the built widgets. The last tests load by file name through the UI system and try a layout
// from the source assets.
std::string ReadFixture(const std::string& name) {
  // A file that cannot be opened gives an empty string here, so a missing fixture shows up only
  // when the text is parsed.
  std::ifstream in(std::string(RINGFALL_UI_FIXTURES_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LayoutFiles : public UiWorld {
 protected:
  LayoutFiles() {
    // Keys other than these two come back in brackets, so a text such as "[EnglishText]" proves
    // that the key went through the resolver and was not copied from the file as it stood.
    ui.SetTextResolver([](std::string_view key) {
      if (key == "SelectPanelTitleText") return std::string("Tips");
      if (key == "QueDingButtonText") return std::string("OK");
      return "[" + std::string(key) + "]";
    });
  }
  // Parses and builds the settings fixture under the canvas. It returns null when parsing fails,
  // so callers assert on the result before they use it.
  GameObject* BuildSettings() {
    std::string error;
    doc = LayoutDocument::Parse(ReadFixture("settings_panel.json"), "ui/settings_panel.json", &error);
    // The ASSERT macros need a function that returns void, so this is an EXPECT and the null
    // return below does the stopping.
    EXPECT_TRUE(doc) << error;
    if (!doc) return nullptr;
    LayoutContext ctx;
    // The document knows nothing of the UI system by itself; this callback is what links its text
    // keys to the resolver set in the constructor.
    ctx.resolveText = [this](std::string_view k) { return ui.ResolveText(k); };
    const LayoutResult r = doc->Build(engine.scene(), canvas->handle(), ctx);
    EXPECT_TRUE(r) << r.error;
    return engine.scene().Get(r.root);
  }
  // Kept after the build because tests go on to make template entries from the same document.
  std::unique_ptr<LayoutDocument> doc;
};

TEST_F(LayoutFiles, AGoodFileBuildsItsTreeWithEveryComponentSet) {
  GameObject* root = BuildSettings();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "SetPanel");
  EXPECT_TRUE(root->GetComponent<UIPanel>()->modal);
  EXPECT_EQ(root->GetComponent<UIImage>()->color, (Color{0, 0, 0, 128}));

  // Texts by key through the game's table.
  EXPECT_EQ(Find<UIText>(*root, "Box/Title")->text, "Tips");
  // The key stays on the widget beside the resolved text, which lets a later language change look
  // it up again.
  EXPECT_EQ(Find<UIText>(*root, "Box/Title")->textKey, "SelectPanelTitleText");
  EXPECT_EQ(Find<UIText>(*root, "Box/Close/Text")->text, "OK");
  EXPECT_EQ(Find<UIText>(*root, "Box/Title")->alignment, Align::MiddleCenter);

  // References between elements.
  auto* sound = Find<UIToggle>(*root, "Box/Sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isOn());
  // The toggle's state shows in its children: when it is on, "On" is active and "Off" is not.
  EXPECT_TRUE(Find(*root, "Box/Sound/On")->activeSelf());
  EXPECT_FALSE(Find(*root, "Box/Sound/Off")->activeSelf());
  auto* scroll = Find<UIScrollView>(*root, "Box/List");
  // The file names the content by its path, and the build turns that path into the object's
  // handle.
  EXPECT_EQ(scroll->content, Find(*root, "Box/List/Viewport/Content")->handle());
  EXPECT_EQ(scroll->movement, UIScrollView::Movement::Elastic);
  EXPECT_NE(Find<UIRectMask>(*root, "Box/List/Viewport"), nullptr);  // the viewport clips
  auto* lang = Find<UIDropdown>(*root, "Box/Language");
  EXPECT_EQ(lang->value(), 2);
  // The label shows the option picked by the value. Its key is not one of the resolver's two,
  // hence the brackets.
  EXPECT_EQ(Find<UIText>(*root, "Box/Language/Label")->text, "[EnglishText]");
  auto* close = Find<UIButton>(*root, "Box/Close");
  EXPECT_EQ(close->transition, UISelectable::Transition::SpriteSwap);
  EXPECT_EQ(close->sprites.pressed, "UI/button_down");
  EXPECT_EQ(close->actionArg, 1);

  // Laid out as the file says: a 900 x 1200 box in the middle, rows stacked inside.
  const RectF box = Find(*root, "Box")->GetComponent<RectTransform>()->canvasRect();
  // On a 1080 x 1920 canvas the margins are (1080 - 900) / 2 = 90 and (1920 - 1200) / 2 = 360.
  EXPECT_EQ(box, (RectF{90, 360, 900, 1200}));
  const RectF title = Find(*root, "Box/Title")->GetComponent<RectTransform>()->canvasRect();
  // The title sits 40 in from the box's left and top, 90 + 40 and 360 + 40, and 40 is left free on
  // its right too: 900 - 2 * 40 = 820.
  EXPECT_EQ(title, (RectF{130, 400, 820, 80}));
  const RectF label = Find(*root, "Box/Language/Label")->GetComponent<RectTransform>()->canvasRect();
  EXPECT_EQ(label.w, 780);

  // The modal panel's default widget takes the focus on the first key.
  Key(engine::Key::Down);
  EXPECT_EQ(ui.focused(), Find(*root, "Box/Close")->handle());
}

TEST_F(LayoutFiles, TemplatesBuildListEntriesOnDemand) {
  GameObject* root = BuildSettings();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(doc->TemplateNames(), std::vector<std::string>{"PreGiftItem"});
  GameObject* content = Find(*root, "Box/List/Viewport/Content");
  for (int i = 0; i < 4; ++i) {
    const LayoutResult r = doc->BuildTemplate("PreGiftItem", engine.scene(), content->handle(), {});
    ASSERT_TRUE(r) << r.error;
  }
  // Four entries are used because they fill two rows of two, so the height checked below includes
  // the gap between rows.
  EXPECT_EQ(content->children().size(), 4u);
  // Two rows of 120 and a 20 gap: the fitted content grows with its entries.
  EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->size().y, 260);
  // An unknown name gives a failed result and adds no entry.
  EXPECT_FALSE(doc->BuildTemplate("Nope", engine.scene(), content->handle(), {}));
  // The parent handle is empty here, and the error still names the missing template.
  EXPECT_NE(doc->BuildTemplate("Nope", engine.scene(), {}, {}).error.find("no template named \"Nope\""),
            std::string::npos);
}

TEST_F(LayoutFiles, ActionsBindToTheScreensHandlers) {
  GameObject* root = BuildSettings();
  ASSERT_NE(root, nullptr);
  std::vector<std::string> calls;
  // Handlers are found by name, so the spelling here must match the layout file letter for letter.
  // A name in the tree that has no handler comes back in the returned list. The one int carries
  // what the widget has to say: a button's own argument, 1 or 0 for a toggle, the option's index
  // for a dropdown.
  const auto unbound = BindActions(*root, {
      {"OnSelectButtonClick", [&](int i) { calls.push_back("select " + std::to_string(i)); }},
      {"OnSetButtonClick", [&](int on) { calls.push_back("sound " + std::to_string(on)); }},
      {"OnLanagueChange", [&](int v) { calls.push_back("language " + std::to_string(v)); }},
  });
  EXPECT_TRUE(unbound.empty());
  Find<UIButton>(*root, "Box/Close")->Press();
  // The toggle was built on and the dropdown at 2, so this call and the next are real changes and
  // not repeats of the current value.
  Find<UIToggle>(*root, "Box/Sound")->SetIsOn(false);
  Find<UIDropdown>(*root, "Box/Language")->SetValue(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"select 1", "sound 0", "language 0"}));
  // An entry made from a template is bound by a call of its own. With no handlers given, its one
  // action comes back as unbound.
  const LayoutResult entry = doc->BuildTemplate("PreGiftItem", engine.scene(), canvas->handle(), {});
  EXPECT_EQ(BindActions(*engine.scene().Get(entry.root), {}), std::vector<std::string>{"OnGiftClick"});
}

TEST_F(LayoutFiles, KeyedTextsFollowALanguageChange) {
  GameObject* root = BuildSettings();
  ASSERT_NE(root, nullptr);
  // Any other key gives "?", so the title can only match if it was looked up again by its own key.
  ui.SetTextResolver([](std::string_view key) { return key == "SelectPanelTitleText" ? "提示" : "?"; });
  ui.RefreshLocalizedTexts();
  EXPECT_EQ(Find<UIText>(*root, "Box/Title")->text, "提示");
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// The message is matched as a substring, so a case fixes just the part of the wording that matters
// to it.
struct BadLayout {
  const char* name;
  const char* json;
  const char* message;  // a part of the error
};

class BadLayouts : public UiWorld, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(BadLayouts, AreReportedWithFileAndElementAndBuildNothing) {
  std::string error;
  auto doc = LayoutDocument::Parse(GetParam().json, "ui/broken.json", &error);
  // Without a document there is nothing to call Build on, so a mistake cannot leave half a tree in
  // the scene.
  EXPECT_EQ(doc, nullptr);
  // A search with rfind from position 0 can match only at the very start, so the file's name has
  // to come first in the error.
  EXPECT_EQ(error.rfind("ui/broken.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// These mistakes are all found while parsing, references between elements included. An element is
// named by its path from the root, as in "A/L"; one without a name is placed by its parent, as in
// element under "A"; and one inside a template is named from the template's own root, so "T" and
// not "A/T". Lines count from 1: in NotJson the list left open is on the third line. A new case
// should break one thing, or another error may be reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayouts,
    ::testing::Values(
        BadLayout{"NotJson", "{\n  \"name\": \"A\",\n  \"rect\": { \"size\": [1, 2 }\n}", "not valid JSON at line 3"},
        BadLayout{"NotAnElement", "[1, 2]", "must hold one element"},
        BadLayout{"NoName", R"({"rect": {}})", "every element needs a \"name\""},
        BadLayout{"ChildWithoutName", R"({"name": "A", "children": [{"text": {}}]})", "element under \"A\": every element needs a \"name\""},
        BadLayout{"SlashInName", R"({"name": "A/B"})", "cannot hold '/'"},
        BadLayout{"UnknownElementKey", R"({"name": "A", "colour": "#fff"})", "element \"A\": colour: unknown property"},
        BadLayout{"UnknownComponentKey", R"({"name": "A", "children": [{"name": "L", "text": {"colour": "#ffffff"}}]})",
                  "element \"A/L\": text.colour: unknown property"},
        BadLayout{"WrongType", R"({"name": "A", "text": {"size": "big"}})", "text.size: expected a number, got \"big\""},
        BadLayout{"BadColour", R"({"name": "A", "image": {"color": "#ff00"}})", "image.color: expected a colour"},
        BadLayout{"BadAnchor", R"({"name": "A", "rect": {"anchor": "middle"}})", "rect.anchor: expected [x, y]"},
        BadLayout{"BadEnum", R"({"name": "A", "image": {"type": "tiled"}})", "image.type: expected one of simple, sliced, filled"},
        BadLayout{"FillWithoutFilledType", R"({"name": "A", "image": {"fill": {"amount": 0.5}}})", "needs \"type\": \"filled\""},
        BadLayout{"FillOutOfRange", R"({"name": "A", "image": {"type": "filled", "fill": {"amount": 2}}})", "image.fill.amount"},
        BadLayout{"BadFillOrigin", R"({"name": "A", "image": {"type": "filled", "fill": {"method": "vertical", "origin": "left"}}})",
                  "image.fill.origin"},
        BadLayout{"TwoGraphics", R"({"name": "A", "image": {}, "text": {}})", "one graphic"},
        BadLayout{"TwoWidgets", R"({"name": "A", "button": {}, "toggle": {}})", "at most one of button"},
        BadLayout{"MissingReference", R"({"name": "A", "scroll": {"content": "Viewport/Nope"}, "children": [{"name": "Viewport"}]})",
                  "element \"A\": scroll.content: no element at \"Viewport/Nope\""},
        BadLayout{"ReferenceOfTheWrongKind", R"({"name": "A", "input": {"text": "Bg"}, "children": [{"name": "Bg", "image": {}}]})",
                  "input.text: \"Bg\" has no text"},
        BadLayout{"InputWithoutText", R"({"name": "A", "input": {"limit": 15}})", "needs the path of the text"},
        BadLayout{"ScrollWithoutContent", R"({"name": "A", "scroll": {}})", "needs the path of its content"},
        BadLayout{"DuplicateChildren", R"({"name": "A", "children": [{"name": "B"}, {"name": "B"}]})", "two children share this name"},
        BadLayout{"DropdownValue", R"({"name": "A", "dropdown": {"options": [{"text": "x"}], "value": 3}})", "there is no option 3"},
        BadLayout{"MarginsOnAPoint", R"({"name": "A", "rect": {"anchor": "center", "margins": 10}})", "margins need anchors that stretch"},
        BadLayout{"BadDefaultFocus", R"({"name": "A", "panel": {"defaultFocus": "Title"}, "children": [{"name": "Title", "text": {}}]})",
                  "panel.defaultFocus: \"Title\" has no widget to focus"},
        BadLayout{"ChildrenNotAList", R"({"name": "A", "children": {}})", "children: expected a list"},
        BadLayout{"DuplicateTemplates", R"({"name": "A", "templates": [{"name": "T"}, {"name": "T"}]})", "two templates are named \"T\""},
        BadLayout{"BrokenTemplate", R"({"name": "A", "templates": [{"name": "T", "button": {"arg": 1.5}}]})",
                  "element \"T\": button.arg: expected a whole number"},
        BadLayout{"BadMatch", R"({"name": "A", "canvas": {"match": 2}})", "canvas.match"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiWorld, LoadsLayoutsFromTheAssetsFolder) {
  ::setenv("RINGFALL_ASSETS_DIR", RINGFALL_UI_FIXTURES_DIR, 1);
  // The file name is relative to the folder in the environment variable set above, so this reads
  // the test fixture.
  const LayoutResult r = ui.LoadLayout("settings_panel.json", canvas->handle());
  EXPECT_TRUE(r) << r.error;
  // A template can also be built straight from the file's name, with no document held by the
  // caller.
  const LayoutResult again = ui.BuildTemplate("settings_panel.json", "PreGiftItem", canvas->handle());
  EXPECT_TRUE(again) << again.error;
  std::vector<std::string> logged;
  // The sink writes to a local list, so the previous one must be put back before the test returns.
  // That happens right after the failing load, ahead of the checks.
  const engine::LogSink previous = engine::SetLogSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
  const LayoutResult missing = ui.LoadLayout("no_such_screen.json", canvas->handle());
  engine::SetLogSink(previous);
  ::unsetenv("RINGFALL_ASSETS_DIR");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("no_such_screen.json: cannot read"), std::string::npos) << missing.error;
  // A failed load is both returned and logged, and logged just once.
  EXPECT_EQ(logged.size(), 1u);
}

TEST_F(UiWorld, TheWidgetSandboxLayoutLoads) {
  // Read from the source assets and not from the test fixtures, so an edit to that layout which
  // breaks it fails here.
  std::ifstream in(std::string(RINGFALL_SOURCE_ASSETS_DIR) + "/ui/sandbox/all_widgets.json", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto doc = LayoutDocument::Parse(ss.str(), "ui/sandbox/all_widgets.json", &error);
  ASSERT_NE(doc, nullptr) << error;
  const LayoutResult r = doc->Build(engine.scene(), canvas->handle(), {});
  ASSERT_TRUE(r) << r.error;
  // Every widget kind is in it.
  bool image = false, text = false, button = false, toggle = false, input = false, dropdown = false, scroll = false,
       grid = false, vertical = false, group = false, modal = false, radial = false;
  // Walks the whole scene and only ever turns flags on, so the order of the visits does not matter
  // and one widget of a kind is enough.
  engine.scene().ForEach([&](GameObject& o) {
    if (auto* i = o.GetComponent<UIImage>()) {
      image = true;
      // Both parts are checked, since a fill method on an image that is not of the filled type
      // does not count.
      radial = radial || (i->type == UIImage::Type::Filled && i->fillMethod == UIImage::FillMethod::Radial360);
    }
    text = text || o.GetComponent<UIText>();
    button = button || o.GetComponent<UIButton>();
    toggle = toggle || o.GetComponent<UIToggle>();
    input = input || o.GetComponent<UIInputField>();
    dropdown = dropdown || o.GetComponent<UIDropdown>();
    scroll = scroll || o.GetComponent<UIScrollView>();
    grid = grid || o.GetComponent<UIGridLayout>();
    vertical = vertical || o.GetComponent<UIVerticalLayout>();
    group = group || o.GetComponent<UICanvasGroup>();
    if (auto* p = o.GetComponent<UIPanel>()) modal = modal || p->modal;
  });
  // One check covers all the flags, so a failure does not say which kind is missing. A new widget
  // kind needs a flag of its own here to be covered.
  EXPECT_TRUE(image && text && button && toggle && input && dropdown && scroll && grid && vertical && group && modal && radial);
  // Runs the finished tree for two frames with no checks after them: it only has to get through
  // without failing.
  Frames(2);
}

}  // namespace
}  // namespace uitest
