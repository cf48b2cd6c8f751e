// A headless run: the scene plays one frame per physics step as fast as the machine allows,
// with timed input events, an optional per-step trace and a one-line JSON summary.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"

namespace tw {

class World;

// The largest `--input` file read: hours of scripted play are far smaller.
inline constexpr std::size_t kMaxInputScriptBytes = 8u << 20;

// Timed input events read from a file (`SECONDS EVENT [VALUE]` lines), applied in order as a
// clock passes their times. Headless runs and windowed play both take them.
class SimInputScript {
 public:
  // Reads and checks the whole file (a regular file of at most kMaxInputScriptBytes); on
  // failure prints one line saying what and where.
  bool Load(const std::string& file);
  // Applies every event due at `clock` seconds that has not been applied yet.
  void ApplyDue(World& world, double clock);

 private:
  std::vector<SimEvent> events_;
  size_t next_ = 0;
};

class SimRunner {
 public:
  SimRunner(World& world, const AppOptions& options) : world_(world), options_(options) {}
  ~SimRunner();
  // Returns the exit status. Prints the summary on standard output.
  int Run();

 private:
  void WriteTraceRow();

  World& world_;
  const AppOptions& options_;
  SimInputScript script_;
  FILE* trace_ = nullptr;
  std::vector<std::string> row_;
  std::string line_;
  bool traceFailed_ = false;
};

// The platform's own sim input events: key, axis, tilt, press.
void RegisterPlatformSimInputs();

}  // namespace tw
