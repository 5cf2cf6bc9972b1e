// ringfall: the game. Until the game has a window, it checks the shipped game data.
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BuildSettings.h"
#include "core/GameTablesLoader.h"
#include "engine/Paths.h"
#include "localization/Localization_Text.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ringfall [--check-data]\n"
               "  --check-data  load every table and the text table as start-up does, write nothing,\n"
               "                and print what was found as one JSON line\n");
  return 2;
}

// Loads the tables in each of the three languages (their name columns differ) without
// opening the player's store, and the compiled-in texts.
int CheckData() {
  std::string error;
  if (!BuildSettings::Load(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  TableLoadInfo info;
  for (int language : {40, 41, 10}) {
    GameTables tables;
    if (!LoadGameTables(engine::AssetsDir(), language, BuildSettings::Get().channelId, BuiltInTablesDigest(), tables,
                        &info, &error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 1;
    }
  }
  nlohmann::ordered_json line;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [name, rows] : info.lineCounts) counts[name] = rows;
  line["tables"] = counts;
  line["text_keys"] = Localization_Text::KeyCount();
  line["digest"] = info.digest;
  std::printf("%s\n", line.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return CheckData();
  if (argc == 2 && !std::strcmp(argv[1], "--check-data")) return CheckData();
  return Usage();
}
