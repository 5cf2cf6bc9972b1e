// The server's settings: the signing key of each protocol version, the update gate, the limits.
// Read from a JSON file; anything it leaves out takes the development defaults, so a fresh
// checkout's game and server talk without one.
#pragma once

#include <map>
#include <string>

namespace ringfall::server {

struct RateLimit {
  double perSecond = 1;
  double burst = 1;
};

struct Config {
  std::map<int, std::string> signKeys;  // protocol version -> request signing key
  int minProtocolVersion = 13;
  std::string updateLog;                // shown by clients below the minimum version
  std::string cryptKey;                 // the shared codec's key (equipment records)
  std::string serverConfigText;         // served as ServerConfig.txt
  unsigned threads = 0;                 // 0: one per core
  int dailyVictoryCap = 30;             // counted victories per player and day
  int countryCount = 64;                // country ids 0..countryCount-1
  // How long a connection may take to send a request: under the game's own 20 s, so a stalled
  // sender is cut before its client gives up.
  int readTimeoutSeconds = 10;
  RateLimit perAddress{20, 40};
  std::map<int, RateLimit> perUserByType{
      {0, {1.0 / 30, 2}}, {1, {0.5, 3}}, {2, {0.5, 3}}, {3, {0.1, 2}}, {4, {2, 20}}};
};

// Reads the build's settings file (`requestSignKey`, `cryptKey`) for the defaults, then the
// optional server file over them. False with `error` when a file is unreadable or malformed.
bool LoadConfig(const std::string& buildSettingsPath, const std::string& configPath, Config& out,
                std::string* error);

}  // namespace ringfall::server
