// The game's one door to its own server: signed form posts to the request endpoint, the
// reading and verifying of their replies, the dialogs of each failure, the upload's retry and
// the update prompt that any verified reply may ask for.
//
// Requests are fire-and-forget timed tasks on the runner the game installs (the game manager's
// object); several may be in flight and finish in any order. Nothing here keeps per-request
// state. With nothing installed (the headless runs, the simulator, most tests) a request is
// dropped with a log line, so the game plays on with no server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuillCommonDll/WebRequests.h"
#include "engine/core/Task.h"
#include "engine/net/FormEncoding.h"

namespace engine {
class HttpClient;
struct HttpRequest;
struct HttpResult;
}  // namespace engine

struct PlayerMatchRecord;

class WebController {
 public:
  static constexpr const char* webCoreAspx = "GameAnalysis.aspx";
  static constexpr int protocolVersion = kWebProtocolVersion;
  static constexpr double kRequestTimeoutSeconds = 20;
  // The whole transfer of one request; tests shorten it, Reset puts it back.
  static inline double requestTimeoutSeconds = kRequestTimeoutSeconds;

  // Past this a reply is not something the game asked for: its records are a few KB.
  static constexpr std::size_t kMaxReplyBytes = 1u << 20;

  // The server's base URL (a build setting, ending in "/").
  static std::string url();

  // [SECTION] What the game installs; Reset clears all of it (ResetSeams calls it).
  // The transfers and the runner the request tasks live on. Both or nothing.
  static void Install(engine::HttpClient* http, std::function<void(engine::Task)> startTask,
                      std::function<double()> engineTime = nullptr);
  // The screens that wait for an answer (built later): the competitor's record starts the
  // match, the rankings fill the ranking screen.
  static inline std::function<void(const PlayerMatchRecord&)> doStartMatchHook;
  static inline std::function<void(const RankResponse&)> doGetRankDataHook;
  // Hides the tutorial screen; true when it was showing.
  static inline std::function<bool()> hideZhiDaoPanelHook;
  // Opens a web address with the platform's service.
  static inline std::function<void(const std::string&)> openUrlHook;
  static void Reset() {
    http_ = nullptr;
    startTask_ = nullptr;
    doStartMatchHook = nullptr;
    doGetRankDataHook = nullptr;
    hideZhiDaoPanelHook = nullptr;
    openUrlHook = nullptr;
    replyHandledHook = nullptr;
    requestTimeoutSeconds = kRequestTimeoutSeconds;
    startUpTimeoutSeconds = kStartUpTimeoutSeconds;
    isNetworkEnable = false;
    delDoNetwork = nullptr;
    engineTimeHook = nullptr;
  }

  // [SECTION] The request form and the reply
  // "requestType", "version", "Signature", "data", then the check over them.
  static engine::FormFields MakeRequestForm(enRequestType requestType, const std::string& dataJson);
  // Appends "check": the MD5 of every field's name, raw value and the signing key, in order.
  static void AddFormFieldsMd5code(engine::FormFields& formFields);
  // The members of a reply body, or nothing when it is not a clean list of name=value pairs.
  static std::optional<std::map<std::string, std::string>> JieXiReponse(std::string_view responseString);

  // What became of one request's reply (for the log and the tests).
  enum class ReplyOutcome : std::uint8_t {
    Used,            // verified and handed on (or, for the types that use nothing, verified)
    NoReply,         // empty, unparsable, or its check failed: never dispatched
    Failed,          // the transfer failed, or the verified reply could not be read
    UpdatePrompted,  // the server asks for a newer game
  };
  // Told once per sent request after its reply was handled (Reset clears it): a run that must
  // not end before an upload's answer, and must know whether it was taken, listens here.
  static inline std::function<void(enRequestType, ReplyOutcome)> replyHandledHook;
  // Reads one reply as the request task does and shows what the player must see. `retry`
  // resends an upload (type 0 only); it may be empty.
  // A competitor's record goes to `onCompetitor` when the request named one (the search that
  // asked for it), else to doStartMatchHook.
  using CompetitorHandler = std::function<void(const PlayerMatchRecord&)>;
  static ReplyOutcome HandleReply(enRequestType requestType, const engine::HttpResult& result,
                                  const std::function<void()>& retry, const CompetitorHandler& onCompetitor = {});

