// The signing of the game server's form posts and of its replies. A request's `check` is the
// MD5 of each field's name, value and the key, in a fixed order; a reply is
// "data=<json>&check=<MD5(json + key)>". Both sides use these, so they agree byte for byte.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// Upper-case hex MD5 of the UTF-8 bytes.
std::string Md5Upper(std::string_view text);

// The `check` of a request, over the raw (not form-encoded) field values.
std::string RequestCheck(std::string_view requestType, std::string_view version, std::string_view signature,
                         std::string_view data, std::string_view key);

// Equal texts, taking the same time wherever they first differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// JSON text with every & = < written as \u0026 \u003d \u003c: still the same JSON, but it can
// no longer split the reply's pairs nor start the page tail the reader cuts off.
std::string EscapeReplyJson(std::string_view json);

// The whole reply body for a record's JSON: escaped, then signed over the escaped text.
std::string SignedReplyBody(std::string_view json, std::string_view key);

// Splits a reply body into its pairs the way the game reads it: the text from the first
// "<!DOCTYPE html>" on is dropped, empty lines are dropped, then pairs split at '&' and '='
// with no decoding or trimming. Nothing when a piece is not exactly one name and one value or
// a name repeats.
std::optional<std::map<std::string, std::string>> ParseReplyPairs(std::string_view body);

// The `data` text of a reply whose `check` matches it exactly (upper case, no trailing bytes).
std::optional<std::string> VerifiedReplyData(std::string_view body, std::string_view key);

}  // namespace quill
