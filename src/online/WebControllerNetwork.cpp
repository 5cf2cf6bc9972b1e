// The start-up network steps: prove the network works, take the time from outside the device,
// fetch the server's configuration. Each step reports to the start-up screen through
// `delDoNetwork`.
#include <nlohmann/json.hpp>

#include <charconv>
#include <utility>

#include "core/BuildSettings.h"
#include "core/DateTime.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/net/HttpClient.h"
#include "online/WebController.h"

namespace {

// Chains coroutine tasks so that each stage starts the next only after it succeeds. Two probes
// race, and the first good answer sets isNetworkEnable and starts the time request; a stored time
// then starts the configuration request, whose success ends the chain with kNetworkReady. Small
// parsers turn reply text into an optional or a bool, so a malformed reply fails its source just
// as a missing reply does. The tasks share http_, isNetworkEnable and delDoNetwork.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12" gives 12, while "12a" leaves ptr short of the end and
  // is refused, as are a leading space and a value beyond 64 bits.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The text inside the first <name ...>...</name> of `xml` (not nested in itself).
std::optional<std::string_view> ElementText(std::string_view xml, std::string_view name) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = xml.substr(at + 1);
    // The character after the name must end it, so a search for "t" passes over an element called
    // "time". The size test comes first to keep that index inside the view.
    if (rest.starts_with(name) && rest.size() > name.size() &&
        (rest[name.size()] == '>' || rest[name.size()] == ' ' || rest[name.size()] == '/')) {
      const std::size_t open = xml.find('>', at);
      if (open == std::string_view::npos) return std::nullopt;
      if (xml[open - 1] == '/') return std::string_view{};  // <name/>
      const std::string close = "</" + std::string(name) + ">";
      const std::size_t stop = xml.find(close, open + 1);
      if (stop == std::string_view::npos) return std::nullopt;
      // The result is a view into the caller's text and is valid only as long as that text lives.
      return xml.substr(open + 1, stop - open - 1);
    }
    ++at;
  }
  return std::nullopt;
}

// A missing or null member is fine and leaves `out` as it was; a wrong type anywhere returns
// false. A channel that gives only "version": 3 keeps the default setData, while 3.0 or "3" is
// refused because it is not a JSON integer. On false, `out` may already hold earlier channels, so
// the caller must drop it.
bool ReadVersionSets(const nlohmann::json& j, const char* member, std::map<std::string, VersionSetData>& out) {
  auto it = j.find(member);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_object()) return false;
  for (const auto& [channel, set] : it->items()) {
    if (!set.is_object()) return false;
    VersionSetData d;
    if (auto v = set.find("version"); v != set.end()) {
      if (!v->is_number_integer()) return false;
      d.version = v->get<std::int32_t>();
    }
    if (auto v = set.find("setData"); v != set.end()) {
      if (!v->is_number_integer()) return false;
      d.setData = v->get<std::int32_t>();
    }
    out[channel] = d;
  }
  return true;
}

}  // namespace

// Shared by the time and configuration requests, so both have the same time limit and cap on the
// reply's size.
engine::HttpRequest WebController::BoundedGet(std::string address) {
  engine::HttpRequest request;
  request.url = std::move(address);
  request.timeoutSeconds = startUpTimeoutSeconds;
  request.maxBodyBytes = kMaxReplyBytes;
  return request;
}

void WebController::Report(int code) {
  if (delDoNetwork) delDoNetwork(code);
}

void WebController::WaitNetworkEnab(std::function<void(int code)> callback) {
  // Stored before the checks below, since Report reaches the start-up screen only through it.
  delDoNetwork = std::move(callback);
  if (isNetworkEnable) return;
  if (!http_ || !startTask_) {
    engine::LogError("the network check cannot run: no server connection in this run");
    Report(kNoNetwork);
    return;
  }
  const BuildSettings& s = BuildSettings::Get();
  startTask_(WaitNetworkEnableIe(s.networkProbeUrlA));
  startTask_(WaitNetworkEnableIe(s.networkProbeUrlB));
}

