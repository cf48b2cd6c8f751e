// The command line of the torqway executable: play, `sim`, `prefs`, `--help`, `--version`.
// Options may stand before or after a subcommand; "--" ends them, and an argument that reads as
// a negative number ("-5") is a value, not an option. Numbers are decimal only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw {

enum class AppMode { Play, Sim, Prefs, Help, Version };

struct AppOptions {
  AppMode mode = AppMode::Play;
  // Shared by every mode.
  std::string dataDir;     // empty: the user's data folder
  std::string contentDir;  // empty: beside the executable, else the source tree
  std::optional<unsigned long long> seed;
  std::string moreAppsUrl;  // non-empty: the more-apps descriptor's address for this run
  std::optional<int> raceLevel;  // race level of a race scene started directly (0 to 4)
  // Play.
  std::string scene;  // empty: the first scene of the build list
  bool fullscreen = false;
  std::optional<int> quality;
  bool handheld = false;
  int frames = 0;          // > 0: play this many frames and quit
  std::string screenshot;  // with frames: save the last frame here
  // Both: the ad sandbox's settings for this run, KEY=VALUE each (checked when parsed).
  std::vector<std::pair<std::string, std::string>> adsSandbox;
  // Sim.
  double seconds = 10.0;
  std::optional<int> car;
  std::string inputFile;
  std::string traceFile;
  bool noTraffic = false;
  // Prefs.
  std::vector<std::string> prefsArgs;  // list | get KEY | set KEY VALUE | reset
  std::string prefsType;               // set --type: "int", "float" or "string"; empty: guessed
};

struct ParseResult {
  AppOptions options;
  std::string error;  // non-empty: a usage error, to print with the usage text (exit 2)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// A usage error for an output file the game could not write without harm (a device, a FIFO, a
// folder, a folder that does not exist), or "". Nothing is created.
std::string CheckOutputFiles(const AppOptions& options);
std::string UsageText();

}  // namespace tw
