// Reading layout files. Every property is checked for its type and every key must be known,
// so a typo in a layout is a message at load time rather than a widget that silently keeps its
// default.
#include "engine/ui/LayoutFile.h"

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/UI.h"

namespace engine::ui {

using nlohmann::json;

namespace {

// Turns a JSON description of a UI tree into game objects in a scene, and keeps the parsed
// document so it can be built many times. Parse sets the templates apart, then builds the root and
// each template once in a throwaway scene before it hands the document out. Each build gets its
// own Builder, which creates elements parent first and inactive, queues references between
// elements, then resolves them, sets the active states and settles the widgets. Props reads one
// JSON object and ends with Finish. A mistake during a build is thrown as LayoutError, and
// Builder::Run turns it into an error text after removing the partial tree.
struct LayoutError {
  std::string message;
};

// Renders the offending value for a message. Anything over 40 bytes is cut to 37 plus "...", so a
// large nested object written in the wrong place cannot flood the error text.
std::string Describe(const json& j) {
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// One component's properties on one element: typed reads, and a check that nothing else was
// written there.
class Props {
 public:
  // `where` names the element in messages and must outlive the reader. Only a checking reader
  // keeps track of the keys it read, for Finish to report the rest.
  Props(const json& obj, const std::string& where, std::string component, bool check)
      : obj_(obj), where_(where), component_(std::move(component)), check_(check) {
    // A find on a JSON string or list simply finds nothing, so without this check "text": "Hi"
    // would pass for an object with every property absent and quietly give a default text.
    if (!obj_.is_object()) Fail("", "expected an object, got " + Describe(obj_));
  }
  // where_ is a reference, so a temporary string would leave it dangling. Deleting the overload
  // for temporaries turns that mistake into a compile error.
  Props(const json&, std::string&&, std::string, bool) = delete;

  // Builds "where: component.key: what" and leaves out the parts that are empty. With component
  // "text" and key "size" it reads: element "hud/score": text.size: expected a number, got "big".
  // For the element's own keys the component is empty, so only the key is shown. It never returns,
  // which lets the readers use a value straight after their check.
  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    std::string prop = component_;
    if (!key.empty()) prop += (prop.empty() ? "" : ".") + key;
    throw LayoutError{where_ + (prop.empty() ? "" : ": " + prop) + ": " + what};
  }

  // Does not mark the key as read. A key that is only tested with Has is still reported by Finish,
  // so a typed read has to go with it.
  bool Has(const char* key) const { return obj_.contains(key); }
  // Marks the key as read even when it is absent, so asking for an optional key is enough to make
  // it known. The pointer goes into the document's JSON and is null when the key is missing; a key
  // written as null gives a non-null pointer and then fails the type checks.
  const json* Get(const char* key) {
    if (check_) used_.insert(key);
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  float Num(const char* key, float def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_number()) Fail(key, "expected a number, got " + Describe(*v));
    return v->get<float>();
  }
  // The test is on how the number was written: 3 passes, while 3.0 is stored as a floating-point
  // value and is refused.
  int Int(const char* key, int def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_number_integer()) Fail(key, "expected a whole number, got " + Describe(*v));
    return v->get<int>();
  }
  bool Bool(const char* key, bool def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_boolean()) Fail(key, "expected true or false, got " + Describe(*v));
    return v->get<bool>();
  }
  std::string Str(const char* key, std::string def = {}) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_string()) Fail(key, "expected a text, got " + Describe(*v));
    return v->get<std::string>();
  }
  // One number stands for both axes, so "spacing": 8 reads as {8, 8}.
  Vec2 V2(const char* key, Vec2 def) {
    const json* v = Get(key);
    if (!v) return def;
    if (v->is_number()) return {v->get<float>(), v->get<float>()};
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
      Fail(key, "expected [x, y], got " + Describe(*v));
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }
  // [left, top, right, bottom] or one number for all four.
  Padding Pad(const char* key) {
    // An absent key gives a default Padding, not the component's present value. Callers that want
    // to keep a component's own default test Has first, as Image does for "border".
    const json* v = Get(key);
    if (!v) return {};
    if (v->is_number()) {
      const float f = v->get<float>();
      return {f, f, f, f};
    }
    if (!v->is_array() || v->size() != 4) Fail(key, "expected [left, top, right, bottom], got " + Describe(*v));
    for (const json& e : *v)
      if (!e.is_number()) Fail(key, "expected [left, top, right, bottom], got " + Describe(*v));
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
  }
  Color Col(const char* key, Color def) {
    const json* v = Get(key);
    if (!v) return def;
    Color c;
    if (!v->is_string() || !Color::Parse(v->get<std::string>().c_str(), c))
      Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + Describe(*v));
    return c;
  }
  // Matches the names exactly, case included. A value that is not a string takes the same way out
  // as an unknown name, so both messages list the accepted names. No return is needed at the end
  // because Fail always throws.
  template <typename E>
  E Enum(const char* key, std::initializer_list<std::pair<const char*, E>> names, E def) {
    const json* v = Get(key);
    if (!v) return def;
    std::string list;
    if (v->is_string())
      for (const auto& [n, e] : names)
        if (v->get<std::string>() == n) return e;
    for (const auto& [n, e] : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Fail(key, "expected one of " + list + ", got " + Describe(*v));
  }
  // A path to another element, resolved once the whole tree is built.
  std::string Path(const char* key) {
    // An absent key gives an empty string, while a key written as "" is an error. Callers can
    // therefore take empty to mean "not given", and Run can look at the first character of a
    // queued path without checking its length.
    const json* v = Get(key);
    if (!v) return {};
    if (!v->is_string() || v->get<std::string>().empty()) Fail(key, "expected an element path, got " + Describe(*v));
    return v->get<std::string>();
  }

  // Every key must have been read: anything else is a typo or a property that does not exist.
  void Finish() const {
    if (!check_) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
      if (!used_.count(it.key()) && it.key().rfind('_', 0) != 0) Fail(it.key(), "unknown property");
  }

  const std::string& where() const { return where_; }

 private:
  const json& obj_;
  const std::string& where_;
  std::string component_;
  bool check_;
  std::set<std::string> used_;
};

