// The base of every record exchanged with the game server, the update reply, and the member
// filter the request writer uses. The server shares these definitions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WebDataBase {
  // Requests leave it 0; a reply with 1 tells the client it must be updated.
  std::int32_t requestOrResponseType = 0;
  bool operator==(const WebDataBase&) const = default;
};

struct NeedUpdateVersionResponse : WebDataBase {
  std::string updateLogString;  // the newest version's change log, shown to the player
};

// Which members a record's JSON keeps: with `retain` the named ones only, without it all but
// the named ones (every use in the game excludes).
struct LimitPropsContractResolver {
  std::vector<std::string> props;
  bool retain = false;
  bool Keeps(std::string_view member) const;
};

std::string WebDataBaseToJson(const WebDataBase& r);
// Reads any reply far enough to see whether it asks for an update; unknown members are
// ignored, missing ones keep their defaults. False for text that is not a JSON object.
bool WebDataBaseFromJson(std::string_view json, WebDataBase& out, std::string* error);
std::string NeedUpdateVersionResponseToJson(const NeedUpdateVersionResponse& r);
bool NeedUpdateVersionResponseFromJson(std::string_view json, NeedUpdateVersionResponse& out, std::string* error);
