/*
 * Sends the game's requests to its server as signed forms and acts on the replies. The request
 * functions turn their data into JSON and call Send, which starts SendDataIe on the installed
 * runner; that task posts the form and gives the result to HandleReply. HandleReply checks the
 * reply before reading it, then passes it to a handler or hook, shows a dialog, or only logs. The
 * client, the runner and the hooks are static and shared by all requests, so Install has to come
 * before the first Send.
 */
#include "online/WebController.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

#include "QuillCommonDll/PlayerMatchRecord.h"
#include "QuillCommonDll/WebDataBase.h"
#include "QuillCommonDll/WebSigning.h"
#include "core/BuildSettings.h"
#include "core/CommonDefine.h"
#include "core/Equipment.h"
#include "core/GameDatas.h"
#include "engine/Log.h"
#include "engine/net/HttpClient.h"
#include "localization/Localization_Text.h"
#include "online/MatchRecordBuilder.h"
#include "platform/DeviceInfo.h"
#include "rules/Dialogs.h"

namespace {

// The enum's number travels, not its name, so renumbering enRequestType changes what the server
// receives.
std::string RequestTypeName(enRequestType t) { return std::to_string(static_cast<int>(t)); }

// The distribution channel's name, as analytics and the server configuration key it.
std::string ChannelName(int channelId) {
  // The channel id is the index, so the order is fixed: 0 gives AppStore and 10 gives Fir. An id
  // outside the table is sent as its digits, so 11 gives "11".
  static const std::array<const char*, 11> kNames = {"AppStore", "AppStoreIo", "Skelvo",        "SkelvoIo",
                                                     "A4399",    "QQ",         "qqQun",         "HaoYouKuaiBao",
                                                     "GooglePlay", "Steam",    "Fir"};
  if (channelId < 0 || channelId >= static_cast<int>(kNames.size())) return std::to_string(channelId);
  return kNames[static_cast<std::size_t>(channelId)];
}

}  // namespace

std::string WebController::url() { return BuildSettings::Get().serverBaseUrl; }

void WebController::Install(engine::HttpClient* http, std::function<void(engine::Task)> startTask,
                            std::function<double()> engineTime) {
  // Only the pointer is kept. The client stays owned by the caller and must outlive the requests
  // started on it.
  http_ = http;
  startTask_ = std::move(startTask);
  engineTimeHook = std::move(engineTime);
}

// [SECTION] The request form and the reply

engine::FormFields WebController::MakeRequestForm(enRequestType requestType, const std::string& dataJson) {
  // The order of the fields matters, because the check is computed over them in this order. A
  // field added after the signing call would not be covered.
  engine::FormFields form = {
      {"requestType", RequestTypeName(requestType)},
      {"version", std::to_string(protocolVersion)},
      // The app-integrity fingerprint: this build has no signing certificate to report.
      {"Signature", ""},
      {"data", dataJson},
  };
  AddFormFieldsMd5code(form);
  return form;
}

void WebController::AddFormFieldsMd5code(engine::FormFields& formFields) {
  const std::string& key = BuildSettings::Get().requestSignKey;
  std::string text;
  // With the key K, the fields a=1 and b=2 give the text "a1Kb2K". The values are taken as they
  // are, before any form encoding.
  for (const auto& [name, value] : formFields) text += name + value + key;
  // Appended after the loop, so the check does not include itself.
  formFields.emplace_back("check", CommonDefine::MD5Code(text));
}

std::optional<std::map<std::string, std::string>> WebController::JieXiReponse(std::string_view responseString) {
  // The server writes its replies with the same reader's rules, so both read one way.
  return quill::ParseReplyPairs(responseString);
}

