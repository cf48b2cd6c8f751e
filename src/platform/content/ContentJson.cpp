// JSON reading for content: a SAX-built document that enforces the limits and rejects duplicate
// keys with their path, and the helpers that turn faults into one error line.
#include "platform/content/ContentJson.h"

#include "platform/core/Files.h"
#include "platform/core/OneLine.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <unordered_set>

namespace tw::content {

// Turns JSON text into a document and faults into a single readable line. ParseFile reads the text
// and passes it to ParseText, which lets the parser drive a DomBuilder; the builder places each
// value straight into the growing tree and returns false to stop at the first broken limit or
// repeated key. ParseText then throws that reason as a ContentError. Code that walks a finished
// document keeps a JsonPath in step with its position, so that Fail and CheckKeys can say where a
// fault lies.
void JsonPath::Push(std::string_view key) {
  // JSON pointer escaping: '~' becomes "~0", '/' becomes "~1".
  std::string s;
  s.reserve(key.size());
  for (char c : key) {
    if (c == '~')
      s += "~0";
    else if (c == '/')
      s += "~1";
    else
      s += c;
  }
  parts_.push_back(std::move(s));
}

void JsonPath::Push(std::size_t index) { parts_.push_back(std::to_string(index)); }

// Each part gets a leading slash, so "objects" and 3 give "/objects/3". No parts give an empty
// string, which ErrorLine takes to mean the whole file.
std::string JsonPath::str() const {
  std::string s;
  for (auto& p : parts_) {
    s += '/';
    s += p;
  }
  return s;
}

std::string ErrorLine(std::string_view file, std::string_view path, std::string_view problem) {
  // Keys in a path are the file's own bytes: a control character in one must not break the line.
  if (path.empty()) return OneLine(fmt::format("{}: {}", file, problem));
  return OneLine(fmt::format("{}: {}: {}", file, path, problem));
}

void Fail(std::string_view file, std::string_view path, std::string_view problem) {
  throw ContentError(ErrorLine(file, path, problem));
}

std::string Quote(std::string_view s) {
  constexpr std::size_t kMax = 60;
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : s) {
    // The limit counts input bytes, before escaping. A string of 61 plain characters shows its
    // first 60, then "..." inside the closing quote.
    if (++n > kMax) {
      out += "...";
      break;
    }
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters; the cast keeps UTF-8 text unescaped.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return Quote(v.get_ref<const std::string&>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return v.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return v.empty() ? "an empty array" : fmt::format("an array of {}", v.size());
    default:
      return "an unsupported value";
  }
}

namespace {

// Builds the document event by event so that the limits hold before memory is spent, and so
// that a fault names its place by JSON path.
class DomBuilder {
 public:
  using string_t = std::string;
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using binary_t = Json::binary_t;

  Json root;
  std::string error;  // set when the builder stopped the parse

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool v) { return Add(Json(v)); }
  bool number_integer(number_integer_t v) { return Add(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Add(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Add(Json(v)); }
  bool string(string_t& v) { return Add(Json(std::move(v))); }
  bool binary(binary_t&) { return Stop("binary values are not JSON"); }

  bool start_object(std::size_t) {
    Json* at = Place(Json::object());
    if (!at) return false;
    // The container is already in the tree when its frame is pushed, so ending it only has to pop
    // the frame.
    frames_.push_back({at, false, 0, {}, {}});
    return CheckDepth();
  }
  bool key(string_t& k) {
    Frame& f = frames_.back();
    // Checked here because Place would otherwise silently overwrite the first value. The path in
    // the message names the object that holds the key, not the key itself.
    if (!f.keys.insert(k).second) {
      std::string path = PathOf(false);
      return Stop(fmt::format("{}duplicate key {}", path.empty() ? "" : path + ": ", Quote(k)));
    }
    f.key = std::move(k);
    return true;
  }
  bool end_object() {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* at = Place(Json::array());
    if (!at) return false;
    frames_.push_back({at, true, 0, {}, {}});
    return CheckDepth();
  }
  bool end_array() {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    std::string what = ex.what();
    auto at = what.find(" at line ");
    if (at != std::string::npos)
      error = what.substr(at + 4);
    else if (auto close = what.find("] "); close != std::string::npos)
      error = what.substr(close + 2);
    else
      error = what;
    return false;
  }

 private:
  struct Frame {
    // Points into the tree under root. It stays valid because only the innermost container grows,
    // so the open containers around it do not move.
    Json* value;
    bool isArray;
    std::size_t count;
    // The key whose value comes next. It stays set while a nested container under it is open,
    // which lets PathOf name the way down.
    std::string key;
    std::unordered_set<std::string> keys;
  };

  bool Add(Json v) { return Place(std::move(v)) != nullptr; }

  // Puts a value at the current position; returns where it now lives.
  Json* Place(Json v) {
    if (frames_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& f = frames_.back();
    if (f.isArray) {
      // Tested before the value is added: element 100000 is accepted and the next one stops the
      // parse.
      if (f.count >= kMaxArrayLength) {
        std::string path = PathOf(false);
        Stop(fmt::format("{}array longer than {} elements", path.empty() ? "" : path + ": ",
                         kMaxArrayLength));
        return nullptr;
      }
      ++f.count;
      f.value->push_back(std::move(v));
      return &f.value->back();
    }
    Json& slot = (*f.value)[f.key];
    slot = std::move(v);
    return &slot;
  }

  bool CheckDepth() {
    // Runs after the new frame is pushed, so 128 open containers pass and the 129th fails.
    if (static_cast<int>(frames_.size()) > kMaxDepth)
      return Stop(fmt::format("nesting deeper than {} levels", kMaxDepth));
    return true;
  }

  // The JSON pointer of the current position; without `includeLast`, of the innermost container.
  std::string PathOf(bool includeLast) const {
    JsonPath p;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      bool last = i + 1 == frames_.size();
      // For a repeated key in the fourth entry of "objects", the open frames are the root, the
      // array and that entry. Leaving out the last gives "/objects/3".
      if (last && !includeLast) break;
      if (f.isArray)
        p.Push(f.count - 1);
      else
        p.Push(f.key);
    }
    return p.str();
  }

  bool Stop(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  std::vector<Frame> frames_;
};

}  // namespace

Json ParseText(std::string_view file, std::string_view text) {
  DomBuilder b;
  bool ok = Json::sax_parse(text.begin(), text.end(), &b);
  if (!ok) {
    // Covers a parse that failed without leaving any message.
    if (b.error.empty()) b.error = "invalid JSON";
    throw ContentError(ErrorLine(file, "", b.error));
  }
  return std::move(b.root);
}

Json ParseFile(std::string_view file, const std::string& fsPath, std::size_t maxBytes) {
  std::string text, problem;
  if (!ReadRegularFile(fsPath, maxBytes, text, problem)) Fail(file, "", problem);
  return ParseText(file, text);
}

// Expects obj to be an object, since key() throws for other values. Keys are visited in file
// order, so the first unknown one in the file is reported.
void CheckKeys(const Json& obj, std::initializer_list<std::string_view> allowed,
               std::string_view file, JsonPath& path) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (k == "//") continue;
    bool known = false;
    for (auto a : allowed)
      if (a == k) known = true;
    if (known) continue;
    std::string list;
    for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    // Adds the key to the path for the message. Fail throws, and unwinding removes it again, so
    // the caller's path is unchanged.
    PathStep step(path, k);
    Fail(file, path.str(), fmt::format("unknown key {} (expected one of: {})", Quote(k), list));
  }
}

}  // namespace tw::content