Align ReadAlign(Props& p, const char* key, Align def) {
  return p.Enum<Align>(key,
                       {{"upper-left", Align::UpperLeft}, {"upper-center", Align::UpperCenter},
                        {"upper-right", Align::UpperRight}, {"middle-left", Align::MiddleLeft},
                        {"middle-center", Align::MiddleCenter}, {"middle-right", Align::MiddleRight},
                        {"lower-left", Align::LowerLeft}, {"lower-center", Align::LowerCenter},
                        {"lower-right", Align::LowerRight}},
                       def);
}

// Builds one tree, once: the queues, the first handle and the error text belong to a single Run.
// The source name, scene and context are held by reference and must outlive it.
class Builder {
 public:
  // A document is checked completely by its first build; `check` off skips what only finds
  // mistakes in the file (unknown keys, two children with one name), which cannot have changed.
  Builder(const std::string& source, Scene& scene, const LayoutContext& ctx, bool check)
      : source_(source), scene_(scene), ctx_(ctx), check_(check) {}

  // Works in passes because a path may name an element that comes later in the file. Element
  // creates the whole tree and fills the queues; only then can the paths be looked up. On success
  // the returned handle is the top element; on failure it is null and error() holds the message.
  Handle Run(const json& element, Handle parent, bool isDocumentRoot) {
    Handle root;
    try {
      root = Element(element, parent, "", isDocumentRoot);
      for (const Ref& r : refs_) {
        GameObject* from = scene_.Get(r.from);
        // A leading '/' starts the search at the top element of this build, anything else at the
        // element that holds the property. In a template the top is the template's own element, so
        // "/list/row" looks for "list/row" from there, wherever the template is attached.
        GameObject* base = r.path[0] == '/' ? scene_.Get(root) : from;
        GameObject* target = base ? Find(*base, r.path[0] == '/' ? std::string_view(r.path).substr(1) : r.path) : nullptr;
        if (!target) throw LayoutError{r.where + ": " + r.prop + ": no element at \"" + r.path + "\""};
        // An empty check means that any element will do. Otherwise the target must carry the
        // wanted component, and the message names it through `needs`.
        if (r.check && !r.check(*target))
          throw LayoutError{r.where + ": " + r.prop + ": \"" + r.path + "\" has no " + r.needs};
        r.set(target->handle());
      }
      // Shown first, then widgets settle (a toggle hides its check mark when off).
      for (auto& f : activate_) f();
      // Runs after the activation pass because that pass sets each element to the state written in
      // the file. Run earlier, the hiding done by a toggle would be overwritten by it.
      for (auto& f : finish_) f();
    } catch (const LayoutError& e) {
      // root is still null when Element itself threw, so the first object made is used to find the
      // top of the partial tree. If the top element failed before it was created, both are null
      // and there is nothing to remove. The parent given by the caller is left alone.
      if (!root.IsNull()) scene_.Destroy(root);
      else if (GameObject* first = scene_.Get(firstMade_)) scene_.Destroy(first->handle());
      error_ = source_ + ": " + e.message;
      return {};
    }
    return root;
  }

  const std::string& error() const { return error_; }

 private:
  // A path waiting to be looked up. `where` and `prop` are kept only for messages, since the Props
  // that read the path is gone by the time Run handles it.
  struct Ref {
    Handle from;
    std::string path, where, prop;
    std::function<void(Handle)> set;
    std::function<bool(GameObject&)> check;
    std::string needs;
  };

  // Queues a reference that stores the target's handle in *out and demands a T on the target.
  // `out` points into a component, so that component must stay at its address until Run has worked
  // through the queue. An absent key queues nothing and leaves the field at its default.
  template <typename T>
  void AddRef(GameObject& o, Props& p, const char* key, const std::string& prop, Handle* out, const char* needs) {
    const std::string path = p.Path(key);
    if (path.empty()) return;
    refs_.push_back({o.handle(), path, p.where(), prop, [out](Handle h) { *out = h; },
                     [](GameObject& g) { return g.GetComponent<T>() != nullptr; }, needs});
  }

