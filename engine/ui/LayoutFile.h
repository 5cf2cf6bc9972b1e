// Layout files: a screen or panel as a JSON tree of named elements with their components
// (the format is described in assets/ui/README.md). A file is parsed and checked once; every
// mistake is reported with the file and the element's path, and nothing is built from a
// file with mistakes. Templates in a file (list entries) are built on demand.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class Scene;
}

namespace engine::ui {

struct LayoutResult {
  Handle root;
  std::string error;  // "ui/lobby.json: element "Lobby/Top/Coin": text.size: expected a number"
  explicit operator bool() const { return error.empty() && !root.IsNull(); }
};

struct LayoutContext {
  // Text keys to texts; null leaves the key itself as the text.
  std::function<std::string(std::string_view key)> resolveText;
};

class LayoutDocument {
 public:
  ~LayoutDocument();
  LayoutDocument(const LayoutDocument&) = delete;
  LayoutDocument& operator=(const LayoutDocument&) = delete;

  // Null with a message in `error` when the text is not a valid layout. `sourceName` names
  // the file in messages.
  static std::unique_ptr<LayoutDocument> Parse(std::string_view json, std::string sourceName, std::string* error);
  static std::unique_ptr<LayoutDocument> Load(const std::filesystem::path& file, std::string sourceName,
                                              std::string* error);

  const std::string& sourceName() const;
  std::vector<std::string> TemplateNames() const;

  // Builds the tree under `parent` (null: at the top of the scene).
  LayoutResult Build(Scene& scene, Handle parent, const LayoutContext& context) const;
  LayoutResult BuildTemplate(std::string_view name, Scene& scene, Handle parent, const LayoutContext& context) const;

 private:
  struct Impl;
  explicit LayoutDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui
