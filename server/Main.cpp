// ringfall-server: the game's online side (uploads, opponents, rankings, analytics, time and
// configuration) over HTTP, storing into one SQLite file in its data folder.
#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "QuillCommonDll/WebCommonDefine.h"
#include "server/Config.h"
#include "server/HttpServer.h"
#include "server/Seed.h"
#include "server/Service.h"
#include "server/SqliteStore.h"

#ifndef RINGFALL_BUILD_SETTINGS
#define RINGFALL_BUILD_SETTINGS ""
#endif
#ifndef RINGFALL_SEED_CORPUS
// A relative path, so the default corpus is looked up from the folder the command is started in.
// It must stay a string literal, because the usage text below is joined with it at compile time.
#define RINGFALL_SEED_CORPUS "seed/runs.jsonl"
#endif

namespace {

constexpr const char* kUsage =
    "usage: ringfall-server [--listen HOST:PORT] [--data DIR] [--config FILE]\n"
    "  --listen HOST:PORT  address to serve on (default 127.0.0.1:8088; port 0 picks a free one)\n"
    "  --data DIR          folder of the database (default ./ringfall-server-data)\n"
    "  --config FILE       server settings (JSON): signKeys, minProtocolVersion, updateLog, cryptKey,\n"
    "                      serverConfigFile, threads, dailyVictoryCap, countryCount, readTimeoutSeconds,\n"
    "                      rateLimits\n"
    "Prints \"listening on http://HOST:PORT/\" first; stops cleanly on SIGTERM or SIGINT.\n"
    "\n"
    "usage: ringfall-server seed [--stages A-B] [--per-stage N] [--data DIR] [--config FILE]\n"
    "                            [--corpus FILE] [--force]\n"
    "  Fills the pool of opponents with runs the game's bot played (the corpus, one match record\n"
    "  a line; default the shipped " RINGFALL_SEED_CORPUS "): up to N per stage\n"
    "  (default stages 1-50, 3 each), each judged as an upload is (a refused one is reported and\n"
    "  skipped) and stored as servable under a bot identity of its own. Stages already holding N\n"
    "  seeded runs are left as they are, so a rerun stores nothing twice. A stage where players'\n"
    "  own runs are served is refused, and nothing is stored, unless --force. Seeded runs age out\n"
    "  of serving after 14 days like any run. Exit 0 done, 1 fault, 2 refused.\n";

// Parses from argv[2], since argv[1] is the word seed, then loads the settings, opens the store
// and returns RunSeed's exit code. A bad command line gives kSeedRefused before settings or
// database are touched; settings or a store that fail to load or open give kSeedFault.
int Seed(int argc, char** argv) {
  std::string data = "ringfall-server-data", configPath, stages = "1-50", perStage = "3";
  ringfall::server::SeedOptions options;
  options.corpusPath = RINGFALL_SEED_CORPUS;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument as the option's value by advancing i. At the end of the line it
    // returns false, so an option without its value drops through to the bad-argument message.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--force") {
      options.force = true;
      continue;
    }
    if ((arg == "--data" && next(data)) || (arg == "--config" && next(configPath)) ||
        (arg == "--stages" && next(stages)) || (arg == "--per-stage" && next(perStage)) ||
        (arg == "--corpus" && next(options.corpusPath)))
      continue;
    std::cerr << "ringfall-server seed: bad argument " << arg << "\n" << kUsage;
    return ringfall::server::kSeedRefused;
  }
  try {
    // "5-12" splits at the first dash into 5 and 12. Without a dash substr takes the whole text,
    // and the one number serves as both first and last stage.
    const auto dash = stages.find('-');
    std::size_t used = 0;
    options.firstStage = std::stoi(stages.substr(0, dash), &used);
    // stoi stops at the first character it cannot use, so "5x" would pass as 5; comparing the
    // count it consumed with the length rejects such trailing text.
    if (used != stages.substr(0, dash).size()) throw std::invalid_argument("stages");
    const std::string last = dash == std::string::npos ? stages : stages.substr(dash + 1);
    options.lastStage = std::stoi(last, &used);
    if (used != last.size()) throw std::invalid_argument("stages");
    options.perStage = std::stoi(perStage, &used);
    if (used != perStage.size()) throw std::invalid_argument("per-stage");
  } catch (const std::exception&) {
    std::cerr << "ringfall-server seed: --stages takes A-B (or A) and --per-stage a whole number\n";
    return ringfall::server::kSeedRefused;
  }
  ringfall::server::Config config;
  std::string error;
  if (!ringfall::server::LoadConfig(RINGFALL_BUILD_SETTINGS, configPath, config, &error)) {
    std::cerr << "ringfall-server seed: " << error << '\n';
    return ringfall::server::kSeedFault;
  }
  WebCommonDefine::SetCryptKey(config.cryptKey);
  // Beside a running server on the same folder, the runs stored here must reach its pool.
  auto store = ringfall::server::SqliteStore::Open(data, &error, {.announceServable = true});
  if (!store) {
    std::cerr << "ringfall-server seed: " << error << '\n';
    return ringfall::server::kSeedFault;
  }
  // One clock reading for the whole seeding, so the runs stored by this call share their received
  // time and the day derived from it.
  const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
  return ringfall::server::RunSeed(options, *store, config, nowMs, std::cout, std::cerr);
}

