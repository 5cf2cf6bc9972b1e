// Templates: an object tree made from data. A template file in assets/templates/ names a
// kind; the game registers one factory per kind that adds the components and reads the
// data. "Create from the template at path P" is one call, and designers change the data
// without touching code.
//
//   assets/templates/Monsters/Slime.json:
//   { "kind": "Monster", "name": "Slime", "data": { "radius": 0.25, "picture": "MonsterImages/0/0" },
//     "children": [ { "kind": "HpBar", "name": "Hp", "position": [0, 0.4] } ] }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// Read access to one template node's "data" object; values missing or of another type give
// the default. Keeps JSON out of this header.
class TemplateData {
 public:
  TemplateData();
  ~TemplateData();
  TemplateData(const TemplateData&);
  TemplateData& operator=(const TemplateData&);

  bool Has(std::string_view key) const;
  float Float(std::string_view key, float fallback = 0) const;
  int Int(std::string_view key, int fallback = 0) const;
  bool Bool(std::string_view key, bool fallback = false) const;
  std::string Text(std::string_view key, std::string fallback = {}) const;
  Vec2 Vector(std::string_view key, Vec2 fallback = {}) const;  // [x, y]
  std::vector<std::string> TextList(std::string_view key) const;
  TemplateData Object(std::string_view key) const;

 private:
  friend class TemplateLibrary;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TemplateLibrary {
 public:
  using Factory = std::function<void(GameObject& object, const TemplateData& data)>;

  // Templates are read from `folder` (default: <assets>/templates).
  explicit TemplateLibrary(std::string folder = {});
  ~TemplateLibrary();

  void Register(std::string kind, Factory factory);

  // Builds the tree of the template at `path` ("Monsters/Slime", no extension) under
  // `parent`. Null, with one error logged naming the file and what is wrong, for a missing or
  // bad template or an unregistered kind; nothing is left half-built.
  GameObject* Instantiate(Scene& scene, std::string_view path, Handle parent = {}, Vec2 position = {});
  bool Exists(std::string_view path) const;
  const std::string& lastError() const { return lastError_; }

 private:
  struct Node;
  const Node* Load(std::string_view path);
  GameObject* Build(Scene& scene, const Node& node, Handle parent);

  std::string folder_;
  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::string, std::unique_ptr<Node>, std::less<>> cache_;
  std::string lastError_;
  Handle buildParent_, lastBuilt_;  // the root being built, to take back if a factory fails
};

}  // namespace engine