engine::Task WebController::WaitNetworkEnableIe(std::string address) {
  auto now = [] { return engineTimeHook ? engineTimeHook() : 0.0; };
  const double started = now();
  while (true) {
    // Read again on each round, because the client may have changed while the task was suspended.
    engine::HttpClient* http = http_;
    if (!http) co_return;
    const engine::HttpResult result = co_await http->Get(address, startUpTimeoutSeconds);
    if (result.ok()) {
      if (isNetworkEnable) co_return;
      // Nothing suspends between the test and this assignment, so the probe that finishes second
      // sees the flag and leaves without starting a second time request.
      isNetworkEnable = true;
      engine::LogInfo("网络可用，开始获取服务器时间");
      StartGetServerTime();
      co_return;
    }
    // Gives up the rest of the frame before another try, so requests that fail at once don't spin
    // the loop.
    co_await engine::EndOfFrame();
    // Checked only after a failure: one at 0.4 s is tried again, one at 1.2 s ends the probe. A
    // request under way is not cut short at one second.
    if (now() - started >= 1.0) {
      engine::LogWarning("network probe " + address + " failed: " + result.ErrorText());
      if (!isNetworkEnable) Report(kNoNetwork);
      co_return;
    }
  }
}

std::optional<std::int64_t> WebController::ReadPublicTimeXml(std::string_view xml) {
  const auto root = ElementText(xml, "root");
  if (!root) return std::nullopt;
  const auto t = ElementText(*root, "t");
  if (!t) return std::nullopt;
  return WholeNumber(*t);
}

std::optional<std::int64_t> WebController::ReadOwnServerTime(std::string_view body) {
  const auto members = JieXiReponse(body);
  if (!members) return std::nullopt;
  const auto it = members->find("t");
  if (it == members->end()) return std::nullopt;
  return WholeNumber(it->second);
}

void WebController::StartGetServerTime() {
  if (!http_ || !startTask_) {
    Report(kNoTime);
    return;
  }
  startTask_(GetServerTimeIe());
}

engine::Task WebController::GetServerTimeIe() {
  std::optional<DateTime> serverTime;
  if (engine::HttpClient* http = http_) {
    const engine::HttpResult r = co_await http->Send(BoundedGet(BuildSettings::Get().timeServiceUrl));
    if (r.ok()) {
      if (const auto t = ReadPublicTimeXml(r.body)) {
        // Only this source is shifted, by 8 * 3600 = 28800 seconds; the fallback's number is used
        // as it was read.
        serverTime = DateTime::FromUnixSeconds(static_cast<double>(*t)).AddSeconds(8 * 3600);
        engine::LogInfo("从公共链接获得服务器时间：" + serverTime->ToStoredText());
      } else {
        engine::LogWarning("the public time service's answer holds no time");
      }
    } else {
      engine::LogWarning("the public time service did not answer: " + r.ErrorText());
    }
  }
  // Reached with no time when there was no client, no answer or no readable number; each leads to
  // our own server.
  if (!serverTime) {
    if (engine::HttpClient* http = http_) {
      const engine::HttpResult r = co_await http->Send(BoundedGet(url() + "GetServerTime.aspx"));
      if (r.ok()) {
        if (const auto t = ReadOwnServerTime(r.body)) {
          serverTime = DateTime::FromUnixSeconds(static_cast<double>(*t));
          engine::LogInfo("从自己的链接获得服务器时间：" + serverTime->ToStoredText());
        } else {
          engine::LogWarning("our server's time answer holds no time");
        }
      } else {
        engine::LogWarning("our server's time did not answer: " + r.ErrorText());
      }
    }
  }
  if (!serverTime) {
    Report(kNoTime);
    co_return;
  }
  GameDatas::SetServerDateTime(*serverTime);
  GetIsEnableSupport();
}

void WebController::GetIsEnableSupport() {
  if (!http_ || !startTask_) {
    Report(kNoTime);
    return;
  }
  startTask_(GetIsEnableSupportIe());
}

engine::Task WebController::GetIsEnableSupportIe() {
  engine::HttpClient* http = http_;
  if (!http) co_return;
  const engine::HttpResult r = co_await http->Send(BoundedGet(url() + "ServerConfig.txt"));
  std::string error;
  ServerConfigData config;
  if (!r.ok()) {
    error = r.ErrorText();
  } else {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      error = "not a JSON object";
    else if (!ReadVersionSets(j, "antiAddictionChannelVersionDatas", config.antiAddictionChannelVersionDatas) ||
             !ReadVersionSets(j, "weChatChannelVersionDatas", config.weChatChannelVersionDatas))
      error = "a channel's switches are not {version, setData} numbers";
  }
  if (!error.empty()) {
    // Told to the player like a missing time, so that Retry fetches both again.
    engine::LogError("the server configuration could not be read: " + error);
    Report(kNoTime);
    co_return;
  }
  // Replaced only once the whole reply has been read, so a failed fetch leaves the earlier
  // configuration in place.
  GameDatas::serverConfigData = std::move(config);
  Report(kNetworkReady);
}
