// ringfall-sim: plays the campaign headless with the battle bot on fresh profiles, one worker
// process per profile, and writes sim/report.csv, sim/report.png and sim/battles.csv under the
// working folder. `ringfall-sim --help` for the options.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/GameDatas.h"
#include "engine/app/CommandLine.h"
#include "sim/SimCampaign.h"
#include "sim/SimReport.h"

namespace {

// Filled by main from the command line. `out` has no option, so results land in "sim" under the
// working folder. `start` must be text that DateTime can parse, because main dereferences the
// parsed value.
struct Options {
  int firstLevel = 1, lastLevel = 100;
  int maxBattles = -1;  // -1: the default for the range
  int jobs = 1;
  std::uint64_t seed = 1;
  std::filesystem::path out = "sim";
  std::string start = "2026/01/05 20:00:00";
  bool progress = true;
};

int Usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage: ringfall-sim [--levels A-B] [--max-battles N] [--jobs N] [--seed S] [--start DATE] [--quiet]\n"
               "Plays the story levels with the battle bot on fresh profiles, as a player who spends\n"
               "what the battles pay and plays an hour every evening, and writes under the working folder:\n"
               "  sim/report.csv   per level: tries to win, hit points left, battle time, worn gear\n"
               "  sim/report.png   the difficulty curve\n"
               "  sim/battles.csv  every battle\n"
               "options:\n"
               "  --levels A-B       the levels reported, as the player numbers them (default 1-100);\n"
               "                     every profile starts at level 1, as a new player does\n"
               "  --max-battles N    a profile stops after N battles (default 30 per level played)\n"
               "  --jobs N           independent profiles, one worker process each (default 1)\n"
               "  --seed S           seed of the first profile; profile i uses S + i (default 1)\n"
               "  --start DATE       the game clock of the first session, yyyy/MM/dd HH:mm:ss\n"
               "                     (default 2026/01/05 20:00:00; sessions start at that hour daily)\n"
               "  --quiet            no progress bar\n"
               "Profile n lives in sim/profiles/<n>/ (made fresh each run); its worker's log, a line per\n"
               "battle with what the lobby visit before it did, is sim/profiles/worker-<n>.log.\n"
               "Exit codes: 0 done, 1 a profile stopped on a fault, 2 bad options.\n");
  return code;
}

using engine::ParseIntArg;

// [SECTION] The worker

// Runs one profile in this (forked) process and writes a line per battle to `fd`:
// "B <record>" after each battle, "E <highest won> <battles> <capped> <fault>" at the end.
int RunWorker(const Options& o, int index, int fd, const DateTime& start) {
  sim::CampaignOptions c;
  c.profile = index;
  c.lastLevel = o.lastLevel;
  c.maxBattles = o.maxBattles;
  c.seed = o.seed + static_cast<std::uint64_t>(index);
  c.profileDir = o.out / "profiles" / std::to_string(index);
  c.firstSession = start;
  c.habits.sessionStartHour = start.Hour();
  std::FILE* pipe = ::fdopen(fd, "w");
  if (!pipe) return 1;
  const sim::CampaignResult result = sim::RunCampaign(c, [&](const sim::BattleRecord& r, const sim::SpendLog& spent) {
    std::fprintf(stderr, "battle %d: level %d try %d: %s, hp %lld/%lld, %.1f s; lobby: %s\n", r.battle, r.level,
                 r.attempt, r.won ? "win" : r.fault.empty() ? "lose" : ("fault: " + r.fault).c_str(),
                 static_cast<long long>(r.hp), static_cast<long long>(r.maxHp), r.battleSeconds, spent.Summary().c_str());
    std::fprintf(pipe, "B %s\n", sim::BattleRecordToLine(r).c_str());
    // A stream on a pipe is normally fully buffered. Flushing after each battle keeps the parent's
    // progress current and means the battles already sent survive if this process is killed later.
    std::fflush(pipe);
  });
  std::string fault = result.fault;
  // The parent cuts its input at line breaks, so one inside the fault text would end the "E" line
  // early and lose the rest.
  for (char& ch : fault)
    if (ch == '\n' || ch == '\r') ch = ' ';
  // Five numbers and then text, in the order TakeLine's sscanf expects. The fault comes last
  // because it may hold spaces, and it is empty after a normal end.
  std::fprintf(pipe, "E %d %d %d %d %d %s\n", result.highestWon, result.battles, result.capped ? 1 : 0, result.days,
               result.faults, fault.c_str());
  // The child leaves through _exit, which does not flush stdio, so without this the "E" line could
  // be lost.
  std::fflush(pipe);
  if (!result.fault.empty()) std::fprintf(stderr, "stopped: %s\n", result.fault.c_str());
  return result.fault.empty() ? 0 : 1;
}

