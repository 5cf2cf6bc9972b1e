// The body of an HTML form post (application/x-www-form-urlencoded). The game server reads
// its fields back byte for byte and checks a digest over the raw values, so the encoding must
// be exact: UTF-8 bytes, '+' for a space, %XX (upper case) for everything that is not
// unreserved.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Fields in the order they are sent; the order matters to the server's digest.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// One name or value: ASCII letters, digits and "*-._" stay, a space becomes '+', every other
// byte becomes %XX.
std::string FormUrlEncode(std::string_view text);

// "name=value&name=value" in field order.
std::string EncodeForm(const FormFields& fields);

// The inverse of FormUrlEncode ('+' is a space); malformed escapes are kept as they stand.
std::string FormUrlDecode(std::string_view text);

}  // namespace engine
