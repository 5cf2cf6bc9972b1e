/*
 * Builds one settings object from a JSON file and the environment, checks it and makes it current
 * for the whole process. Load fills a local copy and hands it to Set only once the checks pass, so
 * a failed load leaves the earlier settings in force. Reset also goes through Set, which keeps the
 * key held by WebCommonDefine in step with the one Get returns.
 */
#include "core/BuildSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/WebCommonDefine.h"
#include "engine/Paths.h"

namespace {

BuildSettings& Current() {
  static BuildSettings s;
  return s;
}

// An underscore goes before each capital and small letters are raised, so saveDataMd5Key becomes
// RINGFALL_SAVE_DATA_MD5_KEY. Digits pass through without an underscore of their own.
std::string EnvName(std::string_view camel) {
  std::string out = "RINGFALL_";
  for (char c : camel) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += c;
    } else {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return out;
}

bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

bool BuildSettings::Load(std::string* error, const std::filesystem::path& fileArg) {
  const std::filesystem::path file = fileArg.empty() ? engine::AssetsDir() / "config" / "build-settings.json" : fileArg;
  auto fail = [&](const std::string& why) {
    if (error) *error = "build settings " + file.string() + ": " + why;
    return false;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream buf;
  buf << in.rdbuf();
  // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value
  // and is reported like other faults.
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");

  BuildSettings s;
  std::string problem;
  auto text = [&](const char* name, std::string& out) {
    // A variable that is set wins even when it is empty, and the file then need not hold the
    // setting at all.
    if (const char* env = std::getenv(EnvName(name).c_str())) {
      out = env;
      return;
    }
    auto it = j.find(name);
    if (it == j.end()) {
      // Only the first problem is kept, so the message names the earliest faulty setting in the
      // order of the calls below.
      if (problem.empty()) problem = std::string("setting \"") + name + "\" is missing";
      return;
    }
    if (!it->is_string()) {
      if (problem.empty()) problem = std::string("setting \"") + name + "\" must be a text";
      return;
    }
    out = it->get<std::string>();
  };
  text("cryptKey", s.cryptKey);
  text("saveDataMd5Key", s.saveDataMd5Key);
  text("serverBaseUrl", s.serverBaseUrl);
  text("requestSignKey", s.requestSignKey);
  text("storePageUrl", s.storePageUrl);
  text("networkProbeUrlA", s.networkProbeUrlA);
  text("networkProbeUrlB", s.networkProbeUrlB);
  text("timeServiceUrl", s.timeServiceUrl);
  text("storeClientId", s.storeClientId);
  text("storeClientToken", s.storeClientToken);
  text("analyticsAppId", s.analyticsAppId);
  text("adAppId", s.adAppId);
  text("adRewardUnitId", s.adRewardUnitId);
  text("playerChatGroup", s.playerChatGroup);
  if (const char* env = std::getenv("RINGFALL_CHANNEL_ID")) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    // No digits read, or characters left after them, both count as a fault: an empty value and
    // "3x" are refused.
    if (end == env || *end != '\0') return fail("RINGFALL_CHANNEL_ID must be a number");
    s.channelId = static_cast<int>(v);
  } else if (auto it = j.find("channelId"); it != j.end() && it->is_number_integer()) {
    s.channelId = it->get<int>();
  } else if (problem.empty()) {
    problem = "setting \"channelId\" is missing or not a whole number";
  }
  if (!problem.empty()) return fail(problem);
  if (s.cryptKey.size() != 16 || !Printable(s.cryptKey))
    return fail("cryptKey must be 16 printable ASCII characters");
  if (s.saveDataMd5Key.size() != 9 || !Printable(s.saveDataMd5Key))
    return fail("saveDataMd5Key must be 9 printable ASCII characters");
  if (s.channelId < 0 || s.channelId > 10) return fail("channelId must be 0 to 10");
  Set(s);
  return true;
}

const BuildSettings& BuildSettings::Get() { return Current(); }

void BuildSettings::Set(const BuildSettings& s) {
  Current() = s;
  WebCommonDefine::SetCryptKey(s.cryptKey);
}

void BuildSettings::Reset() { Set(BuildSettings{}); }
