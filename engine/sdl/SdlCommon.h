// SDL is started once per process for each subsystem anyone asks for and stopped when the
// last user lets go, so the renderer, the window and the mixer can come and go independently.
#pragma once

#include <cstdint>
#include <string>

namespace engine::sdl {

// Wraps SDL_InitSubSystem with a use count; false (with SDL's message in `error`) on failure.
bool AcquireSubsystem(std::uint32_t flags, std::string* error);
void ReleaseSubsystem(std::uint32_t flags);

}  // namespace engine::sdl
