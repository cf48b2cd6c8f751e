// Runs the torqway executable of the build for end-to-end tests and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace tw::test {

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs build/torqway with these arguments (no shell involved).
RunResult RunTorqway(const std::vector<std::string>& args);

}  // namespace tw::test