  // [SECTION] Sending
  // The task that posts one request and handles its reply.
  static engine::Task SendDataIe(enRequestType requestType, std::string dataJson, std::function<void()> retry,
                                 CompetitorHandler onCompetitor = {});
  // Starts SendDataIe on the installed runner; false (logged) when nothing is installed.
  static bool Send(enRequestType requestType, std::string dataJson, std::function<void()> retry = {},
                   CompetitorHandler onCompetitor = {});

  // An opponent for `matchStage` near the player's worn stages (with nothing worn the range is
  // empty: INT32_MAX to INT32_MIN). The record goes to `onCompetitor`, or doStartMatchHook.
  static bool GetCompetitorData(int matchStage, CompetitorHandler onCompetitor = {});
  static ::GetCompetitorData MakeCompetitorRequest(int matchStage);
  // Today's rankings; the reply goes to doGetRankDataHook.
  static bool GetRankData();
  // The player's country and nickname; the reply is not used and a failure is only logged.
  static bool SendChangeCityRequest();

  // The player's match run, without the members the server owns. If it fails, the player may
  // send it again, then whole; cancelling drops it.
  static bool UploadPlayerMatchRecord(const PlayerMatchRecord& record);
  // One analytics event with its values in order (booleans as 0/1).
  static bool SendNewPlayerAnalytics(int analyticsType, const std::vector<std::int64_t>& canShuList);
  // The event's record as it travels.
  static std::string NewPlayerAnalyticsJson(int analyticsType, const std::vector<std::int64_t>& canShuList);

  // [SECTION] The start-up network steps: a probe, the time, the server's configuration.
  // The outcome handed to `delDoNetwork`.
  static constexpr int kNetworkReady = 0;  // time and configuration obtained
  static constexpr int kNoNetwork = 1;     // no probe got through
  static constexpr int kNoTime = 2;        // no time source answered, or no configuration
  // No start-up fetch may leave the player waiting forever on a stalled connection.
  static constexpr double kStartUpTimeoutSeconds = 10;
  static inline double startUpTimeoutSeconds = kStartUpTimeoutSeconds;
  // Set once a probe got through; stays set for the run.
  static inline bool isNetworkEnable = false;
  static inline std::function<void(int code)> delDoNetwork;
  // The engine's clock, which a failing probe's retry window is measured on.
  static inline std::function<double()> engineTimeHook;
  // Remembers the callback and, unless the network is already known to work, starts the probes.
  static void WaitNetworkEnab(std::function<void(int code)> callback);
  // Fetches the time (the public service, then our own server), then the configuration.
  static void StartGetServerTime();
  static void GetIsEnableSupport();
  // The public service's seconds since 1970 (UTC) from its XML: the first "root" element's "t".
  static std::optional<std::int64_t> ReadPublicTimeXml(std::string_view xml);
  // Our server's reply "t=<seconds>", already counted in UTC+8 terms.
  static std::optional<std::int64_t> ReadOwnServerTime(std::string_view body);

  // The box of a request the player waited for that did not come through (an opponent, the
  // rankings), closed by its one button or a tap outside.
  static void ShowNetworkError();

  // [SECTION] The update prompt
  static void ShowUpdatePrompt(const std::string& updateLogString);
  static void OpenUpdateUrl();

 private:
  static void Report(int code);
  static engine::Task WaitNetworkEnableIe(std::string address);
  static engine::Task GetServerTimeIe();
  static engine::Task GetIsEnableSupportIe();
  // A GET of our server or the time service, bounded in time and size.
  static engine::HttpRequest BoundedGet(std::string address);
  static inline engine::HttpClient* http_ = nullptr;
  static inline std::function<void(engine::Task)> startTask_;
};
