// Reading the URL-encoded form of a post.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ringfall::server {

// The name/value pairs in wire order, decoded (%XX escapes, '+' as a space). Nothing when an
// escape is broken.
std::optional<std::vector<std::pair<std::string, std::string>>> DecodeForm(std::string_view body);

// The inverse, for tests and tools: UTF-8, '+' for a space, %XX upper case.
std::string EncodeFormValue(std::string_view value);

}  // namespace ringfall::server