  // Creates one element with its components and then its children, recursively. Mistakes are
  // thrown even after components were added, because Run destroys the whole tree anyway. Children
  // are built before this element's Finish, so a mistake deeper down is reported ahead of an
  // unknown key here.
  Handle Element(const json& j, Handle parent, const std::string& parentPath, bool isDocumentRoot) {
    if (!j.is_object()) throw LayoutError{"element under \"" + parentPath + "\": expected an object, got " + Describe(j)};
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
      throw LayoutError{"element under \"" + (parentPath.empty() ? std::string("(top)") : parentPath) +
                        "\": every element needs a \"name\""};
    const std::string name = nameIt->get<std::string>();
    // '/' separates the names in a path, so an element with one in its name could not be reached
    // by any path.
    if (name.find('/') != std::string::npos)
      throw LayoutError{"element \"" + name + "\": a name cannot hold '/'"};
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = "element \"" + path + "\"";
    Props el(j, where, "", check_);
    el.Get("name");
    // Marks the key as read so that Finish accepts it on the document's top element. On any other
    // element "templates" stays unread and is reported as unknown.
    if (isDocumentRoot) el.Get("templates");  // read by the document

    GameObject& o = scene_.Create(name, parent);
    if (firstMade_.IsNull()) firstMade_ = o.handle();
    // Built inactive so that widgets wake up with their properties set; activated at the end.
    const bool active = el.Bool("active", true);
    o.SetActive(false);
    // Queued before the children are built, so a parent gets its state ahead of its children. It
    // keeps the handle and looks the object up again, and an object that is gone by then is
    // skipped.
    activate_.push_back([this, h = o.handle(), active] {
      if (GameObject* g = scene_.Get(h)) g->SetActive(active);
    });

    if (const json* c = el.Get("canvas")) Canvas(o, Props(*c, where, "canvas", check_));
    RectTransform& rt = EnsureRect(o);
    if (const json* r = el.Get("rect")) Rect(o, rt, Props(*r, where, "rect", check_));
    if (const json* g = el.Get("group")) Group(o, Props(*g, where, "group", check_));
    if (const json* m = el.Get("mask")) {
      if (!m->is_boolean()) el.Fail("mask", "expected true or false, got " + Describe(*m));
      if (m->get<bool>()) o.AddComponent<UIRectMask>();
    }
    if (const json* p = el.Get("panel")) Panel(o, Props(*p, where, "panel", check_));
    // The comma expression counts and builds in one step. The count is checked after all three
    // keys were looked at, so an element with both "grid" and "vertical" fails whatever their
    // order in the file.
    int layouts = 0;
    if (const json* g = el.Get("grid")) ++layouts, Grid(o, Props(*g, where, "grid", check_));
    if (const json* v = el.Get("vertical")) ++layouts, Linear(o.AddComponent<UIVerticalLayout>(), Props(*v, where, "vertical", check_));
    if (const json* h = el.Get("horizontal")) ++layouts, Linear(o.AddComponent<UIHorizontalLayout>(), Props(*h, where, "horizontal", check_));
    if (layouts > 1) el.Fail("", "an element has at most one of grid, vertical and horizontal");
    if (const json* f = el.Get("fitter")) Fitter(o, Props(*f, where, "fitter", check_));
    if (const json* le = el.Get("layoutElement")) LayoutElement(o, Props(*le, where, "layoutElement", check_));
    const json* image = el.Get("image");
    const json* text = el.Get("text");
    if (image && text) el.Fail("", "an element shows one graphic: image or text, not both");
    if (image) Image(o, Props(*image, where, "image", check_));
    if (text) Text(o, Props(*text, where, "text", check_));
    int widgets = 0;
    if (const json* b = el.Get("button")) ++widgets, Button(o, Props(*b, where, "button", check_));
    if (const json* t = el.Get("toggle")) ++widgets, Toggle(o, Props(*t, where, "toggle", check_));
    if (const json* i = el.Get("input")) ++widgets, Input(o, Props(*i, where, "input", check_));
    if (const json* d = el.Get("dropdown")) ++widgets, Dropdown(o, Props(*d, where, "dropdown", check_));
    if (widgets > 1) el.Fail("", "an element is at most one of button, toggle, input and dropdown");
    if (const json* g = el.Get("toggleGroup")) {
      Props p(*g, where, "toggleGroup", check_);
      o.AddComponent<UIToggleGroup>().allowSwitchOff = p.Bool("allowSwitchOff", false);
      p.Finish();
    }
    // Comes after "mask" was handled, because Scroll adds a mask to its own element only when none
    // is there yet.
    if (const json* s = el.Get("scroll")) Scroll(o, Props(*s, where, "scroll", check_));

    if (const json* kids = el.Get("children")) {
      if (!kids->is_array()) el.Fail("children", "expected a list of elements, got " + Describe(*kids));
      std::set<std::string> names;
      for (const json& k : *kids) {
        // Only siblings are compared, so the same name may appear again under another parent. A
        // child without a usable name is passed over here and gets its message from the Element
        // call below.
        if (check_ && k.is_object() && k.contains("name") && k["name"].is_string() && !names.insert(k["name"].get<std::string>()).second)
          throw LayoutError{"element \"" + path + "/" + k["name"].get<std::string>() +
                            "\": two children share this name, so a path cannot tell them apart"};
        Element(k, o.handle(), path, false);
      }
    }
    el.Finish();
    return o.handle();
  }

