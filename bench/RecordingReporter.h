// The console table every benchmark prints, plus the figures its last line is made of: per
// benchmark (named "BM_X" or "BM_X/arg"), the mean wall time per iteration over all its runs
// and the time of its fastest repetition.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so the lines stay plain text in logs and pipes.
  RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      Figures& f = figures_[name];
      f.seconds += run.real_accumulated_time;
      f.iterations += static_cast<double>(run.iterations);
      const double us = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e6;
      if (f.fastestMicros < 0 || us < f.fastestMicros) f.fastestMicros = us;
    }
  }

  // Microseconds per iteration over all runs, or a negative number when it did not run.
  double MeanMicros(const std::string& name) const {
    auto it = figures_.find(name);
    if (it == figures_.end() || it->second.iterations == 0) return -1;
    return it->second.seconds / it->second.iterations * 1e6;
  }
  // Microseconds per iteration of the fastest repetition, or a negative number.
  double FastestMicros(const std::string& name) const {
    auto it = figures_.find(name);
    return it == figures_.end() ? -1 : it->second.fastestMicros;
  }

 private:
  struct Figures {
    double seconds = 0;
    double iterations = 0;
    double fastestMicros = -1;
  };
  std::map<std::string, Figures> figures_;
};

// Runs every benchmark with repetitions interleaved at random, so a machine that slows down or
// speeds up during the run (a busy CI box) weighs on every side alike. Flags given on the
// command line win. False for flags it does not know.
inline bool RunInterleaved(int argc, char** argv, RecordingReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

}  // namespace bench
