// A small checked reader over nlohmann::json for the records: a member missing from the text
// keeps the record's default, a member of the wrong type fails the read with its name. Only
// .cpp files include this (it pulls in nlohmann/json.hpp).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quill {

class JsonReader {
 public:
  JsonReader(const nlohmann::json& object, std::string path) : j_(object), path_(std::move(path)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  void Int(const char* name, int& out);
  void Int64(const char* name, long long& out);
  void Double(const char* name, double& out);
  void Float(const char* name, float& out);
  void Bool(const char* name, bool& out);
  void Text(const char* name, std::string& out);
  // A scrambled field: a text of digit groups (checked later when decoded), or null.
  void ScrambledText(const char* name, std::string& out) { Text(name, out); }
  template <typename E>
  void Enum(const char* name, E& out, int lo, int hi) {
    int v = static_cast<int>(out);
    Int(name, v);
    if (!ok()) return;
    if (v < lo || v > hi) {
      Fail(name, "value " + std::to_string(v) + " out of range");
      return;
    }
    out = static_cast<E>(v);
  }
  void IntList(const char* name, std::vector<int>& out);
  void IntMap(const char* name, std::map<int, int>& out);
  // Calls `each` with a reader over every element (which must be an object).
  void Array(const char* name, const std::function<void(JsonReader&)>& each);
  // Calls `inner` with a reader over a nested object; absent or null leaves it alone.
  void Object(const char* name, const std::function<void(JsonReader&)>& inner);

  void Fail(const char* name, const std::string& why);

 private:
  const nlohmann::json* Member(const char* name);

  const nlohmann::json& j_;
  std::string path_;
  std::string error_;
  friend bool ReadJsonObject(std::string_view, std::string*, const std::function<void(JsonReader&)>&);
};

// Parses `text` as one JSON object into `out`; false with `error` ("not JSON", "not a JSON
// object") otherwise.
bool ParseJsonObject(std::string_view text, nlohmann::json& out, std::string* error);

// Parses `json` as one object and runs `read` over it. False with `error` set when the text
// is not JSON, not an object, or a member has the wrong type.
bool ReadJsonObject(std::string_view json, std::string* error, const std::function<void(JsonReader&)>& read);

}  // namespace quill
