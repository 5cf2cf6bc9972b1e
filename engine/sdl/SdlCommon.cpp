/*
 * Counts the users of each SDL subsystem, so the first one starts it and the last one stops it.
 */
#include "engine/sdl/SdlCommon.h"

#include <SDL.h>

#include <map>

namespace engine::sdl {
namespace {
std::map<std::uint32_t, int>& Counts() {
  static std::map<std::uint32_t, int> counts;
  return counts;
}
}  // namespace

bool AcquireSubsystem(std::uint32_t flags, std::string* error) {
  // Keyed by the exact flags value: release with the same flags as acquired.
  int& n = Counts()[flags];
  if (n == 0 && SDL_InitSubSystem(flags) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  ++n;
  return true;
}

void ReleaseSubsystem(std::uint32_t flags) {
  int& n = Counts()[flags];
  if (n > 0 && --n == 0) SDL_QuitSubSystem(flags);
}

}  // namespace engine::sdl