WebController::ReplyOutcome WebController::HandleReply(enRequestType requestType, const engine::HttpResult& result,
                                                       const std::function<void()>& retry,
                                                       const CompetitorHandler& onCompetitor) {
  // Two things are tracked apart: a non-empty error ends in Failed, with a log line and perhaps a
  // dialog, while noReply without an error ends quietly in NoReply.
  const std::string typeName = RequestTypeName(requestType);
  std::string error;
  bool noReply = false;
  std::optional<std::map<std::string, std::string>> members;
  std::string data;
  if (!result.ok()) {
    error = "有错误：" + result.ErrorText();
  } else {
    // An empty body leaves members unset and so takes the same path as one that cannot be parsed.
    if (!result.body.empty()) members = JieXiReponse(result.body);
    if (!members) {
      noReply = true;
      engine::LogWarning("request " + typeName + ": the reply is empty or not a list of members");
    } else if (!members->count("check") || !members->count("data")) {
      // This counts as an error, not as a missing reply, so an upload answered this way offers the
      // player a resend.
      error = "the reply lacks its data or check";
    } else if ((*members)["check"] != CommonDefine::MD5Code((*members)["data"] + BuildSettings::Get().requestSignKey)) {
      // A reply that is not ours, or was changed on its way, is never acted on.
      noReply = true;
      members.reset();
      engine::LogWarning("request " + typeName + ": the reply's check does not match");
    } else {
      // From here on the check has matched the MD5 of data followed by the key: data "D" with key
      // "K" is hashed as "DK". Unlike in the request, the member names are not part of it.
      data = (*members)["data"];
      WebDataBase base;
      std::string why;
      if (!WebDataBaseFromJson(data, base, &why)) {
        error = "the reply's data is not a record: " + why;
      } else if (base.requestOrResponseType == 1) {
        // Type 1 can answer any request in place of its own data, so it is handled before the data
        // is read as that request's record. Neither the competitor handler nor the retry runs
        // then.
        NeedUpdateVersionResponse update;
        NeedUpdateVersionResponseFromJson(data, update, nullptr);
        ShowUpdatePrompt(update.updateLogString);
        return ReplyOutcome::UpdatePrompted;
      }
    }
  }

  // For these two a player is waiting for the answer, so a quiet NoReply is turned into an error
  // and ends in the network box. The other types stay silent in that case.
  const bool needsAnswer =
      requestType == enRequestType::GetMatchCompetitorData || requestType == enRequestType::GetRankData;
  if (error.empty() && noReply && needsAnswer) error = "no usable reply";
  if (error.empty() && !noReply) {
    if (requestType == enRequestType::GetMatchCompetitorData) {
      PlayerMatchRecord record;
      std::string why;
      if (!PlayerMatchRecordFromJson(data, record, &why)) {
        error = "the competitor's record is unreadable: " + why;
      } else {
        // The request's own handler goes before the shared hook, and only one of them is called.
        // With neither set the record is dropped, yet the outcome is still Used.
        if (onCompetitor)
          onCompetitor(record);
        else if (doStartMatchHook)
          doStartMatchHook(record);
        return ReplyOutcome::Used;
      }
    } else if (requestType == enRequestType::GetRankData) {
      RankResponse rank;
      std::string why;
      if (!WebRecordFromJson(data, rank, &why)) {
        error = "the rankings are unreadable: " + why;
      } else {
        if (doGetRankDataHook) doGetRankDataHook(rank);
        return ReplyOutcome::Used;
      }
    } else {
      // The remaining types need only the verified reply; nothing more is read from its data.
      return ReplyOutcome::Used;
    }
  }
  if (error.empty()) return ReplyOutcome::NoReply;

  engine::LogError("request " + typeName + ": " + error);
  switch (requestType) {
    case enRequestType::UploadPlayerMatchRecord: {
      Dialogs::Select box;
      box.text = Localization_Text::ChongChuanSaiChangJiLuText();
      box.buttons = {Localization_Text::QuXiaoShangChuanButtonText(), Localization_Text::ChongXinShangChuanButtonText()};
      // Button 0 cancels and button 1 resends, in the order of the list above. The retry is
      // captured by value because the box stays open after this call returns.
      box.onButton = [retry](int index) {
        if (index == 1 && retry) retry();
      };
      box.closeOnBackground = true;
      Dialogs::ShowSelect(std::move(box));
      break;
    }
    case enRequestType::GetMatchCompetitorData:
    case enRequestType::GetRankData: ShowNetworkError(); break;
    // The player did not ask for these, so a failure is logged above and no dialog interrupts the
    // game.
    case enRequestType::ChangePlayerCityId:
    case enRequestType::NewPlayerAnalytics: break;
  }
  return ReplyOutcome::Failed;
}

// [SECTION] Sending

