// Reading the more-apps descriptor strictly: text from the network is checked key by key, and
// anything unexpected gives no descriptor and one line saying where.
#include "ads/MoreAppsDescriptor.h"

#include <cctype>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/OneLine.h"

namespace {

using nlohmann::json;

// Turns JSON text into a MoreAppsDescriptor, all or nothing. ParseMoreAppsDescriptor checks the
// size, the syntax, the version and then each entry of the platform's list, and the first check to
// fail ends the work through Fail with the path of the faulty value. TypeName words what was found
// there, and IsStoreId decides whether an entry's id is acceptable. Keys that are not looked up
// are ignored.
const char* TypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    case json::value_t::number_float: return "a number with a fraction";
    default: return "something else";
  }
}

std::optional<MoreAppsDescriptor> Fail(std::string* why, std::string text) {
  // The reason is optional, so a null pointer is accepted. Parser messages can span lines, hence
  // the flattening.
  if (why) *why = tw::OneLine(text);
  return std::nullopt;
}

}  // namespace

bool IsStoreId(std::string_view id) {
  // Empty ids must be refused first, because front() on an empty view is undefined.
  if (id.empty() || id.size() > kMaxStoreIdBytes) return false;
  if (!std::isalnum(static_cast<unsigned char>(id.front()))) return false;
  for (char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    // isalnum is undefined for negative char values, hence the cast. Bytes from 0x80 up are
    // refused outright, so no locale can let them count as letters: "my-app.2" passes, "café" does
    // not.
    if (u >= 0x80 || !(std::isalnum(u) || c == '.' || c == '_' || c == '-')) return false;
  }
  return true;
}

std::optional<MoreAppsDescriptor> ParseMoreAppsDescriptor(std::string_view text,
                                                          std::string_view platformSuffix,
                                                          std::string* why) {
  // Checked before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxDescriptorBytes)
    return Fail(why, fmt::format("{} bytes is more than the limit of {} bytes", text.size(),
                                 kMaxDescriptorBytes));
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return Fail(why, fmt::format("not JSON: {}", e.what()));
  }
  if (!doc.is_object()) return Fail(why, fmt::format("the text holds {}, not an object", TypeName(doc)));

  MoreAppsDescriptor d;
  auto version = doc.find("Version");
  if (version == doc.end()) return Fail(why, "/Version: missing");
  // True for signed and unsigned values alike, but not for 2.0, which the parser stores as a
  // float.
  if (!version->is_number_integer())
    return Fail(why, fmt::format("/Version: {}, not a whole number", TypeName(*version)));
  // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so each
  // is compared in its own type before narrowing. 2147483647 passes with a 32-bit int, while
  // 3000000000 is refused rather than wrapped.
  if (version->is_number_unsigned() ? version->get<std::uint64_t>() >
                                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                    : (version->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                       version->get<std::int64_t>() > std::numeric_limits<int>::max()))
    return Fail(why, "/Version: out of range");
  d.Version = version->is_number_unsigned() ? static_cast<int>(version->get<std::uint64_t>())
                                            : static_cast<int>(version->get<std::int64_t>());

  const std::string listKey = "AppsList" + std::string(platformSuffix);
  auto list = doc.find(listKey);
  if (list == doc.end()) return Fail(why, fmt::format("/{}: missing", listKey));
  if (!list->is_array()) return Fail(why, fmt::format("/{}: {}, not an array", listKey, TypeName(*list)));

  // The order matters: values[] is filled by these indexes and moved into the item in the same
  // order, and values[3] must be the id.
  static const char* const kKeys[] = {"AdType", "AppTitle", "IconUrl", "Id"};
  d.Items.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = fmt::format("/{}/{}", listKey, i);
    if (!e.is_object()) return Fail(why, fmt::format("{}: {}, not an object", where, TypeName(e)));
    std::string values[4];
    for (int k = 0; k < 4; ++k) {
      auto v = e.find(kKeys[k]);
      if (v == e.end()) return Fail(why, fmt::format("{}/{}: missing", where, kKeys[k]));
      if (!v->is_string())
        return Fail(why, fmt::format("{}/{}: {}, not a text", where, kKeys[k], TypeName(*v)));
      values[k] = v->get<std::string>();
    }
    // The id alone is checked beyond its type; the other three may be any text, even empty. One
    // bad id rejects the whole descriptor, and at most 60 bytes of it are quoted.
    if (!IsStoreId(values[3]))
      return Fail(why, fmt::format("{}/Id: \"{}\" is not a store id (1 to {} letters, digits, '.', "
                                   "'_' or '-')",
                                   where, tw::OneLine(values[3].substr(0, 60)), kMaxStoreIdBytes));
    d.Items.push_back({std::move(values[0]), std::move(values[1]), std::move(values[2]),
                       std::move(values[3])});
  }
  // An empty list is valid and gives a count of 0.
  d.AppsCount = static_cast<int>(d.Items.size());
  return d;
}