  void Canvas(GameObject& o, Props p) {
    auto& c = o.AddComponent<UICanvas>();
    c.sortOrder = p.Int("sortOrder", 0);
    c.referenceResolution = p.V2("reference", c.referenceResolution);
    c.match = p.Num("match", 0);
    c.scaleMode = p.Enum<UICanvas::ScaleMode>(
        "mode", {{"scale", UICanvas::ScaleMode::ScaleWithScreenSize}, {"constant", UICanvas::ScaleMode::ConstantPixelSize}},
        c.scaleMode);
    c.pixelScale = p.Num("pixelScale", 1);
    if (c.match < 0 || c.match > 1) p.Fail("match", "expected a number from 0 to 1");
    p.Finish();
  }

  // Anchors are fractions of the parent with y growing downward: "top" is y = 0 and "bottom" is y
  // = 1. The order of reads matters: "anchor" sets both anchors and a matching pivot, "anchorMin"
  // and "anchorMax" may then override it, and only the final anchors decide which axes stretch.
  void Rect(GameObject& o, RectTransform& rt, Props p) {
    Vec2 presetPivot{0.5f, 0.5f};
    if (const json* a = p.Get("anchor")) {
      struct Preset {
        const char* name;
        Vec2 min, max, pivot;
      };
      static const Preset kPresets[] = {
          {"top-left", {0, 0}, {0, 0}, {0, 0}},          {"top", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
          {"top-right", {1, 0}, {1, 0}, {1, 0}},         {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
          {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
          {"bottom-left", {0, 1}, {0, 1}, {0, 1}},       {"bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
          {"bottom-right", {1, 1}, {1, 1}, {1, 1}},      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
          {"stretch-top", {0, 0}, {1, 0}, {0.5f, 0}},    {"stretch-middle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
          {"stretch-bottom", {0, 1}, {1, 1}, {0.5f, 1}}, {"stretch-left", {0, 0}, {0, 1}, {0, 0.5f}},
          {"stretch-center", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}, {"stretch-right", {1, 0}, {1, 1}, {1, 0.5f}},
      };
      bool found = false;
      if (a->is_string()) {
        for (const Preset& pr : kPresets)
          if (a->get<std::string>() == pr.name) {
            rt.anchorMin = pr.min;
            rt.anchorMax = pr.max;
            presetPivot = pr.pivot;
            found = true;
          }
      } else if (a->is_array() && (a->size() == 2 || a->size() == 4)) {
        found = true;
        // One entry that is not a number sends the whole list to the error below, before either
        // anchor is touched.
        for (const json& e : *a) found = found && e.is_number();
        if (found) {
          rt.anchorMin = {(*a)[0].get<float>(), (*a)[1].get<float>()};
          rt.anchorMax = a->size() == 4 ? Vec2{(*a)[2].get<float>(), (*a)[3].get<float>()} : rt.anchorMin;
          // A point anchor doubles as the pivot: [1, 0] pins the element by its top right corner.
          // Anchors that span an area get the centre instead. An explicit "pivot" still wins over
          // both.
          presetPivot = rt.anchorMin == rt.anchorMax ? rt.anchorMin : Vec2{0.5f, 0.5f};
        }
      }
      if (!found) {
        std::string names;
        for (const Preset& pr : kPresets) names += (names.empty() ? "" : ", ") + std::string(pr.name);
        p.Fail("anchor", "expected [x, y], [minX, minY, maxX, maxY] or one of " + names + ", got " + Describe(*a));
      }
    }
    rt.anchorMin = p.V2("anchorMin", rt.anchorMin);
    rt.anchorMax = p.V2("anchorMax", rt.anchorMax);
    rt.pivot = p.V2("pivot", presetPivot);
    rt.anchoredPosition = p.V2("pos", {});
    const bool stretchX = rt.anchorMin.x != rt.anchorMax.x, stretchY = rt.anchorMin.y != rt.anchorMax.y;
    // On a stretched axis sizeDelta adds to the span between the anchors, so 0 fills it exactly.
    // On a fixed axis it is the size itself, and 100 is used when the file gives none.
    // "stretch-top" without a size is as wide as its parent and 100 high.
    rt.sizeDelta = p.V2("size", {stretchX ? 0.0f : 100.0f, stretchY ? 0.0f : 100.0f});
    // Margins are another way to write pos and size, so giving both would be ambiguous. Only
    // stretched axes are converted: with "stretch-top" the top and bottom margins have no effect
    // and the height stays at its default of 100.
    if (p.Has("margins")) {
      if (!stretchX && !stretchY) p.Fail("margins", "margins need anchors that stretch");
      if (p.Has("size") || p.Has("pos")) p.Fail("margins", "give margins, or pos and size, not both");
      const Padding m = p.Pad("margins");
      if (stretchX) {
        // The size shrinks by both margins, and the position moves the pivot to match. With left
        // 10, right 30 and pivot 0.5, sizeDelta.x is -40 and anchoredPosition.x is 10 - 40 * 0.5 =
        // -10. The pivot must already be final here.
        rt.sizeDelta.x = -(m.left + m.right);
        rt.anchoredPosition.x = m.left - (m.left + m.right) * rt.pivot.x;
      }
      if (stretchY) {
        rt.sizeDelta.y = -(m.top + m.bottom);
        rt.anchoredPosition.y = m.top - (m.top + m.bottom) * rt.pivot.y;
      }
    }
    if (p.Has("scale")) o.SetLocalScale(p.V2("scale", {1, 1}));
    if (p.Has("rotation")) o.SetLocalRotation(p.Num("rotation", 0));
    p.Finish();
  }

  void Group(GameObject& o, Props p) {
    auto& g = o.AddComponent<UICanvasGroup>();
    g.alpha = p.Num("alpha", 1);
    g.interactable = p.Bool("interactable", true);
    g.blocksRaycasts = p.Bool("blocksRaycasts", true);
    g.ignoreParentGroups = p.Bool("ignoreParentGroups", false);
    if (g.alpha < 0 || g.alpha > 1) p.Fail("alpha", "expected a number from 0 to 1");
    p.Finish();
  }

  void Panel(GameObject& o, Props p) {
    auto& panel = o.AddComponent<UIPanel>();
    panel.modal = p.Bool("modal", false);
    panel.defaultFocus = p.Path("defaultFocus");
    // The panel keeps the path as text, so the queued setter does nothing. The entry is there for
    // its check: the build fails when the path leads nowhere or to an element without a
    // UISelectable.
    if (!panel.defaultFocus.empty())
      refs_.push_back({o.handle(), panel.defaultFocus, p.where(), "panel.defaultFocus", [](Handle) {},
                       [](GameObject& g) { return g.GetComponent<UISelectable>() != nullptr; }, "widget to focus"});
    p.Finish();
  }

  void Grid(GameObject& o, Props p) {
    auto& g = o.AddComponent<UIGridLayout>();
    g.cellSize = p.V2("cell", g.cellSize);
    g.spacing = p.V2("spacing", {});
    g.columns = p.Int("columns", 1);
    g.padding = p.Pad("padding");
    g.childAlignment = ReadAlign(p, "align", Align::UpperLeft);
    if (g.columns < 0) p.Fail("columns", "expected 0 (as many as fit) or more");
    p.Finish();
  }

  // Takes the common base class, so "vertical" and "horizontal" share one set of properties. The
  // caller adds the concrete component and passes it in.
  void Linear(UILinearLayout& l, Props p) {
    l.spacing = p.Num("spacing", 0);
    l.padding = p.Pad("padding");
    l.childAlignment = ReadAlign(p, "align", Align::UpperLeft);
    l.controlChildWidth = p.Bool("controlWidth", false);
    l.controlChildHeight = p.Bool("controlHeight", false);
    l.forceExpandWidth = p.Bool("expandWidth", false);
    l.forceExpandHeight = p.Bool("expandHeight", false);
    p.Finish();
  }

  void Fitter(GameObject& o, Props p) {
    auto& f = o.AddComponent<UIContentSizeFitter>();
    const std::initializer_list<std::pair<const char*, UIContentSizeFitter::Fit>> fits = {
        {"none", UIContentSizeFitter::Fit::Unconstrained}, {"preferred", UIContentSizeFitter::Fit::Preferred}};
    f.horizontal = p.Enum("horizontal", fits, UIContentSizeFitter::Fit::Unconstrained);
    f.vertical = p.Enum("vertical", fits, UIContentSizeFitter::Fit::Unconstrained);
    p.Finish();
  }

  void LayoutElement(GameObject& o, Props p) {
    auto& le = o.AddComponent<UILayoutElement>();
    le.preferredWidth = p.Num("preferredWidth", -1);
    le.preferredHeight = p.Num("preferredHeight", -1);
    le.ignoreLayout = p.Bool("ignore", false);
    p.Finish();
  }

  void Image(GameObject& o, Props p) {
    auto& img = o.AddComponent<UIImage>();
    img.texture = p.Str("texture");
    img.color = p.Col("color", img.color);
    img.raycastTarget = p.Bool("raycast", true);
    img.preserveAspect = p.Bool("preserveAspect", false);
    img.type = p.Enum<UIImage::Type>(
        "type", {{"simple", UIImage::Type::Simple}, {"sliced", UIImage::Type::Sliced}, {"filled", UIImage::Type::Filled}},
        UIImage::Type::Simple);
    // Pad would return an empty padding for a missing key and wipe the component's own border,
    // hence the test.
    if (p.Has("border")) {
      const Padding b = p.Pad("border");
      img.border = {b.left, b.top, b.right, b.bottom};
    }
    if (const json* f = p.Get("fill")) {
      Props fp(*f, p.where(), "image.fill", check_);
      img.fillMethod = fp.Enum<UIImage::FillMethod>("method",
                                                    {{"horizontal", UIImage::FillMethod::Horizontal},
                                                     {"vertical", UIImage::FillMethod::Vertical},
                                                     {"radial360", UIImage::FillMethod::Radial360}},
                                                    UIImage::FillMethod::Horizontal);
      const std::string origin = fp.Str("origin", "");
      if (!origin.empty()) {
        int o2 = -1;
        // The same side has a different number for each fill method, so "method" has to be read
        // first. "top" is 1 for vertical, 2 for radial360, and an error for horizontal.
        if (img.fillMethod == UIImage::FillMethod::Horizontal) o2 = origin == "left" ? 0 : origin == "right" ? 1 : -1;
        else if (img.fillMethod == UIImage::FillMethod::Vertical) o2 = origin == "bottom" ? 0 : origin == "top" ? 1 : -1;
        else o2 = origin == "bottom" ? 0 : origin == "right" ? 1 : origin == "top" ? 2 : origin == "left" ? 3 : -1;
        if (o2 < 0) fp.Fail("origin", "\"" + origin + "\" is not a side this fill method starts from");
        img.fillOrigin = o2;
      }
      img.fillAmount = fp.Num("amount", 1);
      img.fillClockwise = fp.Bool("clockwise", true);
      if (img.fillAmount < 0 || img.fillAmount > 1) fp.Fail("amount", "expected a number from 0 to 1");
      fp.Finish();
      // The type was read above and is Simple when not given, so a "fill" without "type": "filled"
      // is refused instead of being ignored.
      if (img.type != UIImage::Type::Filled) p.Fail("fill", "needs \"type\": \"filled\"");
    }
    p.Finish();
  }

  void Text(GameObject& o, Props p) {
    auto& t = o.AddComponent<UIText>();
    t.text = p.Str("value");
    t.textKey = p.Str("key");
    if (!t.textKey.empty()) {
      if (p.Has("value")) p.Fail("key", "give a text key or a value, not both");
      // Without a resolver the key itself becomes the text. That is the case in the trial build in
      // Parse, so a key that has no translation does not show up as a mistake at load time.
      t.text = ctx_.resolveText ? ctx_.resolveText(t.textKey) : t.textKey;
    }
    t.fontSize = p.Num("size", t.fontSize);
    t.color = p.Col("color", t.color);
    t.alignment = ReadAlign(p, "align", Align::UpperLeft);
    t.lineSpacing = p.Num("lineSpacing", 1);
    t.richText = p.Bool("rich", true);
    t.horizontalOverflow = p.Bool("wrap", true) ? UIText::HorizontalOverflow::Wrap : UIText::HorizontalOverflow::Overflow;
    t.verticalOverflow = p.Bool("truncate", true) ? UIText::VerticalOverflow::Truncate : UIText::VerticalOverflow::Overflow;
    t.bestFit = p.Bool("bestFit", false);
    t.minSize = p.Num("minSize", t.minSize);
    t.raycastTarget = p.Bool("raycast", true);
    if (t.fontSize <= 0) p.Fail("size", "expected a size above 0");
    // minSize is compared only when bestFit is on, so a small fixed font below the default minSize
    // is accepted.
    if (t.bestFit && t.minSize > t.fontSize) p.Fail("minSize", "is larger than size");
    p.Finish();
  }

  // Reads what all widgets have in common. It takes the caller's Props by reference, so the keys
  // read here count as known when the caller runs Finish, which is left to the caller. `comp` only
  // serves the messages, as in "button.colors.pressed".
  void Selectable(GameObject& o, UISelectable& s, Props& p, const std::string& comp) {
    s.interactable = p.Bool("interactable", true);
    s.navigable = p.Bool("navigable", true);
    s.transition = p.Enum<UISelectable::Transition>("transition",
                                                    {{"none", UISelectable::Transition::None},
                                                     {"tint", UISelectable::Transition::ColorTint},
                                                     {"sprite", UISelectable::Transition::SpriteSwap}},
                                                    s.transition);
    if (const json* c = p.Get("colors")) {
      Props cp(*c, p.where(), comp + ".colors", check_);
      // Each colour falls back to the component's own value, so a file may override just one state
      // and keep the others.
      s.colors.normal = cp.Col("normal", s.colors.normal);
      s.colors.highlighted = cp.Col("highlighted", s.colors.highlighted);
      s.colors.pressed = cp.Col("pressed", s.colors.pressed);
      s.colors.disabled = cp.Col("disabled", s.colors.disabled);
      cp.Finish();
    }
    if (const json* c = p.Get("sprites")) {
      Props sp(*c, p.where(), comp + ".sprites", check_);
      s.sprites.highlighted = sp.Str("highlighted");
      s.sprites.pressed = sp.Str("pressed");
      s.sprites.disabled = sp.Str("disabled");
      sp.Finish();
    }
    AddRef<UIGraphic>(o, p, "target", comp + ".target", &s.targetGraphic, "image or text");
  }

  void Button(GameObject& o, Props p) {
    auto& b = o.AddComponent<UIButton>();
    Selectable(o, b, p, "button");
    b.action = p.Str("action");
    b.actionArg = p.Int("arg", 0);
    p.Finish();
  }

  void Toggle(GameObject& o, Props p) {
    auto& t = o.AddComponent<UIToggle>();
    Selectable(o, t, p, "toggle");
    const bool on = p.Bool("isOn", false);
    t.action = p.Str("action");
    const std::string g1 = p.Path("graphic"), g2 = p.Path("graphicOff");
    // The empty check lets any element serve as the graphic, whatever components it has. The
    // setter refers to the component directly and runs while Run is still on the stack.
    if (!g1.empty()) refs_.push_back({o.handle(), g1, p.where(), "toggle.graphic", [&t](Handle h) { t.graphic = h; }, {}, {}});
    if (!g2.empty())
      refs_.push_back({o.handle(), g2, p.where(), "toggle.graphicOff", [&t](Handle h) { t.graphicOff = h; }, {}, {}});
    AddRef<UIToggleGroup>(o, p, "group", "toggle.group", &t.group, "toggleGroup");
    // Put off until the graphics and the group are resolved; applied here, the state would meet
    // handles that are not set yet.
    finish_.push_back([&t, on] { t.SetIsOn(on, false); });
    p.Finish();
  }

  void Input(GameObject& o, Props p) {
    auto& f = o.AddComponent<UIInputField>();
    Selectable(o, f, p, "input");
    AddRef<UIText>(o, p, "text", "input.text", &f.textComponent, "text");
    AddRef<UIGraphic>(o, p, "placeholder", "input.placeholder", &f.placeholder, "image or text");
    f.characterLimit = p.Int("limit", 0);
    f.contentType = p.Enum<UIInputField::ContentType>("contentType",
                                                      {{"standard", UIInputField::ContentType::Standard},
                                                       {"integer", UIInputField::ContentType::Integer},
                                                       {"alphanumeric", UIInputField::ContentType::Alphanumeric}},
                                                      UIInputField::ContentType::Standard);
    f.caretColor = p.Col("caretColor", f.caretColor);
    const std::string value = p.Str("value");
    if (f.characterLimit < 0) p.Fail("limit", "expected 0 (no limit) or more");
    // AddRef passes over a missing key without a word, so a required path needs its own test.
    // Scroll does the same for "content".
    if (!p.Has("text")) p.Fail("text", "an input field needs the path of the text that shows what is typed");
    // Waits for Run's last pass, when the text and placeholder handles are in place. The limit and
    // content type were already set while reading.
    finish_.push_back([&f, value] { f.SetTextWithoutNotify(value); });
    p.Finish();
  }

  void Dropdown(GameObject& o, Props p) {
    auto& d = o.AddComponent<UIDropdown>();
    Selectable(o, d, p, "dropdown");
    AddRef<UIText>(o, p, "caption", "dropdown.caption", &d.captionText, "text");
    AddRef<UIImage>(o, p, "captionImage", "dropdown.captionImage", &d.captionImage, "image");
    if (const json* opts = p.Get("options")) {
      if (!opts->is_array()) p.Fail("options", "expected a list of options, got " + Describe(*opts));
      for (std::size_t i = 0; i < opts->size(); ++i) {
        // The index goes into the component name, so a mistake in the third entry is reported
        // under dropdown.options[2].
        Props op((*opts)[i], p.where(), "dropdown.options[" + std::to_string(i) + "]", check_);
        UIDropdown::Option opt;
        opt.text = op.Str("text");
        const std::string key = op.Str("key");
        // When an option gives both, the key replaces the text; Text, by contrast, refuses that
        // combination.
        if (!key.empty()) opt.text = ctx_.resolveText ? ctx_.resolveText(key) : key;
        opt.image = op.Str("image");
        op.Finish();
        d.options.push_back(std::move(opt));
      }
    }
    const int value = p.Int("value", 0);
    // Must follow the options, since it needs their count. With three options 0 to 2 are valid. 0
    // also passes with an empty list, which allows a dropdown whose options are filled in by game
    // code.
    if (value < 0 || (value > 0 && static_cast<std::size_t>(value) >= d.options.size()))
      p.Fail("value", "there is no option " + std::to_string(value));
    d.itemHeight = p.Num("itemHeight", 0);
    d.maxVisibleItems = p.Int("maxVisible", d.maxVisibleItems);
    d.listTexture = p.Str("listTexture");
    if (p.Has("listBorder")) {
      const Padding b = p.Pad("listBorder");
      d.listBorder = {b.left, b.top, b.right, b.bottom};
    }
    d.listPadding = p.Num("listPadding", 0);
    d.openUpward = p.Bool("openUpward", false);
    d.listColor = p.Col("listColor", d.listColor);
    d.itemColor = p.Col("itemColor", d.itemColor);
    d.selectedItemColor = p.Col("selectedColor", d.selectedItemColor);
    d.itemTextColor = p.Col("itemTextColor", d.itemTextColor);
    d.itemTextSize = p.Num("itemTextSize", 0);
    d.action = p.Str("action");
    finish_.push_back([&d, value] { d.SetValue(value, false); });
    p.Finish();
  }

  void Scroll(GameObject& o, Props p) {
    auto& s = o.AddComponent<UIScrollView>();
    if (!p.Has("content")) p.Fail("content", "a scroll view needs the path of its content");
    AddRef<RectTransform>(o, p, "content", "scroll.content", &s.content, "rectangle");
    // With a viewport path the mask goes on that element, otherwise on the scroll view itself. The
    // setter runs once the whole tree exists, so a viewport that already has "mask": true in the
    // file does not get a second one.
    const std::string vp = p.Path("viewport");
    if (!vp.empty())
      refs_.push_back({o.handle(), vp, p.where(), "scroll.viewport",
                       [&s, this](Handle h) {
                         s.viewport = h;
                         // The viewport clips what scrolls out of it.
                         if (GameObject* g = scene_.Get(h); g && !g->GetComponent<UIRectMask>()) g->AddComponent<UIRectMask>();
                       },
                       {}, {}});
    else if (!o.GetComponent<UIRectMask>())
      o.AddComponent<UIRectMask>();
    s.horizontal = p.Bool("horizontal", false);
    s.vertical = p.Bool("vertical", true);
    s.movement = p.Enum<UIScrollView::Movement>("movement",
                                                {{"clamped", UIScrollView::Movement::Clamped},
                                                 {"elastic", UIScrollView::Movement::Elastic},
                                                 {"unrestricted", UIScrollView::Movement::Unrestricted}},
                                                s.movement);
    s.elasticity = p.Num("elasticity", s.elasticity);
    s.inertia = p.Bool("inertia", true);
    s.decelerationRate = p.Num("deceleration", s.decelerationRate);
    s.scrollSensitivity = p.Num("sensitivity", s.scrollSensitivity);
    AddRef<RectTransform>(o, p, "scrollbar", "scroll.scrollbar", &s.verticalBar, "rectangle");
    p.Finish();
  }

  const std::string& source_;
  Scene& scene_;
  const LayoutContext& ctx_;
  const bool check_;
  std::vector<Ref> refs_;
  std::vector<std::function<void()>> activate_, finish_;
  Handle firstMade_;
  std::string error_;
};

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

// [SECTION] LayoutDocument

struct LayoutDocument::Impl {
  std::string source;
  json root;
  // Copies of the template elements in file order, found by a linear search on the name. The root
  // keeps its "templates" key as well, which is why Element marks that key as read.
  std::vector<std::pair<std::string, json>> templates;
  bool checked = false;  // set once the whole file was built without a mistake
};

LayoutDocument::LayoutDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LayoutDocument::~LayoutDocument() = default;

const std::string& LayoutDocument::sourceName() const { return impl_->source; }

std::vector<std::string> LayoutDocument::TemplateNames() const {
  std::vector<std::string> out;
  for (const auto& [n, j] : impl_->templates) out.push_back(n);
  return out;
}

std::unique_ptr<LayoutDocument> LayoutDocument::Parse(std::string_view text, std::string sourceName, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::move(sourceName);
  // Uses impl->source, so it may only be called while impl still owns the data. Once impl has
  // moved into the document, errors are taken from the build result instead.
  auto fail = [&](const std::string& m) -> std::unique_ptr<LayoutDocument> {
    if (error) *error = impl->source + ": " + m;
    return nullptr;
  };
  try {
    impl->root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library puts its own exception name in brackets before the message; the cut drops that.
    // A message without the phrase is passed on whole.
    if (const auto p = what.find("parse error at"); p != std::string::npos) what = what.substr(p);
    // e.byte counts from 1, while LineAndColumn wants the bytes before the spot. The test for 0
    // keeps the unsigned subtraction from wrapping to a huge offset.
    return fail("not valid JSON at " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + " (" + what + ")");
  }
  if (!impl->root.is_object()) return fail("the file must hold one element (a JSON object)");
  if (auto t = impl->root.find("templates"); t != impl->root.end()) {
    if (!t->is_array()) return fail("\"templates\" must be a list of elements");
    for (const json& tj : *t) {
      if (!tj.is_object() || !tj.contains("name") || !tj["name"].is_string())
        return fail("every template needs a \"name\"");
      const std::string name = tj["name"].get<std::string>();
      for (const auto& [n, j] : impl->templates)
        if (n == name) return fail("two templates are named \"" + name + "\"");
      if (tj.contains("templates")) return fail("template \"" + name + "\": templates cannot hold templates");
      impl->templates.emplace_back(name, tj);
    }
  }
  // Build everything once into a scratch scene, so that every mistake shows now and not when
  // a screen first opens.
  std::unique_ptr<LayoutDocument> doc(new LayoutDocument(std::move(impl)));
  // Holds the trial objects and takes them along when Parse returns, so nothing reaches the
  // caller's scene.
  Scene scratch;
  const LayoutContext none;
  LayoutResult r = doc->Build(scratch, {}, none);
  if (!r) {
    if (error) *error = r.error;
    return nullptr;
  }
  for (const auto& [n, j] : doc->impl_->templates) {
    r = doc->BuildTemplate(n, scratch, {}, none);
    if (!r) {
      if (error) *error = r.error;
      return nullptr;
    }
  }
  // Set only after the root and all templates passed. Set earlier, the templates would be built
  // without the search for unknown keys and duplicate names.
  doc->impl_->checked = true;
  return doc;
}

std::unique_ptr<LayoutDocument> LayoutDocument::Load(const std::filesystem::path& file, std::string sourceName,
                                                     std::string* error) {
  // Binary mode keeps the bytes as they are on disk, so the line and column in a parse error are
  // counted on the real file content.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = sourceName + ": cannot read " + file.string();
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Parse only gets a view of this temporary string, which lives until the call is over. The
  // document does not hold on to it, as the JSON values own their data.
  return Parse(ss.str(), std::move(sourceName), error);
}

// Leaves the document unchanged, so one document can be built repeatedly, into different scenes or
// parents. On failure the result has a null root and a message that starts with the source name.
LayoutResult LayoutDocument::Build(Scene& scene, Handle parent, const LayoutContext& context) const {
  Builder b(impl_->source, scene, context, !impl_->checked);
  LayoutResult r;
  r.root = b.Run(impl_->root, parent, true);
  r.error = b.error();
  return r;
}

LayoutResult LayoutDocument::BuildTemplate(std::string_view name, Scene& scene, Handle parent,
                                           const LayoutContext& context) const {
  for (const auto& [n, j] : impl_->templates)
    if (n == name) {
      // Passes false for the document root, so a template gets no exemption for a "templates" key.
      // Everything else goes as in Build, including the removal of a partial tree.
      Builder b(impl_->source, scene, context, !impl_->checked);
      LayoutResult r;
      r.root = b.Run(j, parent, false);
      r.error = b.error();
      return r;
    }
  return {{}, impl_->source + ": no template named \"" + std::string(name) + "\""};
}

}  // namespace engine::ui