engine::Task WebController::SendDataIe(enRequestType requestType, std::string dataJson, std::function<void()> retry,
                                       CompetitorHandler onCompetitor) {
  engine::FormFields form = MakeRequestForm(requestType, dataJson);
  engine::HttpClient* http = http_;
  // Ends without calling replyHandledHook, since no request was sent.
  if (!http) co_return;
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::PostForm;
  request.url = url() + webCoreAspx;
  request.form = std::move(form);
  request.timeoutSeconds = requestTimeoutSeconds;
  request.maxBodyBytes = kMaxReplyBytes;
  // The task sleeps here until the transfer ends, and other requests may finish meanwhile. That is
  // why its data, retry and handler are parameters held by value and not shared statics.
  const engine::HttpResult result = co_await http->Send(std::move(request));
  const ReplyOutcome outcome = HandleReply(requestType, result, retry, onCompetitor);
  // Called after HandleReply for failures as well as successes, so a listener sees the outcome
  // once any dialog has been requested.
  if (replyHandledHook) replyHandledHook(requestType, outcome);
}

// True means that the task was started, not that the server received anything; the result arrives
// later through HandleReply.
bool WebController::Send(enRequestType requestType, std::string dataJson, std::function<void()> retry,
                         CompetitorHandler onCompetitor) {
  if (!http_ || !startTask_) {
    engine::LogInfo("request " + RequestTypeName(requestType) + " not sent: no server connection in this run");
    return false;
  }
  startTask_(SendDataIe(requestType, std::move(dataJson), std::move(retry), std::move(onCompetitor)));
  return true;
}

::GetCompetitorData WebController::MakeCompetitorRequest(int matchStage) {
  ::GetCompetitorData request;
  request.userId = CommonDefine::GetUserId(-1);
  request.matchStage = matchStage;
  // The limits start reversed so that the first worn piece replaces both. Worn stages 3 and 5 give
  // 3 to 5, and a single piece of stage 4 gives 4 to 4.
  request.minEquipStage = INT32_MAX;
  request.maxEquipStage = INT32_MIN;
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList) {
    if (!e || !e->isEquip) continue;
    request.minEquipStage = std::min(request.minEquipStage, e->equipmentStage);
    request.maxEquipStage = std::max(request.maxEquipStage, e->equipmentStage);
  }
  return request;
}

bool WebController::GetCompetitorData(int matchStage, CompetitorHandler onCompetitor) {
  // The empty retry is deliberate in effect: a failed search shows the network box, and a new
  // search needs a new call.
  return Send(enRequestType::GetMatchCompetitorData, WebRecordToJson(MakeCompetitorRequest(matchStage)), {},
              std::move(onCompetitor));
}

bool WebController::GetRankData() {
  ::GetRankData request;
  request.userId = CommonDefine::GetUserId(-1);
  return Send(enRequestType::GetRankData, WebRecordToJson(request));
}

bool WebController::SendChangeCityRequest() {
  ChangePlayerCityRequestData request;
  request.userId = CommonDefine::GetUserId(-1);
  // Country and nickname are read at the moment of the call, so a change must be stored in
  // GameDatas before this is sent.
  request.cid = GameDatas::playerCountryId;
  request.nickName = GameDatas::nickName;
  return Send(enRequestType::ChangePlayerCityId, WebRecordToJson(request));
}

namespace {

// The retry resends the same record whole, and offers itself again if that fails too.
void SendUploadWhole(std::shared_ptr<const PlayerMatchRecord> record) {
  // No exclusions are passed here, unlike in the first upload. Each retry callback shares
  // ownership of the record, so it lives as long as another attempt is possible.
  WebController::Send(enRequestType::UploadPlayerMatchRecord, PlayerMatchRecordToJson(*record),
                      [record] { SendUploadWhole(record); });
}

}  // namespace

bool WebController::UploadPlayerMatchRecord(const PlayerMatchRecord& record) {
  // Copied because the player may choose to resend long after the caller's record has changed or
  // gone.
  auto kept = std::make_shared<const PlayerMatchRecord>(record);
  return Send(enRequestType::UploadPlayerMatchRecord, PlayerMatchRecordToJson(*kept, MatchRecordUploadExclusions()),
              [kept] { SendUploadWhole(kept); });
}

