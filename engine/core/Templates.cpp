/*
 * Turns JSON template files into object trees in a scene. Load reads and checks a whole file into
 * a Node tree kept in cache_; Build walks that tree, creating objects and handing each node's data
 * to the factory registered for its kind. Instantiate joins the two and takes the tree back when a
 * factory throws. Kinds are checked while loading, so factories must be registered before the
 * first Load of a template that names them.
 */
#include "engine/core/Templates.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {

using nlohmann::json;

// [SECTION] TemplateData

struct TemplateData::Impl {
  // Stays a JSON object: it starts as {} and is only replaced by values already checked with
  // is_object, which is what Find relies on.
  json value = json::object();
};

TemplateData::TemplateData() : impl_(std::make_unique<Impl>()) {}
TemplateData::~TemplateData() = default;
TemplateData::TemplateData(const TemplateData& o) : impl_(std::make_unique<Impl>(*o.impl_)) {}
TemplateData& TemplateData::operator=(const TemplateData& o) {
  *impl_ = *o.impl_;
  return *this;
}

namespace {
// The result points into j and is good only while j is unchanged. A key holding JSON null is still
// found, so Has reports it while the typed readers fall back.
const json* Find(const json& j, std::string_view key) {
  auto it = j.find(std::string(key));
  return it == j.end() ? nullptr : &*it;
}
}  // namespace

bool TemplateData::Has(std::string_view key) const { return Find(impl_->value, key) != nullptr; }

float TemplateData::Float(std::string_view key, float fallback) const {
  const json* v = Find(impl_->value, key);
  return v && v->is_number() ? v->get<float>() : fallback;
}

int TemplateData::Int(std::string_view key, int fallback) const {
  const json* v = Find(impl_->value, key);
  // Takes only numbers written as integers: 3 is read, while 3.0 gives the fallback.
  return v && v->is_number_integer() ? v->get<int>() : fallback;
}

