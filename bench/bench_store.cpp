// What one durable profile save costs, against what the disk itself needs to make ~150 bytes
// durable: appending them to a file and fsyncing it. Every save of the game waits for this, so
// the store should stay within a small factor of the disk's own limit.
//
// The last line printed is "<ratio>x fsync append, store <us> us, append <us> us".
#include <benchmark/benchmark.h>

#include "RecordingReporter.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/store/SqlitePrefsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& BenchFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("ringfall-bench-store-" + std::to_string(::getpid()));
  return folder;
}

// Profile keys are MD5 texts: 32 upper-case hex digits.
std::string HexKey(std::mt19937& random) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key(32, '0');
  for (char& c : key) c = kHex[random() % 16];
  return key;
}

// A scrambled number is three decimal digits per byte; a typical item is about 120 of them.
std::string ScrambledText(std::mt19937& random) {
  std::string text;
  while (text.size() < 120) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(random() % 256));
    text += digits;
  }
  return text;
}

void BM_StoreSetString(benchmark::State& state) {
  fs::create_directories(BenchFolder());
  const fs::path file = BenchFolder() / "prefs.db";
  fs::remove(file);
  engine::SqliteOpenResult opened = engine::OpenSqlitePrefsStore(file);
  if (!opened.store) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  engine::PrefsStore& store = *opened.store;

  // A profile's worth of items, so a save lands in a real tree rather than an empty one.
  std::mt19937 random(7);
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) {
    keys.push_back(HexKey(random));
    store.SetString(keys.back(), ScrambledText(random));
  }
  std::vector<std::string> values;
  for (int i = 0; i < 64; ++i) values.push_back(ScrambledText(random));

  std::size_t i = 0;
  for (auto _ : state) {
    if (!store.SetString(keys[i % keys.size()], values[i % values.size()])) {
      state.SkipWithError(store.LastError().c_str());
      break;
    }
    ++i;
  }
  opened.store.reset();
  fs::remove(file);
}
BENCHMARK(BM_StoreSetString)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_AppendFsync(benchmark::State& state) {
  fs::create_directories(BenchFolder());
  const fs::path file = BenchFolder() / "append.bin";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot create the append file");
    return;
  }
  std::mt19937 random(7);
  const std::string record = HexKey(random) + ScrambledText(random);
  for (auto _ : state) {
    if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("append or fsync failed");
      break;
    }
  }
  ::close(fd);
  fs::remove(file);
}
BENCHMARK(BM_AppendFsync)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(BenchFolder(), ec);

  const double store = reporter.MeanMicros("BM_StoreSetString");
  const double append = reporter.MeanMicros("BM_AppendFsync");
  std::cout.flush();
  if (store < 0 || append <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  std::printf("%.1fx fsync append, store %.0f us, append %.0f us\n", store / append, store, append);
  return 0;
}