std::string WebController::NewPlayerAnalyticsJson(int analyticsType, const std::vector<std::int64_t>& canShuList) {
  // The list is positional and may be short: a missing number reads as 0 and a missing flag as
  // false. Numbers are narrowed to 32 bits, and any non-zero value counts as a true flag.
  auto value = [&](std::size_t i) -> std::int32_t {
    return i < canShuList.size() ? static_cast<std::int32_t>(canShuList[i]) : 0;
  };
  auto flag = [&](std::size_t i) { return i < canShuList.size() && canShuList[i] != 0; };
  std::vector<std::string> eq;
  // Worn pieces are collected for every event, but only the start events of a level, a match and a
  // trial carry them.
  for (const EquipmentPtr& e : GameDatas::playerEquipmentList)
    if (e && e->isEquip) eq.push_back(EquipmentToJson(*e));

  AnyAnalytics event = MakeAnalytics(static_cast<enAnalyticsType>(analyticsType));
  // A reference into the variant, so the assignments below fill the event that is serialised at
  // the end.
  NewPlayerAnalytics& common = AnalyticsCommon(event);
  common.analyticsType = static_cast<enAnalyticsType>(analyticsType);
  common.userId = CommonDefine::GetUserId(-1);
  common.ft = GameDatas::firstOpenDateTime;
  common.channelId = ChannelName(BuildSettings::Get().channelId);
  common.version = DeviceInfo::GetAppVersion();
  common.sysl = static_cast<std::uint8_t>(DeviceInfo::GetDeviceLanguage());
  common.setl = static_cast<std::uint8_t>(GameDatas::settingData.language);
  // The alternative held by the event decides what each position means. An event that matches no
  // branch travels with the common fields alone.
  if (auto* r = std::get_if<StartGameLevelAnalytics>(&event)) {
    r->levelId = value(0);
    r->eq = eq;
  } else if (auto* r = std::get_if<StartGameLevelRoundAnalytics>(&event)) {
    r->levelId = value(0);
    r->rid = value(1);
    r->sc = value(2);
  } else if (auto* r = std::get_if<EndGameLevelAnalytics>(&event)) {
    // The values {12, 5, 1, 0, 0} give level 12, end round 5, isVectory true, and isFe and isCe
    // false.
    r->levelId = value(0);
    r->endRoundId = value(1);
    r->isVectory = flag(2);
    r->isFe = flag(3);
    r->isCe = flag(4);
  } else if (auto* r = std::get_if<StartMatchAnalytics>(&event)) {
    r->matchStage = value(0);
    r->eq = eq;
  } else if (auto* r = std::get_if<EndMatchAnalytics>(&event)) {
    // Position 3 means isForcedEnd here but isFe for a level's end, so callers must build the list
    // for the exact event type.
    r->matchStage = value(0);
    r->endRoundId = value(1);
    r->isVectory = flag(2);
    r->isForcedEnd = flag(3);
  } else if (auto* r = std::get_if<StartTrialAnalytics>(&event)) {
    r->eq = eq;
  } else if (auto* r = std::get_if<EndTrialAnalytics>(&event)) {
    r->endRoundId = value(0);
    r->isForcedEnd = flag(1);
  }
  return WebRecordToJson(event);
}

bool WebController::SendNewPlayerAnalytics(int analyticsType, const std::vector<std::int64_t>& canShuList) {
  // Sent without a retry, so an event whose transfer fails is not offered again.
  return Send(enRequestType::NewPlayerAnalytics, NewPlayerAnalyticsJson(analyticsType, canShuList));
}

void WebController::ShowNetworkError() {
  Dialogs::Select box;
  box.text = Localization_Text::WangLuoYiChangText();
  box.buttons = {Localization_Text::QueDingButtonText()};
  box.closeOnBackground = true;
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

// [SECTION] The update prompt

void WebController::ShowUpdatePrompt(const std::string& updateLogString) {
  // The hook both hides the tutorial and reports whether it was showing, so it is called once.
  // Only when it was showing is the tutorial marked as ended.
  if (hideZhiDaoPanelHook && hideZhiDaoPanelHook()) {
    GameDatas::currentZhiDao = enZhiDao::End;
    // A failed save does not hold back the prompt; it is logged and the box still opens.
    if (!GameDatas::SaveCurrentZhiDao()) engine::LogError("the tutorial's end could not be saved");
  }
  Dialogs::Select box;
  box.text = Localization_Text::GengXinTiShiText() + "\r\n\r\n" + updateLogString;
  box.buttons = {Localization_Text::QuGengXinButtonText()};
  // There is one button, so its index is ignored.
  box.onButton = [](int) { OpenUpdateUrl(); };
  box.closeOnBackground = true;
  box.focusButton = 0;
  Dialogs::ShowSelect(std::move(box));
}

void WebController::OpenUpdateUrl() {
  const std::string& address = BuildSettings::Get().storePageUrl;
  // Without a hook the address is only logged, so runs with no platform service carry on.
  if (openUrlHook)
    openUrlHook(address);
  else
    engine::LogWarning("no way to open " + address + " in this run");
}
