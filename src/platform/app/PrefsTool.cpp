// The save tool. `set` keeps a key's existing type; a new key takes the type its value reads as
// (a whole number, a decimal number, else text).
#include "platform/app/PrefsTool.h"

#include <cstdio>
#include <fmt/format.h>

#include "platform/app/ParseNumber.h"
#include "platform/prefs/PrefStore.h"

namespace tw {

int RunPrefsTool(PrefStore& store, const std::vector<std::string>& args) {
  const std::string& cmd = args.at(0);
  if (cmd == "list") {
    for (const PrefEntry& e : store.List()) std::printf("%s\n", FormatPrefLine(e).c_str());
    return 0;
  }
  if (cmd == "reset") {
    if (!store.DeleteAll()) {
      std::fprintf(stderr, "torqway: the save could not be reset\n");
      return 1;
    }
    std::printf("every key removed\n");
    return 0;
  }
  const std::string& key = args.at(1);
  if (cmd == "get") {
    auto type = store.TypeOf(key);
    if (!type) {
      std::fprintf(stderr, "torqway: no key %s in the save\n", key.c_str());
      return 1;
    }
    switch (*type) {
      case PrefType::Int: std::printf("%d\n", store.GetInt(key, 0)); break;
      case PrefType::Float: std::printf("%s\n", fmt::format("{}", store.GetFloat(key, 0)).c_str()); break;
      case PrefType::String: std::printf("%s\n", store.GetString(key, "").c_str()); break;
    }
    return 0;
  }
  // set
  const std::string& value = args.at(2);
  auto type = store.TypeOf(key);
  int i = 0;
  float f = 0;
  bool ok = false;
  if (type == PrefType::Int || (!type && ParseWhole(value, i))) {
    if (!ParseWhole(value, i)) {
      std::fprintf(stderr, "torqway: %s holds a whole number; '%s' is not one\n", key.c_str(), value.c_str());
      return 1;
    }
    ok = store.SetInt(key, i);
  } else if (type == PrefType::Float || (!type && ParseReal(value, f))) {
    if (!ParseReal(value, f)) {
      std::fprintf(stderr, "torqway: %s holds a number; '%s' is not one\n", key.c_str(), value.c_str());
      return 1;
    }
    ok = store.SetFloat(key, f);
  } else {
    ok = store.SetString(key, value);
  }
  if (!ok) {
    std::fprintf(stderr, "torqway: %s could not be written\n", key.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tw
