// Every input a fuzzer found a fault with, kept under tests/fuzz/<target>/, runs through its
// target again: a fault that comes back aborts this test. Each target also takes empty input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzRegression, KeptInputsRunCleanThroughTheirTargets) {
  const fs::path kept = fs::path(tw::test::SourceDir()) / "tests" / "fuzz";
  ASSERT_FALSE(tw::fuzz::Targets().empty());
  int inputs = 0;
  for (const tw::fuzz::Target& t : tw::fuzz::Targets()) {
    SCOPED_TRACE(t.name);
    t.run(nullptr, 0);
    if (!fs::is_directory(kept / t.name)) continue;
    for (const auto& e : fs::directory_iterator(kept / t.name)) {
      SCOPED_TRACE(e.path().string());
      const std::string bytes = Slurp(e.path());
      t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  // Every folder of kept inputs belongs to a target.
  for (const auto& e : fs::directory_iterator(kept)) {
    if (!e.is_directory()) continue;
    EXPECT_NE(tw::fuzz::FindTarget(e.path().filename().string()), nullptr) << e.path();
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
