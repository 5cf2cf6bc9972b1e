// ringfall-server: the game's online side (uploads, opponents, rankings, analytics, time and
// configuration) over HTTP, storing into one SQLite file in its data folder.
#include <cstring>
#include <iostream>
#include <string>

#include "QuillCommonDll/WebCommonDefine.h"
#include "server/Config.h"
#include "server/HttpServer.h"
#include "server/Service.h"
#include "server/Store.h"

#ifndef RINGFALL_BUILD_SETTINGS
#define RINGFALL_BUILD_SETTINGS ""
#endif

namespace {

constexpr const char* kUsage =
    "usage: ringfall-server [--listen HOST:PORT] [--data DIR] [--config FILE]\n"
    "  --listen HOST:PORT  address to serve on (default 127.0.0.1:8088; port 0 picks a free one)\n"
    "  --data DIR          folder of the database (default ./ringfall-server-data)\n"
    "  --config FILE       server settings (JSON): signKeys, minProtocolVersion, updateLog, cryptKey,\n"
    "                      serverConfigFile, threads, dailyVictoryCap, countryCount, readTimeoutSeconds,\n"
    "                      rateLimits\n"
    "Prints \"listening on http://HOST:PORT/\" first; stops cleanly on SIGTERM or SIGINT.\n";

bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    const int p = std::stoi(text.substr(colon + 1));
    if (p < 0 || p > 65535) return false;
    port = static_cast<unsigned short>(p);
  } catch (const std::exception&) {
    return false;
  }
  return !host.empty();
}

}  // namespace

int main(int argc, char** argv) {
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
  auto store = ringfall::server::Store::Open(data, &error);
  if (!store) {
    std::cerr << "ringfall-server: " << error << '\n';
    return 1;
  }
  const unsigned threads = config.threads;
  ringfall::server::Service service(std::move(config), *store);
  ringfall::server::HttpServer server(service, host, port);
  if (!server.ok()) {
    std::cerr << "ringfall-server: " << server.error() << '\n';
    return 1;
  }
  const std::string shown = server.host().find(':') != std::string::npos ? "[" + server.host() + "]" : server.host();
  std::cout << "listening on http://" << shown << ":" << server.port() << "/" << std::endl;
  server.Run(threads);
  std::clog << "ringfall-server: stopped\n";
  return 0;
}
