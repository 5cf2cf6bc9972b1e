/*
 * Reads named members of a parsed JSON object into typed variables, with the first failure kept as
 * the reader's error. Once an error is set, member lookups yield nothing, so a caller can list its
 * reads in a row and test the result once at the end. Nested objects and array elements get
 * readers of their own, whose error already carries the full path and is copied up unchanged. The
 * two free functions parse without exceptions and report through a bool and an optional error
 * text.
 */
#include "QuillCommonDll/JsonRead.h"

#include <cmath>
#include <limits>

namespace quill {

using nlohmann::json;

// Keeps the first error only. With path "a[2]" and name "x" the text becomes "a[2].x: " and the
// reason.
void JsonReader::Fail(const char* name, const std::string& why) {
  if (!error_.empty()) return;
  error_ = path_.empty() ? std::string(name) : path_ + "." + name;
  error_ += ": " + why;
}

// Null covers three cases alike: an earlier failure, an absent member and a JSON null. Callers
// then return without touching their output.
const json* JsonReader::Member(const char* name) {
  if (!ok()) return nullptr;
  auto it = j_.find(name);
  if (it == j_.end() || it->is_null()) return nullptr;
  return &*it;
}

void JsonReader::Int(const char* name, int& out) {
  // Starting from `out` lets an absent member pass the range check and write the same value back.
  long long v = out;
  Int64(name, v);
  if (!ok()) return;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    Fail(name, "number out of range");
    return;
  }
  out = static_cast<int>(v);
}

void JsonReader::Int64(const char* name, long long& out) {
  const json* m = Member(name);
  if (!m) return;
  if (m->is_number_integer()) {
    out = m->get<long long>();
  } else if (m->is_number_float() && std::floor(m->get<double>()) == m->get<double>() &&
             std::fabs(m->get<double>()) < 9.2e18) {
    // A whole number written as a float is accepted: 5.0 gives 5, 5.5 fails. The 9.2e18 bound
    // stays below 2^63, keeping the cast within range.
    out = static_cast<long long>(m->get<double>());
  } else {
    Fail(name, "expected an integer");
  }
}

void JsonReader::Double(const char* name, double& out) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_number()) return Fail(name, "expected a number");
  out = m->get<double>();
}

void JsonReader::Float(const char* name, float& out) {
  double v = out;
  Double(name, v);
  if (ok()) out = static_cast<float>(v);
}

void JsonReader::Bool(const char* name, bool& out) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_boolean()) return Fail(name, "expected true or false");
  out = m->get<bool>();
}

void JsonReader::Text(const char* name, std::string& out) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_string()) return Fail(name, "expected a text");
  out = m->get<std::string>();
}

void JsonReader::IntList(const char* name, std::vector<int>& out) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_array()) return Fail(name, "expected an array");
  // Collected apart so that a bad element leaves `out` as it was; on success the old contents are
  // replaced, not extended.
  std::vector<int> values;
  for (const json& v : *m) {
    if (!v.is_number_integer()) return Fail(name, "expected an array of integers");
    values.push_back(v.get<int>());
  }
  out = std::move(values);
}

void JsonReader::IntMap(const char* name, std::map<int, int>& out) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_object()) return Fail(name, "expected an object");
  std::map<int, int> values;
  for (auto it = m->begin(); it != m->end(); ++it) {
    int key = 0;
    try {
      std::size_t used = 0;
      key = std::stoi(it.key(), &used);
      // std::stoi stops at the first non-digit, so "12a" would read as 12; comparing the used
      // length rejects it. The throw lands in the same handler as stoi's own errors.
      if (used != it.key().size()) throw std::invalid_argument("trailing");
    } catch (const std::exception&) {
      return Fail(name, "member name \"" + it.key() + "\" is not an integer");
    }
    if (!it->is_number_integer()) return Fail(name, "expected integer values");
    values[key] = it->get<int>();
  }
  out = std::move(values);
}

void JsonReader::Array(const char* name, const std::function<void(JsonReader&)>& each) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_array()) return Fail(name, "expected an array");
  int index = 0;
  for (const json& v : *m) {
    // The index is part of the path, so the third element of "fd" reports as "fd[2]".
    const std::string itemPath = (path_.empty() ? std::string(name) : path_ + "." + name) + "[" +
                                 std::to_string(index++) + "]";
    if (!v.is_object()) {
      error_ = itemPath + ": expected an object";
      return;
    }
    JsonReader item(v, itemPath);
    // Elements are handled as they come, so what `each` did for earlier ones stands when a later
    // one fails.
    each(item);
    if (!item.ok()) {
      error_ = item.error();
      return;
    }
  }
}

void JsonReader::Object(const char* name, const std::function<void(JsonReader&)>& inner) {
  const json* m = Member(name);
  if (!m) return;
  if (!m->is_object()) return Fail(name, "expected an object");
  // The inner reader refers to the JSON held by this one, so `inner` must not keep it beyond the
  // call.
  JsonReader r(*m, path_.empty() ? std::string(name) : path_ + "." + name);
  inner(r);
  if (!r.ok()) error_ = r.error();
}

bool ParseJsonObject(std::string_view text, json& out, std::string* error) {
  // With exceptions off, a syntax error gives a discarded value, which has to be tested before the
  // type.
  out = json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    if (error) *error = "not JSON";
    return false;
  }
  if (!out.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  return true;
}

bool ReadJsonObject(std::string_view text, std::string* error, const std::function<void(JsonReader&)>& read) {
  json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  // The empty path makes top-level members report under their bare names. The reader refers to the
  // local `j`, so it is valid only during `read`; fields that `read` set before a failure stay
  // set.
  JsonReader r(j, "");
  read(r);
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  return true;
}

}  // namespace quill
