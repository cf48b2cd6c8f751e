// `torqway prefs list | get KEY | set [--type T] KEY VALUE | reset`: inspect or repair a save.
#pragma once

#include <string>
#include <vector>

namespace tw {

class PrefStore;

// Runs one prefs command on `store`; prints results to stdout and problems to stderr (one line).
// `type` is set's --type ("int", "float", "string"; empty: keep the key's type, or guess one for
// a new key). Returns the exit status (0 ok, 1 a missing key, a value that does not fit, a save
// that cannot be written).
int RunPrefsTool(PrefStore& store, const std::vector<std::string>& args, const std::string& type);

}  // namespace tw
