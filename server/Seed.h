// Filling an empty pool of opponents from runs the game's bot really played (a corpus file of
// match records, one a line), so a fresh server hands out recorded runs at every stage instead
// of its stand-in.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace ringfall::server {

class Store;
struct Config;

struct SeedOptions {
  int firstStage = 1;
  int lastStage = 50;
  int perStage = 3;
  bool force = false;  // also seed stages where players' own runs are already served
  std::string corpusPath;
};

// Exit codes of the seeding.
inline constexpr int kSeedDone = 0;
inline constexpr int kSeedFault = 1;    // the corpus or the store could not be read or written
inline constexpr int kSeedRefused = 2;  // a bad argument, or stages already served by players

// Seeds stages firstStage..lastStage with up to perStage runs each, judged as uploads are;
// progress and a summary go to `out`, problems to `err`. A rerun stores nothing twice.
int RunSeed(const SeedOptions& options, Store& store, const Config& config, std::int64_t nowMs, std::ostream& out,
            std::ostream& err);

// The seeded runs' address in the store: it tells them from players' uploads.
inline constexpr const char* kSeedAddress = "seed";

}  // namespace ringfall::server