bool TemplateData::Bool(std::string_view key, bool fallback) const {
  const json* v = Find(impl_->value, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string TemplateData::Text(std::string_view key, std::string fallback) const {
  const json* v = Find(impl_->value, key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

Vec2 TemplateData::Vector(std::string_view key, Vec2 fallback) const {
  const json* v = Find(impl_->value, key);
  // Anything but exactly two numbers gives the whole fallback, so [1, "a"] is not half used.
  if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) return fallback;
  return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

std::vector<std::string> TemplateData::TextList(std::string_view key) const {
  std::vector<std::string> out;
  const json* v = Find(impl_->value, key);
  if (v && v->is_array())
    for (const json& item : *v)
      if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}

TemplateData TemplateData::Object(std::string_view key) const {
  TemplateData d;
  const json* v = Find(impl_->value, key);
  if (v && v->is_object()) d.impl_->value = *v;
  return d;
}

// [SECTION] TemplateLibrary

struct TemplateLibrary::Node {
  std::string kind;
  std::string name;
  Vec2 position;
  bool active = true;
  TemplateData data;
  std::vector<Node> children;
};

TemplateLibrary::TemplateLibrary(std::string folder)
    : folder_(folder.empty() ? (AssetsDir() / "templates").string() : std::move(folder)) {}
TemplateLibrary::~TemplateLibrary() = default;

// A second call with the same kind replaces the factory, also for templates already cached,
// because Build looks it up each time.
void TemplateLibrary::Register(std::string kind, Factory factory) { factories_[std::move(kind)] = std::move(factory); }

bool TemplateLibrary::Exists(std::string_view path) const {
  std::error_code ec;
  // The error_code overload turns a file system error into false instead of a throw. True does not
  // mean the file is a valid template.
  return cache_.count(path) || std::filesystem::exists(std::filesystem::path(folder_) / (std::string(path) + ".json"), ec);
}

const TemplateLibrary::Node* TemplateLibrary::Load(std::string_view path) {
  // Only templates that passed the checks below are cached, so a failed one is read again on the
  // next call, while a cached one is not.
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
  const std::filesystem::path file = std::filesystem::path(folder_) / (std::string(path) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    lastError_ = "template " + std::string(path) + ": missing (looked for " + file.string() + ")";
    return nullptr;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  json j = json::parse(buf.str(), nullptr, false);
  if (j.is_discarded()) {
    lastError_ = "template " + file.string() + ": not valid JSON";
    return nullptr;
  }
  auto node = std::make_unique<Node>();
  // Parse recursively, checking every node before anything is built.
  std::function<bool(const json&, Node&, const std::string&)> parse = [&](const json& src, Node& out,
                                                                          const std::string& where) {
    if (!src.is_object()) {
      lastError_ = "template " + file.string() + ": " + where + " is not an object";
      return false;
    }
    auto kind = src.find("kind");
    out.kind = kind != src.end() && kind->is_string() ? kind->get<std::string>() : "";
    // An empty kind means a plain object with no factory call. Checking the others here lets Build
    // use at() without a miss, since factories are never removed.
    if (!out.kind.empty() && !factories_.count(out.kind)) {
      lastError_ = "template " + file.string() + ": " + where + " has kind \"" + out.kind + "\", which the game does not know";
      return false;
    }
    auto name = src.find("name");
    // An unnamed node is called by its place in the file, such as root.children[1] for the root's
    // second child.
    out.name = name != src.end() && name->is_string() ? name->get<std::string>() : where;
    if (auto p = src.find("position"); p != src.end()) {
      if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
        lastError_ = "template " + file.string() + ": " + where + ".position must be [x, y]";
        return false;
      }
      out.position = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    }
    if (auto a = src.find("active"); a != src.end() && a->is_boolean()) out.active = a->get<bool>();
    if (auto d = src.find("data"); d != src.end()) {
      if (!d->is_object()) {
        lastError_ = "template " + file.string() + ": " + where + ".data must be an object";
        return false;
      }
      out.data.impl_->value = *d;
    }
    if (auto c = src.find("children"); c != src.end()) {
      if (!c->is_array()) {
        lastError_ = "template " + file.string() + ": " + where + ".children must be an array";
        return false;
      }
      for (std::size_t i = 0; i < c->size(); ++i) {
        out.children.emplace_back();
        // The reference from back() holds during the recursion, which grows only the child's own
        // vector.
        if (!parse((*c)[i], out.children.back(), where + ".children[" + std::to_string(i) + "]")) return false;
      }
    }
    return true;
  };
  if (!parse(j, *node, "root")) return nullptr;
  // The Node sits behind a unique_ptr, so the returned pointer survives later insertions into the
  // cache.
  return cache_.emplace(std::string(path), std::move(node)).first->second.get();
}

GameObject* TemplateLibrary::Build(Scene& scene, const Node& node, Handle parent) {
  GameObject& o = scene.Create(node.name, parent);
  // Only the root passes this test, as a child's parent is an object just created. It is recorded
  // before the factory runs, so a throw there still leaves Instantiate a handle to destroy.
  if (!parent || parent == buildParent_) lastBuilt_ = o.handle();
  o.SetLocalPosition(node.position);
  if (!node.kind.empty()) factories_.at(node.kind)(o, node.data);
  for (const Node& child : node.children) Build(scene, child, o.handle());
  // Comes last, so the factory and the children have run before the object is switched off.
  if (!node.active) o.SetActive(false);
  return &o;
}

GameObject* TemplateLibrary::Instantiate(Scene& scene, std::string_view path, Handle parent, Vec2 position) {
  const Node* node = Load(path);
  if (!node) {
    LogError(lastError_);
    return nullptr;
  }
  GameObject* root = nullptr;
  buildParent_ = parent;
  lastBuilt_ = {};
  try {
    root = Build(scene, *node, parent);
  } catch (const std::exception& e) {
    // A factory that fails leaves nothing behind: the part already built goes at frame end.
    lastError_ = "template " + std::string(path) + ": " + e.what();
    LogError(lastError_);
    scene.Destroy(lastBuilt_);
    return nullptr;
  }
  // Adds the caller's offset to the template's own: (2, 1) on a root at (0, 0.5) gives (2, 1.5).
  // Being set after the build, it also replaces a root position chosen by the factory.
  root->SetLocalPosition(position + node->position);
  return root;
}

}  // namespace engine
