// Where the game reads its assets and keeps its save, with the environment overrides that
// tests and tools use so they never touch a player's files.
#pragma once

#include <filesystem>

namespace engine {

// RINGFALL_ASSETS_DIR, else the source tree's assets/ when it exists (developer builds),
// else the installed share/ringfall/assets.
std::filesystem::path AssetsDir();

// RINGFALL_DATA_DIR, else $XDG_DATA_HOME/ringfall, else ~/.local/share/ringfall.
// Not created here; the store creates it when it opens.
std::filesystem::path DataDir();

}  // namespace engine