// [SECTION] The parent

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;
  int highestWon = 0;
  int battles = 0;
  // Day of the latest battle received, for the running bar; `days` comes with the "E" line and
  // serves the final one.
  int day = 0;
  // Set by the "E" line alone, so false after the pipe has closed means the worker stopped short.
  bool ended = false;
  bool capped = false;
  int days = 0;
  int faults = 0;
  std::string fault;
};

// On a terminal the bar redraws one line in place, at most every 200 ms; elsewhere it prints a new
// line when the percentage enters another tenth. `force` passes both limits so the final state is
// shown.
class ProgressBar {
 public:
  ProgressBar(bool enabled, int total) : enabled_(enabled), total_(total), tty_(::isatty(2) == 1) {}
  void Show(int done, int battles, int days, bool force = false) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    const int percent = total_ > 0 ? done * 100 / total_ : 100;
    if (!tty_) {
      // A log file gets a line every tenth, not a redraw.
      if (percent / 10 == lastTenth_ && !force) return;
      lastTenth_ = percent / 10;
    } else if (!force && now - last_ < std::chrono::milliseconds(200)) {
      return;
    }
    last_ = now;
    constexpr int kWidth = 30;
    // `done` must not exceed total_, or kWidth - filled turns negative and becomes a huge string
    // length. With 25 of 100 done, 25 * 30 / 100 gives 7 marks, followed by 23 dashes.
    const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    std::fprintf(stderr, "%s[%s%s] %3d%%  levels won %d/%d  battles %d  day %d  %lld:%02lld", tty_ ? "\r" : "",
                 std::string(filled, '#').c_str(), std::string(kWidth - filled, '-').c_str(), percent, done, total_,
                 battles, days, seconds / 60, seconds % 60);
    std::fprintf(stderr, tty_ ? "  " : "\n");
    std::fflush(stderr);
  }
  void End() {
    if (enabled_ && tty_) std::fprintf(stderr, "\n");
  }

 private:
  bool enabled_;
  int total_;
  bool tty_;
  int lastTenth_ = -1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_{};
};

