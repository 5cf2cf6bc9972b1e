// The command line over the window, the headless autoplay and the data check.
#include "platform/app/GameRuntime.h"

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/BuildSettings.h"
#include "core/GameDatas.h"
#include "core/GameTablesLoader.h"
#include "engine/Paths.h"
#include "engine/app/CommandLine.h"
#include "localization/Localization_Text.h"

namespace ringfall {

namespace {

// Prints to the stream it is given and hands `code` straight back, so a caller can print and
// return in one statement. Help goes to stdout with kExitDone, wrong use to stderr with
// kExitRefused, which keeps stdout free of error text for whoever pipes it.
int Usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage:\n"
               "  ringfall [--level N]            open the window on the start screen, or straight in level N\n"
               "  ringfall --headless --autoplay [--mode level|trial|match] [options]\n"
               "                                  play one battle with no window; one JSON line on stdout\n"
               "  ringfall --headless --screen NAME --screenshot FILE [--lang en|zh-Hans|zh-Hant]\n"
               "                                  open one screen with no window and write it as a PNG\n"
               "  ringfall --headless --screen list   the screens, one a line\n"
               "  ringfall --check-data           load every table and the texts, write nothing, print one line\n"
               "  ringfall --help\n"
               "autoplay options:\n"
               "  --level N              story level as numbered on screen (default 1)\n"
               "  --seed S               random seed of the battle (default 1)\n"
               "  --opponent FILE        match: play offline against this record; without it the opponent\n"
               "                         comes from the game server (serverBaseUrl, or the environment's\n"
               "                         RINGFALL_SERVER_BASE_URL) and the run's own record is uploaded\n"
               "  --stage N              match through the server: the stage asked for, 1 to 50 (default:\n"
               "                         the highest stage the worn kit admits, or 1)\n"
               "  --record-match FILE    match: write the player's own record of it as JSON\n"
               "  --screenshot FILE --at SECONDS   write a PNG of the battle at that battle time\n"
               "                         (a time past its end shows the result screen)\n"
               "  --grant-kit            give the profile what a match's entry conditions need\n"
               "  --unlock-to N          mark the levels before N as passed\n"
               "  --quiet                no progress on stderr\n"
               "The profile is the one in RINGFALL_DATA_DIR (a fresh one when the folder is empty).\n"
               "A match through the server takes the server's clock; every other run keeps the device's\n"
               "(RINGFALL_NOW, yyyy/MM/dd HH:mm:ss in UTC+8, pins it) and needs no server.\n"
               "Exit codes: 0 done, 1 fault (also: no game server answers; the save is then not opened),\n"
               "2 refusal, 3 a match through the server was played but the server did not take its record.\n");
  return code;
}

// Loads the tables in each of the three languages (their name columns differ) without
// opening the player's store, and the compiled-in texts.
int CheckData() {
  std::string error;
  // The build settings come first because each table load below reads channelId from them.
  if (!BuildSettings::Load(&error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitFault;
  }
  TableLoadInfo info;
  // Every pass fills a GameTables of its own that is dropped at once; only `info` lives on, and
  // the printed line shows what it holds after the last pass. The first language that fails ends
  // the check, so nothing reaches stdout unless all three load.
  for (int language : {40, 41, 10}) {
    GameTables tables;
    if (!LoadGameTables(engine::AssetsDir(), language, BuildSettings::Get().channelId, BuiltInTablesDigest(), tables,
                        &info, &error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitFault;
    }
  }
  // ordered_json keeps the order of insertion, so the line reads tables, text_keys, digest on
  // every run and can be compared as text.
  nlohmann::ordered_json line;
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [name, rows] : info.lineCounts) counts[name] = rows;
  line["tables"] = counts;
  line["text_keys"] = Localization_Text::KeyCount();
  line["digest"] = info.digest;
  std::printf("%s\n", line.dump().c_str());
  return kExitDone;
}

using engine::ParseDoubleArg;
using engine::ParseIntArg;

}  // namespace

