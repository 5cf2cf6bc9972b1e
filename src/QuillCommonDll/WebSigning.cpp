#include "QuillCommonDll/WebSigning.h"

#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

namespace quill {

std::string Md5Upper(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[i * 2] = kHex[digest[i] >> 4];
    out[i * 2 + 1] = kHex[digest[i] & 0x0F];
  }
  return out;
}

std::string RequestCheck(std::string_view requestType, std::string_view version, std::string_view signature,
                         std::string_view data, std::string_view key) {
  std::string joined;
  joined.reserve(data.size() + 4 * key.size() + 64);
  auto add = [&](std::string_view name, std::string_view value) {
    joined.append(name).append(value).append(key);
  };
  add("requestType", requestType);
  add("version", version);
  add("Signature", signature);
  add("data", data);
  return Md5Upper(joined);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

std::string EscapeReplyJson(std::string_view json) {
  // These characters are never part of JSON's own syntax, so they can only sit inside texts,
  // where the escape means the same character.
  std::string out;
  out.reserve(json.size() + 16);
  for (char c : json) {
    switch (c) {
      case '&': out += "\\u0026"; break;
      case '=': out += "\\u003d"; break;
      case '<': out += "\\u003c"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SignedReplyBody(std::string_view json, std::string_view key) {
  const std::string escaped = EscapeReplyJson(json);
  std::string signedText = escaped;
  signedText.append(key);
  return "data=" + escaped + "&check=" + Md5Upper(signedText);
}

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseReplyPairs(std::string_view body) {
  if (const std::size_t page = body.find("<!DOCTYPE html>"); page != std::string_view::npos)
    body = body.substr(0, page);
  std::string joined;
  for (std::string_view line : Split(body, "\r\n")) {
    if (line.empty()) continue;
    if (!joined.empty()) joined += "\r\n";
    joined.append(line);
  }
  std::map<std::string, std::string> pairs;
  for (std::string_view piece : Split(joined, "&")) {
    const std::vector<std::string_view> nameValue = Split(piece, "=");
    if (nameValue.size() != 2) return std::nullopt;
    if (!pairs.emplace(std::string(nameValue[0]), std::string(nameValue[1])).second) return std::nullopt;
  }
  return pairs;
}

std::optional<std::string> VerifiedReplyData(std::string_view body, std::string_view key) {
  auto pairs = ParseReplyPairs(body);
  if (!pairs) return std::nullopt;
  auto data = pairs->find("data");
  auto check = pairs->find("check");
  if (data == pairs->end() || check == pairs->end()) return std::nullopt;
  std::string signedText = data->second;
  signedText.append(key);
  if (!ConstantTimeEquals(check->second, Md5Upper(signedText))) return std::nullopt;
  return data->second;
}

}  // namespace quill
