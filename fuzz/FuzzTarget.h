// The fuzz targets' registry: each target file defines one entry with TW_FUZZ_TARGET(name), which
// both the libFuzzer executables (fuzz/Entry.cpp) and the regression test in the normal build
// (tests/fuzz) call by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::fuzz {

using EntryFn = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
  std::string name;
  EntryFn run;
};

std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);
bool AddTarget(const char* name, EntryFn run);

// A property every target checks: a fault must be reported as one line. Aborts otherwise, so
// libFuzzer keeps the input.
void ExpectOneLine(const std::string& message, const char* what);

// A fresh folder for a target's files (under /dev/shm when it exists: no disk writes per run).
std::string ScratchDir(const char* target);

}  // namespace tw::fuzz

#define TW_FUZZ_CAT2(a, b) a##b
#define TW_FUZZ_CAT(a, b) TW_FUZZ_CAT2(a, b)
// Defines the entry of the target `name`: the body sees `data` and `size`.
#define TW_FUZZ_TARGET(name)                                                           \
  static void TW_FUZZ_CAT(tw_fuzz_, name)(const std::uint8_t* data, std::size_t size); \
  [[maybe_unused]] static const bool TW_FUZZ_CAT(tw_fuzz_registered_, name) =          \
      ::tw::fuzz::AddTarget(#name, &TW_FUZZ_CAT(tw_fuzz_, name));                      \
  static void TW_FUZZ_CAT(tw_fuzz_, name)([[maybe_unused]] const std::uint8_t* data,   \
                                          [[maybe_unused]] std::size_t size)
