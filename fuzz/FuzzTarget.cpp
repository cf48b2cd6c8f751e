// The registry of fuzz targets and the helpers they share.
#include "FuzzTarget.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tw::fuzz {

// Target files add themselves to one shared list, and a fuzz run later picks its entry from it by
// name. The list is a static inside the function, so it is built on first use and is ready
// whichever file registers first during static initialisation.
std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

// The result points into the vector, which a later AddTarget may reallocate, so look targets up
// after registration. With duplicate names the first one added wins.
const Target* FindTarget(const std::string& name) {
  for (const Target& t : Targets())
    if (t.name == name) return &t;
  return nullptr;
}

bool AddTarget(const char* name, EntryFn run) {
  Targets().push_back({name, run});
  return true;
}

void ExpectOneLine(const std::string& message, const char* what) {
  if (message.find('\n') == std::string::npos && message.find('\r') == std::string::npos) return;
  std::fprintf(stderr, "fuzz: %s is not one line:\n%s\n", what, message.c_str());
  std::abort();
}

std::string ScratchDir(const char* target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("torqway-fuzz-" + std::string(target) + "-" + std::to_string(getpid()));
  // The process id keeps parallel runs apart, but ids get reused, so leftovers under the same name
  // go first.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  // Removed when the process ends normally (libFuzzer's -max_total_time, the regression test).
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  };
  static std::vector<Cleanup> cleanups;
  cleanups.push_back({dir});
  return dir.string();
}

}  // namespace tw::fuzz
