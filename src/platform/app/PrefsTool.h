// `torqway prefs list | get KEY | set KEY VALUE | reset`: inspect or repair a save.
#pragma once

#include <string>
#include <vector>

namespace tw {

class PrefStore;

// Runs one prefs command on `store`; prints results to stdout and problems to stderr.
// Returns the exit status (0 ok, 1 a missing key or a value of the wrong kind).
int RunPrefsTool(PrefStore& store, const std::vector<std::string>& args);

}  // namespace tw
