/*
 * Each lookup tries its sources in order and returns the first that fits, reading the environment
 * again on every call.
 */
#include "engine/Paths.h"

#include <cstdlib>

namespace engine {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to an empty text counts as unset, so the next choice applies.
  return (v && *v) ? v : nullptr;
}

}  // namespace

std::filesystem::path AssetsDir() {
  if (const char* dir = NonEmptyEnv("RINGFALL_ASSETS_DIR")) return dir;
  std::error_code ec;
  std::filesystem::path source = RINGFALL_SOURCE_ASSETS_DIR;
  // With ec a failed check gives false instead of throwing, and the installed folder is used.
  if (std::filesystem::is_directory(source, ec)) return source;
  return RINGFALL_INSTALL_ASSETS_DIR;
}

std::filesystem::path DataDir() {
  if (const char* dir = NonEmptyEnv("RINGFALL_DATA_DIR")) return dir;
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "ringfall";
  if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local/share/ringfall";
  return std::filesystem::path(".ringfall-data");
}

}  // namespace engine
