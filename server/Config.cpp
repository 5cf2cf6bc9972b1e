/*
 * Builds the server's settings in layers: the defaults of Config, then the keys in the build
 * settings, then whatever the configuration file names. LoadConfig fills a local Config and moves
 * it to `out` only at the end, so a failed load leaves the caller's value as it was. A value of
 * the wrong type throws inside the JSON library and comes back as an error text. At least one
 * signing key must have come from either file.
 */
#include "server/Config.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

namespace ringfall::server {

namespace {

constexpr const char* kDefaultServerConfig =
    R"({"antiAddictionChannelVersionDatas":{},"weChatChannelVersionDatas":{}})";

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad syntax gives a discarded value, which is tested below together
  // with valid JSON that is not an object.
  out = nlohmann::json::parse(text.str(), nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    if (error) *error = path + " is not a JSON object";
    return false;
  }
  return true;
}

// Overrides only the fields present: {"burst": 5} over a limit of 0.5 and 3 gives 0.5 and 5.
RateLimit ReadLimit(const nlohmann::json& j, RateLimit fallback) {
  if (j.is_object()) {
    fallback.perSecond = j.value("perSecond", fallback.perSecond);
    fallback.burst = j.value("burst", fallback.burst);
  }
  return fallback;
}

}  // namespace

bool LoadConfig(const std::string& buildSettingsPath, const std::string& configPath, Config& out,
                std::string* error) {
  Config c;
  c.serverConfigText = kDefaultServerConfig;
  try {
    nlohmann::json settings;
    // The build settings are optional: no error is passed on, and an unreadable file just adds
    // nothing.
    if (!buildSettingsPath.empty() && ReadJsonFile(buildSettingsPath, settings, nullptr)) {
      // The configuration file is not read yet, so this key is filed under the default minimum
      // version, 13.
      if (settings.contains("requestSignKey")) c.signKeys[c.minProtocolVersion] = settings["requestSignKey"];
      if (settings.contains("cryptKey")) c.cryptKey = settings["cryptKey"];
    }
    if (!configPath.empty()) {
      nlohmann::json j;
      if (!ReadJsonFile(configPath, j, error)) return false;
      if (j.contains("signKeys")) {
        // A `signKeys` object replaces the key from the build settings instead of adding to it. A
        // version that does not start with a number makes std::stoi throw, which fails the load.
        c.signKeys.clear();
        for (const auto& [version, key] : j["signKeys"].items()) c.signKeys[std::stoi(version)] = key.get<std::string>();
      }
      c.minProtocolVersion = j.value("minProtocolVersion", c.minProtocolVersion);
      c.updateLog = j.value("updateLog", c.updateLog);
      c.cryptKey = j.value("cryptKey", c.cryptKey);
      c.threads = j.value("threads", c.threads);
      c.dailyVictoryCap = j.value("dailyVictoryCap", c.dailyVictoryCap);
      c.countryCount = j.value("countryCount", c.countryCount);
      c.readTimeoutSeconds = std::max(1, j.value("readTimeoutSeconds", c.readTimeoutSeconds));
      if (j.contains("serverConfigFile")) {
        std::ifstream in(j["serverConfigFile"].get<std::string>(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
        // A broken file would keep every player at the start-up screen; refuse to start instead.
        if (!in || parsed.is_discarded() || !parsed.is_object()) {
          if (error) *error = "serverConfigFile is not a JSON object";
          return false;
        }
        c.serverConfigText = parsed.dump();
      }
      if (j.contains("rateLimits")) {
        const auto& limits = j["rateLimits"];
        if (limits.contains("address")) c.perAddress = ReadLimit(limits["address"], c.perAddress);
        // Only the request types that already have a default limit can be changed; other names in
        // the file are ignored.
        for (auto& [type, limit] : c.perUserByType) {
          const std::string name = std::to_string(type);
          if (limits.contains(name)) limit = ReadLimit(limits[name], limit);
        }
      }
    }
  } catch (const std::exception& e) {
    if (error) *error = std::string("bad configuration: ") + e.what();
    return false;
  }
  if (c.signKeys.empty()) {
    if (error) *error = "no request signing key (neither the build settings nor the configuration name one)";
    return false;
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
  if (c.threads == 0) c.threads = std::max(1u, std::thread::hardware_concurrency());
  out = std::move(c);
  return true;
}

}  // namespace ringfall::server