// Splits at the last colon, so an IPv6 address keeps its own: "[::1]:8088" gives "::1" and 8088.
// On false the host may already be overwritten, so the caller must not go on with it.
bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  // The size test comes first because front and back are undefined on an empty string; ":8088"
  // arrives here with an empty host and is turned down by the final return.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    const int p = std::stoi(text.substr(colon + 1));
    // Checked before the cast, which would wrap 65536 to 0, the port that asks for a free one.
    if (p < 0 || p > 65535) return false;
    port = static_cast<unsigned short>(p);
  } catch (const std::exception&) {
    return false;
  }
  return !host.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "seed") == 0) return Seed(argc, argv);
  std::string listen = "127.0.0.1:8088", data = "ringfall-server-data", configPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if ((arg == "--listen" && next(listen)) || (arg == "--data" && next(data)) ||
        (arg == "--config" && next(configPath)))
      continue;
    std::cerr << "ringfall-server: bad argument " << arg << "\n" << kUsage;
    // Exit 2 marks a command line that cannot be used; settings, storage and binding failures
    // below return 1.
    return 2;
  }
  std::string host;
  unsigned short port = 0;
  if (!SplitHostPort(listen, host, port)) {
    std::cerr << "ringfall-server: --listen wants HOST:PORT, not " << listen << '\n';
    return 2;
  }
  ringfall::server::Config config;
  std::string error;
  if (!ringfall::server::LoadConfig(RINGFALL_BUILD_SETTINGS, configPath, config, &error)) {
    std::cerr << "ringfall-server: " << error << '\n';
    return 1;
  }
  WebCommonDefine::SetCryptKey(config.cryptKey);
  auto store = ringfall::server::SqliteStore::Open(data, &error);
  if (!store) {
    std::cerr << "ringfall-server: " << error << '\n';
    return 1;
  }
  // Read out now, because the next line moves config into the service.
  const unsigned threads = config.threads;
  // Locals are destroyed in reverse order, so the server goes before the service it calls, and the
  // service before the store it uses. Keep the declarations in this order.
  ringfall::server::Service service(std::move(config), *store);
  ringfall::server::HttpServer server(service, host, port);
  if (!server.ok()) {
    std::cerr << "ringfall-server: " << server.error() << '\n';
    return 1;
  }
  const std::string shown = server.host().find(':') != std::string::npos ? "[" + server.host() + "]" : server.host();
  // The port is asked of the server, not taken from the arguments, so --listen with port 0 shows
  // the one in use. endl flushes, so a process reading this through a pipe sees the line before
  // Run blocks.
  std::cout << "listening on http://" << shown << ":" << server.port() << "/" << std::endl;
  server.Run(threads);
  // The writes still queued are committed and answered while the connections they answer
  // still exist.
  store->Close();
  std::clog << "ringfall-server: stopped\n";
  return 0;
}
