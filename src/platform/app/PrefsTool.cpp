// The save tool. `set` keeps a key's existing type unless --type names one; a new key takes the
// type its value reads as (a decimal whole number that fits an int, a decimal number, else text)
// and a value that reads as a number but does not fit is refused rather than stored as
// something else. Changes go only to a save file that can be written.
#include "platform/app/PrefsTool.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/app/ParseNumber.h"
#include "platform/core/OneLine.h"
#include "platform/prefs/PrefStore.h"

namespace tw {
namespace {

// A decimal whole number, of any size ("-5", "2147483648"): the text of an int key.
bool LooksWhole(const std::string& s) {
  size_t i = s[0] == '-' ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The shape of a decimal number, of any size: -?digits[.digits][e[+-]digits] ("1e39" too, which
// no float holds): the text of a float key.
bool LooksReal(const std::string& s) {
  size_t i = 0, digits = 0;
  auto run = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  if (i < s.size() && s[i] == '-') ++i;
  digits += run();
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += run();
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (run() == 0) return false;
  }
  return i == s.size();
}

int Refuse(const std::string& text) {
  std::fprintf(stderr, "torqway: %s\n", text.c_str());
  return 1;
}

}  // namespace

int RunPrefsTool(PrefStore& store, const std::vector<std::string>& args,
                 const std::string& typeName) {
  const std::string& cmd = args.at(0);
  if (cmd == "list") {
    for (const PrefEntry& e : store.List()) std::printf("%s\n", FormatPrefLine(e).c_str());
    return 0;
  }
  // A change that would land only in memory is not made: the tool would report success for a
  // value that is gone when it exits.
  if ((cmd == "reset" || cmd == "set") && !store.IsPersistent())
    return Refuse("the save cannot be changed: " + store.UnsavedReason());
  if (cmd == "reset") {
    if (!store.DeleteAll()) return Refuse("the save could not be reset");
    std::printf("every key removed\n");
    return 0;
  }
  const std::string& key = args.at(1);
  const std::string shownKey = OneLine(key);
  if (cmd == "get") {
    auto type = store.TypeOf(key);
    if (!type) return Refuse(fmt::format("no key {} in the save", shownKey));
    switch (*type) {
      case PrefType::Int:
        std::printf("%d\n", store.GetInt(key, 0));
        break;
      case PrefType::Float:
        std::printf("%s\n", fmt::format("{}", store.GetFloat(key, 0)).c_str());
        break;
      case PrefType::String:
        std::printf("%s\n", store.GetString(key, "").c_str());
        break;
    }
    return 0;
  }
  // set
  const std::string& value = args.at(2);
  const std::string shownValue = OneLine(value);
  std::optional<PrefType> type = store.TypeOf(key);
  if (typeName == "int") type = PrefType::Int;
  if (typeName == "float") type = PrefType::Float;
  if (typeName == "string") type = PrefType::String;
  if (!type)
    type = LooksWhole(value)  ? PrefType::Int
           : LooksReal(value) ? PrefType::Float
                              : PrefType::String;
  bool ok = false;
  switch (*type) {
    case PrefType::Int: {
      int i = 0;
      if (!ParseWhole(value, i))
        return Refuse(fmt::format(
            "{} holds a whole number from -2147483648 to 2147483647 (decimal); '{}' is not one{}",
            shownKey, shownValue,
            typeName.empty() ? " (--type float or --type string stores other values)" : ""));
      ok = store.SetInt(key, i);
      break;
    }
    case PrefType::Float: {
      float f = 0;
      if (!ParseReal(value, f))
        return Refuse(
            fmt::format("{} holds a decimal number within the float range; '{}' is not one",
                        shownKey, shownValue));
      ok = store.SetFloat(key, f);
      break;
    }
    case PrefType::String:
      ok = store.SetString(key, value);
      break;
  }
  if (!ok) return Refuse(fmt::format("{} could not be written", shownKey));
  return 0;
}

}  // namespace tw
