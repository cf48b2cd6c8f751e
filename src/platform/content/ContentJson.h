// Private to the content module: JSON reading with the content limits (size, nesting, array
// length, duplicate keys), JSON paths and the one-line error every content fault becomes.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

// Keys keep their file order so that "the first error" is the first one in the file.
using Json = nlohmann::ordered_json;

inline constexpr std::size_t kMaxFileBytes = 16u << 20;
inline constexpr int kMaxDepth = 128;
inline constexpr std::size_t kMaxArrayLength = 100000;
inline constexpr std::size_t kMaxObjectsPerFile = 100000;
// Resources loading resources (template instances, "res:" references) nest this deep at most.
inline constexpr int kMaxLoadDepth = 64;

// A content fault; what() is the whole line: "<file>: <json path>: <problem>".
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A JSON pointer ("/objects/3/components/0") built while walking a document.
class JsonPath {
 public:
  void Push(std::string_view key);
  void Push(std::size_t index);
  void Pop() { parts_.pop_back(); }
  std::string str() const;
  bool empty() const { return parts_.empty(); }

 private:
  std::vector<std::string> parts_;
};

class PathStep {
 public:
  PathStep(JsonPath& p, std::string_view key) : p_(p) { p_.Push(key); }
  PathStep(JsonPath& p, std::size_t index) : p_(p) { p_.Push(index); }
  ~PathStep() { p_.Pop(); }
  PathStep(const PathStep&) = delete;
  PathStep& operator=(const PathStep&) = delete;

 private:
  JsonPath& p_;
};

// The error line for a fault at `path` (a JSON pointer; empty: the whole file).
std::string ErrorLine(std::string_view file, std::string_view path, std::string_view problem);
[[noreturn]] void Fail(std::string_view file, std::string_view path, std::string_view problem);

// `got ...` text for a wrong value: strings quoted, numbers as written, "an object"...
std::string Describe(const Json& v);
// A string in double quotes, shortened if long, with control characters escaped.
std::string Quote(std::string_view s);

// Parses a document; `file` names it in errors. Throws ContentError.
Json ParseText(std::string_view file, std::string_view text);
// Reads and parses a file from disk (at most `maxBytes`). Throws ContentError.
Json ParseFile(std::string_view file, const std::string& fsPath,
               std::size_t maxBytes = kMaxFileBytes);

// Throws unless every key of `obj` is one of `allowed` ("//" keys are comments, always allowed).
void CheckKeys(const Json& obj, std::initializer_list<std::string_view> allowed,
               std::string_view file, JsonPath& path);

}  // namespace tw::content
