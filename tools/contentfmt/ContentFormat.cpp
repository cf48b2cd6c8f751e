// Canonical content layout: values that fit stay on one line, the rest is indented by two.
#include "ContentFormat.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace tw::contentfmt {
namespace {

using Json = nlohmann::ordered_json;

// Levels of arrays and objects in `v`: 0 for a number or string, 1 for [1, 2], 2 for [[1], 2].
int Depth(const Json& v) {
  if (!v.is_structured()) return 0;
  int d = 0;
  for (const Json& e : v) d = std::max(d, Depth(e));
  return d + 1;
}

std::string Scalar(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::strict); }

std::string OneLine(const Json& v) {
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string s = "{ ";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += Scalar(Json(it.key())) + ": " + OneLine(it.value());
    }
    return s + " }";
  }
  if (v.is_array()) {
    if (v.empty()) return "[]";
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + OneLine(v[i]);
    return s + "]";
  }
  return Scalar(v);
}

// `used`: columns taken on the line before the value; `comma`: a comma follows it.
void Write(const Json& v, int indent, std::size_t used, bool comma, std::string& out) {
  if (!v.is_structured() || v.empty()) {
    out += OneLine(v);
    return;
  }
  if (Depth(v) <= 2) {
    std::string line = OneLine(v);
    if (used + line.size() + (comma ? 1 : 0) <= static_cast<std::size_t>(kWidth)) {
      out += line;
      return;
    }
  }
  const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
  out += v.is_object() ? "{\n" : "[\n";
  std::size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    const bool last = i + 1 == v.size();
    out += pad;
    std::size_t start = pad.size();
    if (v.is_object()) {
      std::string key = Scalar(Json(it.key())) + ": ";
      out += key;
      start += key.size();
    }
    Write(it.value(), indent + 2, start, !last, out);
    out += last ? "\n" : ",\n";
  }
  out += std::string(static_cast<std::size_t>(indent), ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string Format(std::string_view text, std::string* error) {
  // The reader refuses duplicated keys; a formatter that kept only one would hide the fault.
  std::vector<std::set<std::string>> keys;
  std::string duplicate;
  auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    if (event == Json::parse_event_t::key && !keys.empty() && duplicate.empty() &&
        !keys.back().insert(parsed.get<std::string>()).second)
      duplicate = parsed.get<std::string>();
    return true;
  };
  Json doc;
  try {
    doc = Json::parse(text.begin(), text.end(), callback);
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::string what = e.what();
    auto at = what.find(" at line ");
    if (error)
      *error = "not valid JSON" + (at == std::string::npos ? "" : ":" + what.substr(at + 3));
    return "";
  }
  if (!duplicate.empty()) {
    if (error) *error = "duplicated key " + Scalar(Json(duplicate));
    return "";
  }
  std::string out;
  try {
    Write(doc, 0, 0, false, out);
  } catch (const Json::exception& e) {
    if (error) *error = "cannot be written: " + std::string(e.what());  // invalid UTF-8
    return "";
  }
  return out + "\n";
}

}  // namespace tw::contentfmt
