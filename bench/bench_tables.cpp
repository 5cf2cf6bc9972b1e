// Loading every design table and the texts, against the floor of reading the same files and
// splitting them into cells. The last line prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BuildSettings.h"
#include "core/GameTablesLoader.h"
#include "engine/Paths.h"
#include "localization/Localization_Text.h"

namespace {

std::vector<std::string> ResourceNames() {
  std::vector<std::string> names(GameTableNames().begin(), GameTableNames().end());
  names.emplace_back("PingBiCiKu");
  return names;
}

// The floor: the same bytes read and cut into cells, nothing parsed.
std::size_t ReadAndSplit() {
  std::size_t cells = 0;
  for (const std::string& name : ResourceNames()) {
    std::string text;
    ReadTextResource(engine::AssetsDir(), name, text, nullptr);
    std::vector<std::string_view> row;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + start, end - start);
      row.clear();
      std::size_t c = 0;
      while (true) {
        const std::size_t comma = line.find(',', c);
        row.push_back(line.substr(c, comma == std::string_view::npos ? std::string_view::npos : comma - c));
        if (comma == std::string_view::npos) break;
        c = comma + 1;
      }
      cells += row.size();
      start = end + 2;
    }
  }
  return cells;
}

std::size_t LoadAll() {
  GameTables tables;
  std::string error;
  if (!LoadGameTables(engine::AssetsDir(), 10, BuildSettings::Get().channelId, BuiltInTablesDigest(), tables, nullptr,
                      &error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    std::exit(1);
  }
  // The texts are compiled into the program: start-up has nothing to read or parse for
  // them, so their share is the first text shown.
  return tables.gameSkillDatas.size() + Localization_Text::KeyCount() + Localization_Text::LoadingText().size();
}

void BM_SplitCells(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadAndSplit());
}
void BM_LoadTablesAndTexts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadAll());
}
BENCHMARK(BM_SplitCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTablesAndTexts)->Unit(benchmark::kMicrosecond);

// Microseconds per call over a short burst.
template <typename F>
double Burst(F f, int calls) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(f());
  return std::chrono::duration<double, std::micro>(clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!BuildSettings::Load(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Measured again in alternating bursts, keeping each side's best, so a busy machine slows
  // both alike and the last line compares like with like.
  double split = 1e30, load = 1e30;
  for (int round = 0; round < 40; ++round) {
    split = std::min(split, Burst(ReadAndSplit, 20));
    load = std::min(load, Burst(LoadAll, 20));
  }
  std::printf("%.1fx split, load %.0f us, split %.0f us\n", load / split, load, split);
  return 0;
}
