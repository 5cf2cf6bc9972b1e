/*
 * Decides which members a record's JSON keeps, and converts the base record and the update reply
 * to and from JSON. Both readers fill a fresh local record and hand it over only on success, so a
 * failed read leaves the caller's record as it was.
 */
#include "QuillCommonDll/WebDataBase.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "QuillCommonDll/JsonRead.h"

bool LimitPropsContractResolver::Keeps(std::string_view member) const {
  const bool named = std::find(props.begin(), props.end(), member) != props.end();
  // With no names listed, everything is kept when `retain` is false and nothing when it is true.
  return retain ? named : !named;
}

std::string WebDataBaseToJson(const WebDataBase& r) {
  nlohmann::ordered_json j;
  j["requestOrResponseType"] = r.requestOrResponseType;
  return j.dump();
}

bool WebDataBaseFromJson(std::string_view json, WebDataBase& out, std::string* error) {
  WebDataBase r;
  const bool ok = quill::ReadJsonObject(json, error, [&](quill::JsonReader& reader) {
    reader.Int("requestOrResponseType", r.requestOrResponseType);
  });
  if (ok) out = r;
  return ok;
}

std::string NeedUpdateVersionResponseToJson(const NeedUpdateVersionResponse& r) {
  nlohmann::ordered_json j;
  // ordered_json writes in insertion order, so the base member comes last.
  j["updateLogString"] = r.updateLogString;
  j["requestOrResponseType"] = r.requestOrResponseType;
  return j.dump();
}

bool NeedUpdateVersionResponseFromJson(std::string_view json, NeedUpdateVersionResponse& out, std::string* error) {
  NeedUpdateVersionResponse r;
  const bool ok = quill::ReadJsonObject(json, error, [&](quill::JsonReader& reader) {
    reader.Text("updateLogString", r.updateLogString);
    reader.Int("requestOrResponseType", r.requestOrResponseType);
  });
  if (ok) out = std::move(r);
  return ok;
}