// Updates the worker's live figures from a "B" line and its final ones from an "E" line. Lines
// with neither prefix, and records that do not parse, are dropped without a message.
void TakeLine(Worker& w, const std::string& line, std::vector<sim::BattleRecord>& records) {
  if (line.rfind("B ", 0) == 0) {
    if (auto r = sim::BattleRecordFromLine(line.substr(2))) {
      if (r->won) w.highestWon = std::max(w.highestWon, r->level);
      w.battles = r->battle;
      w.day = r->day;
      records.push_back(*r);
    }
  } else if (line.rfind("E ", 0) == 0) {
    int highest = 0, battles = 0, capped = 0, days = 0, faults = 0, used = 0;
    // %n stores the number of characters read and is not part of the returned count, hence 5 for
    // six targets. In "E 3 7 1 4 0 no save" it is 12, so the fault is "no save"; with nothing
    // after the last space it equals the line's length and the fault stays empty.
    if (std::sscanf(line.c_str(), "E %d %d %d %d %d %n", &highest, &battles, &capped, &days, &faults, &used) >= 5) {
      w.faults = faults;
      w.ended = true;
      w.highestWon = highest;
      w.battles = battles;
      w.capped = capped != 0;
      w.days = days;
      if (used > 0 && static_cast<std::size_t>(used) < line.size()) w.fault = line.substr(static_cast<std::size_t>(used));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) { return engine::TakeOptionValue(args, i, out); };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") return Usage(stdout, 0);
    if (a == "--levels") {
      long long lo = 0, hi = 0;
      const std::size_t dash = value(&v) ? v.find('-') : std::string::npos;
      // The first number, once parsed, is the lower bound of the second, so 5-3 is refused. A
      // missing value ends up here too, as a dash that was not found.
      if (dash == std::string::npos || !ParseIntArg(v.substr(0, dash), 1, GameDatas::GameLevelCount, &lo) ||
          !ParseIntArg(v.substr(dash + 1), lo, GameDatas::GameLevelCount, &hi)) {
        std::fprintf(stderr, "error: --levels takes A-B with 1 <= A <= B <= %d\n", GameDatas::GameLevelCount);
        return 2;
      }
      o.firstLevel = static_cast<int>(lo);
      o.lastLevel = static_cast<int>(hi);
    } else if (a == "--max-battles") {
      if (!value(&v) || !ParseIntArg(v, 1, 1'000'000, &n)) {
        std::fprintf(stderr, "error: --max-battles takes a whole number of 1 or more\n");
        return 2;
      }
      o.maxBattles = static_cast<int>(n);
    } else if (a == "--jobs") {
      if (!value(&v) || !ParseIntArg(v, 1, 256, &n)) {
        std::fprintf(stderr, "error: --jobs takes 1 to 256\n");
        return 2;
      }
      o.jobs = static_cast<int>(n);
    } else if (a == "--seed") {
      // The bound of 2^62 leaves ample room for adding the profile index without wrapping.
      if (!value(&v) || !ParseIntArg(v, 0, (1LL << 62), &n)) {
        std::fprintf(stderr, "error: --seed takes a whole number of 0 or more\n");
        return 2;
      }
      o.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--start") {
      if (!value(&o.start) || !DateTime::ParseStoredText(o.start)) {
        std::fprintf(stderr, "error: --start takes yyyy/MM/dd HH:mm:ss\n");
        return 2;
      }
    } else if (a == "--quiet") {
      o.progress = false;
    } else {
      std::fprintf(stderr, "error: unknown option %s\n", a.c_str());
      return Usage(stderr, 2);
    }
  }
  // Worked out after all options are read, as they may come in any order. It uses the last level
  // and not the width of the range, since play begins at level 1: 50-100 gives 3000 battles.
  if (o.maxBattles < 0) o.maxBattles = 30 * o.lastLevel;
  const DateTime start = *DateTime::ParseStoredText(o.start);

  std::error_code ec;
  // Has to happen before the first fork, or it could delete a folder a worker is already using.
  std::filesystem::remove_all(o.out / "profiles", ec);
  std::filesystem::create_directories(o.out / "profiles", ec);
  if (ec) {
    std::fprintf(stderr, "error: cannot make %s: %s\n", (o.out / "profiles").string().c_str(), ec.message().c_str());
    return 1;
  }

  // Text still buffered at a fork is copied into the child and could be printed twice.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<Worker> workers(static_cast<std::size_t>(o.jobs));
  for (int i = 0; i < o.jobs; ++i) {
    // One pipe per worker. The parent closes its copy of the write end before the next fork; if
    // any copy stayed open elsewhere, read would not report the end of the stream when the worker
    // exits and the loop below would keep waiting.
    int fds[2];
    if (::pipe(fds) != 0) {
      std::perror("pipe");
      return 1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    // The child leaves through _exit at the end of this block, so it never reaches the parent's
    // code below, nor runs exit handlers copied from the parent.
    if (pid == 0) {
      ::close(fds[0]);
      // Read ends of earlier workers were inherited by the fork. Held open here, they would keep
      // those workers from noticing that the parent is gone.
      for (int j = 0; j < i; ++j) ::close(workers[static_cast<std::size_t>(j)].fd);
      // The worker's own talk (and the game's log) goes to its profile's log.
      const std::filesystem::path dir = o.out / "profiles" / std::to_string(i);
      std::filesystem::create_directories(dir, ec);
      const std::string log = (o.out / "profiles" / ("worker-" + std::to_string(i) + ".log")).string();
      const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // If the log cannot be opened, the worker runs on and its output stays on the parent's
      // streams.
      if (logFd >= 0) {
        ::dup2(logFd, 2);
        ::dup2(logFd, 1);
        ::close(logFd);
      }
      ::_exit(RunWorker(o, i, fds[1], start));
    }
    ::close(fds[1]);
    workers[static_cast<std::size_t>(i)].pid = pid;
    workers[static_cast<std::size_t>(i)].fd = fds[0];
  }

  std::vector<sim::BattleRecord> records;
  // The total is levels times profiles, matching the sum of highestWon used as `done`: 4 jobs up
  // to level 100 make 400.
  ProgressBar bar(o.progress, o.jobs * o.lastLevel);
  int open = o.jobs;
  while (open > 0) {
    std::vector<pollfd> polls;
    for (const Worker& w : workers)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    // The timeout lets the bar's clock move on while no worker writes. A negative result, such as
    // an interrupting signal, just starts another round.
    if (::poll(polls.data(), polls.size(), 500) < 0) continue;
    for (const pollfd& p : polls) {
      // A worker's exit can show as a hang-up without readable data, so that has to lead to the
      // read as well; it returns 0 then and the pipe is closed.
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      for (Worker& w : workers) {
        if (w.fd != p.fd) continue;
        char buf[4096];
        const ssize_t got = ::read(w.fd, buf, sizeof buf);
        if (got <= 0) {
          ::close(w.fd);
          w.fd = -1;
          --open;
          break;
        }
        // A read may stop in the middle of a line. The remainder waits in `pending` for the next
        // read, and a last line without its line break is never parsed, so a record cut short by a
        // crash is not counted.
        w.pending.append(buf, static_cast<std::size_t>(got));
        std::size_t eol;
        while ((eol = w.pending.find('\n')) != std::string::npos) {
          TakeLine(w, w.pending.substr(0, eol), records);
          w.pending.erase(0, eol + 1);
        }
      }
    }
    int done = 0, battles = 0, day = 0;
    for (const Worker& w : workers) {
      done += w.highestWon;
      battles += w.battles;
      day = std::max(day, w.day);
    }
    bar.Show(done, battles, day);
  }
  int code = 0;
  for (Worker& w : workers) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    // The missing "E" line decides, not the exit status; the status merely tells a signal from an
    // early exit.
    if (!w.ended) {
      w.fault = WIFSIGNALED(status) ? "the worker died of signal " + std::to_string(WTERMSIG(status))
                                    : "the worker ended without its last line";
    }
    // Faults that stopped a profile set the exit code. Single battles counted in w.faults do not,
    // as long as the profile itself ended normally.
    if (!w.fault.empty()) code = 1;
  }
  {
    int done = 0, battles = 0, day = 0;
    // Reads `days` from the "E" lines, where the running bar used `day`; a worker that died early
    // adds nothing to it.
    for (const Worker& w : workers) done += w.highestWon, battles += w.battles, day = std::max(day, w.days);
    bar.Show(done, battles, day, true);
    bar.End();
  }

  // Lines from different workers arrive interleaved by timing. Sorting by profile and battle makes
  // the row order in battles.csv independent of that, and keeps each profile's battles in the
  // order Summarize needs.
  std::sort(records.begin(), records.end(), [](const sim::BattleRecord& a, const sim::BattleRecord& b) {
    return a.profile != b.profile ? a.profile < b.profile : a.battle < b.battle;
  });
  // Limited to the requested levels, while battles.csv below receives every record, including
  // those from levels before firstLevel.
  const std::vector<sim::LevelSummary> levels = sim::Summarize(records, o.firstLevel, o.lastLevel);
  std::string error;
  const std::filesystem::path csv = o.out / "report.csv", png = o.out / "report.png", all = o.out / "battles.csv";
  const std::string title = "Ringfall campaign, levels " + std::to_string(o.firstLevel) + "-" +
                            std::to_string(o.lastLevel) + ", " + std::to_string(o.jobs) + " profile" +
                            (o.jobs == 1 ? "" : "s");
  // The first failure stops the chain, so files written before it remain and `error` holds the
  // text of the one that failed.
  if (!sim::WriteReportCsv(csv, levels, &error) || !sim::WriteBattlesCsv(all, records, &error) ||
      !sim::WritePlot(png, levels, title, &error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }

  // The headline: the first level's first try, the walls, and how each profile ended.
  if (!levels.empty() && levels.front().level == 1 && levels.front().profiles > 0)
    std::printf("level 1 won at the first try by %d of %d profiles\n", levels.front().firstTryWins,
                levels.front().profiles);
  std::string walls;
  // Levels without any profile are passed over: not reached is not the same as not won.
  for (const sim::LevelSummary& s : levels)
    if (s.profiles > 0 && s.wins < s.profiles) walls += (walls.empty() ? "" : ", ") + std::to_string(s.level);
  std::printf("levels not won by every profile that reached them: %s\n", walls.empty() ? "none" : walls.c_str());
  for (std::size_t i = 0; i < workers.size(); ++i) {
    const Worker& w = workers[i];
    std::printf("profile %zu: level %d won, %d battles, %d days%s%s%s\n", i, w.highestWon, w.battles, w.days,
                w.faults ? (", " + std::to_string(w.faults) + " battle(s) the game could not finish").c_str() : "",
                w.capped ? ", stopped at --max-battles" : "", w.fault.empty() ? "" : (", stopped: " + w.fault).c_str());
  }
  std::printf("wrote %s, %s, %s\n", csv.string().c_str(), png.string().c_str(), all.string().c_str());
  return code;
}