// Works in two phases: the loop only collects options and refuses malformed ones, then the code
// after it picks one run. Since the loop stops at the first problem, `--help --bogus` prints the
// help, while `--bogus --help` is refused. The order of the later checks is the precedence: data
// check, screen, autoplay, window.
int RunCommandLine(const std::vector<std::string>& args) {
  bool headless = false, autoplay = false, checkData = false;
  AutoplayOptions options;
  ScreenLookOptions look;
  WindowOptions window;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures `i` by reference, so the helper works on the loop's own index. A value that was not
    // stepped over would be read as the next option and refused as unknown.
    auto value = [&](std::string* out) { return engine::TakeOptionValue(args, i, out); };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") return Usage(stdout, kExitDone);
    if (a == "--check-data") {
      checkData = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--screen") {
      if (!value(&look.screen)) return Usage(stderr, kExitRefused);
    } else if (a == "--lang") {
      if (!value(&look.language)) return Usage(stderr, kExitRefused);
    } else if (a == "--mode") {
      if (!value(&options.mode)) return Usage(stderr, kExitRefused);
    } else if (a == "--level") {
      if (!value(&v) || !ParseIntArg(v, 1, GameDatas::GameLevelCount, &n)) {
        std::fprintf(stderr, "error: --level takes a level from 1 to %d\n", GameDatas::GameLevelCount);
        return kExitRefused;
      }
      // Both option sets get the level, as the kind of run is known only after the loop. The range
      // check above keeps the value small enough for the cast to int.
      options.level = window.level = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(&v) || !ParseIntArg(v, 0, std::numeric_limits<long long>::max(), &n)) {
        std::fprintf(stderr, "error: --seed takes a whole number of 0 or more\n");
        return kExitRefused;
      }
      // The parsed value is never negative, so the cast to unsigned keeps it unchanged.
      options.seed = window.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--opponent") {
      if (!value(&options.opponentFile)) return kExitRefused;
    } else if (a == "--stage") {
      if (!value(&v) || !ParseIntArg(v, 1, 50, &n)) {
        std::fprintf(stderr, "error: --stage takes a match stage from 1 to 50\n");
        return kExitRefused;
      }
      options.stage = static_cast<int>(n);
    } else if (a == "--record-match") {
      if (!value(&options.recordMatchFile)) return kExitRefused;
    } else if (a == "--screenshot") {
      // One option serves two runs: autoplay reads it from here, and a screen look gets it copied
      // further down.
      if (!value(&options.screenshotFile)) return kExitRefused;
    } else if (a == "--at") {
      // The number is parsed straight into the options, so the sign is tested afterwards: `--at 0`
      // is accepted and `--at -1` is refused.
      if (!value(&v) || !ParseDoubleArg(v, &options.screenshotAt) || options.screenshotAt < 0) {
        std::fprintf(stderr, "error: --at takes a battle time in seconds\n");
        return kExitRefused;
      }
    } else if (a == "--grant-kit") {
      options.grantKit = true;
    } else if (a == "--unlock-to") {
      if (!value(&v) || !ParseIntArg(v, 1, GameDatas::GameLevelCount, &n)) {
        std::fprintf(stderr, "error: --unlock-to takes a level from 1 to %d\n", GameDatas::GameLevelCount);
        return kExitRefused;
      }
      options.unlockTo = static_cast<int>(n);
    } else if (a == "--quiet") {
      options.progress = false;
    } else {
      std::fprintf(stderr, "error: unknown option %s\n", a.c_str());
      return Usage(stderr, kExitRefused);
    }
  }
  // Comes before the rules on combining options, so `--check-data --headless` runs the check
  // instead of being refused for the lacking --autoplay.
  if (checkData) return CheckData();
  if (!look.screen.empty()) {
    // A screen look needs --headless and excludes --autoplay, so this refuses both a lone
    // `--screen X` and `--screen X --headless --autoplay`.
    if (!headless || autoplay) {
      std::fprintf(stderr, "error: --screen goes with --headless, without --autoplay\n");
      return Usage(stderr, kExitRefused);
    }
    look.screenshotFile = options.screenshotFile;
    const ScreenLookResult r = RunScreenLook(look);
    // The listing goes to stdout and the message to stderr, so a script can read the screen names
    // without filtering.
    if (!r.listing.empty()) std::fputs(r.listing.c_str(), stdout);
    if (!r.message.empty()) std::fprintf(stderr, "error: %s\n", r.message.c_str());
    std::fflush(stdout);
    return r.exitCode;
  }
  // Reached only when no screen was named, so a language given here would have no effect; it is
  // refused rather than dropped silently.
  if (!look.language.empty()) {
    std::fprintf(stderr, "error: --lang goes with --screen\n");
    return kExitRefused;
  }
  // Both flags or neither may pass. Past this point a false `autoplay` therefore also means that
  // --headless was not given, and the window is the only run left.
  if (headless != autoplay) {
    std::fprintf(stderr, "error: --headless and --autoplay go together\n");
    return Usage(stderr, kExitRefused);
  }
  if (!autoplay) return RunWindow(window);
  const AutoplayResult r = RunAutoplay(options);
  // Only faults and a failed upload get the "error: " prefix; a refusal's message is printed as it
  // stands.
  const bool isError = r.exitCode == kExitFault || r.exitCode == kExitUploadFailed;
  if (!r.message.empty()) std::fprintf(stderr, "%s%s\n", isError ? "error: " : "", r.message.c_str());
  if (!r.jsonLine.empty()) std::printf("%s\n", r.jsonLine.c_str());
  // Pushes the result line out of stdio's buffer before the exit code is handed back.
  std::fflush(stdout);
  return r.exitCode;
}

}  // namespace ringfall
