// The durable preferences store on SQLite: one row per key, WAL journal, synchronous=FULL,
// so a committed write survives a crash or a power cut.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/PrefsStore.h"

namespace engine {

struct SqliteOpenResult {
  std::unique_ptr<PrefsStore> store;  // null only when even a fresh store could not be made
  // When the file existed but could not be opened as a store, it was renamed to this path
  // (never overwritten or deleted) and a fresh store was created in its place.
  std::filesystem::path keptAsideFile;
  std::string error;  // why the old file was kept aside, or why opening failed
};

// Opens (creating folders and file as needed) the store file at `file`. The open store holds
// the file's lock until it is destroyed: a second open of the same file, from this process or
// another copy of the game, gets a null store (after a short wait), never a shared one and
// never a kept-aside file.
SqliteOpenResult OpenSqlitePrefsStore(const std::filesystem::path& file);

}  // namespace engine
