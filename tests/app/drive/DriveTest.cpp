// A scripted drive down the highway, run twice: the same arguments give byte-identical traces,
// and the trace and the summary carry the columns and fields the tools rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each line is a time in seconds and an event. Steering goes through the keys first and then
// through the axis, so both ways of input take part in the comparison of traces.
const char* kScript =
    "# full throttle, a swerve left and right, a brake\n"
    "0.0 accel on\n"
    "4.0 key Left down\n"
    "5.0 key Left up\n"
    "5.5 axis 0.8\n"
    "6.5 axis 0\n"
    "8.0 accel off\n"
    "8.0 brake on\n"
    "9.5 brake off\n";

struct Drive {
  tw::test::RunResult run;
  std::string trace;
};

// The tag gives each run its own trace and data folder, so a second run does not start from the
// save the first one left. The script is rewritten with the same text each time.
Drive RunDrive(const tw::test::TempDir& dir, const std::string& tag) {
  std::string input = dir.str() + "/drive.txt";
  std::ofstream(input) << kScript;
  std::string trace = dir.str() + "/trace-" + tag + ".csv";
  std::string data = dir.str() + "/data-" + tag;
  Drive d;
  d.run = tw::test::RunTorqway({"sim", "--scene", "S2_Highway", "--seconds", "10", "--seed", "42",
                                "--input", input, "--trace", trace, "--data-dir", data});
  d.trace = Slurp(trace);
  return d;
}

}  // namespace

TEST(Drive, SameArgumentsGiveTheSameTrace) {
  tw::test::TempDir dir;
  Drive a = RunDrive(dir, "a"), b = RunDrive(dir, "b");
  ASSERT_EQ(a.run.status, 0) << a.run.err;
  ASSERT_EQ(b.run.status, 0) << b.run.err;
  // A trace that could not be opened is read as an empty string, and two empty strings would
  // compare equal.
  ASSERT_FALSE(a.trace.empty());
  // Compared inside EXPECT_TRUE so that a failure prints a short message and not two whole traces.
  EXPECT_TRUE(a.trace == b.trace) << "traces differ";
  // The runs use different folders, so the output matches only if it names neither of them.
  EXPECT_EQ(a.run.out, b.run.out);
}

TEST(Drive, TraceAndSummaryHaveTheirColumnsAndFields) {
  tw::test::TempDir dir;
  Drive d = RunDrive(dir, "c");
  ASSERT_EQ(d.run.status, 0) << d.run.err;
  std::string header = d.trace.substr(0, d.trace.find('\n'));
  // Each name is searched for with a comma on both sides, so "x" must be a whole column and not a
  // letter inside another name. The header gets commas at its ends so that its first and last
  // columns match too.
  for (const char* col : {"step", "time", "actualSpeed", "isDoubleSpeed", "RPM", "currentGear", "x", "z",
                          "moveHorizontal", "rotationFromAcc", "isAccelerating", "IsBrakesOn", "hasCrashed"})
    EXPECT_NE(("," + header + ",").find(std::string(",") + col + ","), std::string::npos) << col;
  // One row per physics step: 10 s at 0.02 s.
  size_t rows = 0;
  for (char c : d.trace) rows += c == '\n';
  // 10 / 0.02 gives 500 rows, and the header adds one. Newlines are counted, so the last row must
  // end with one as well.
  EXPECT_EQ(rows, 1u + 500u);
  for (const char* field : {"\"carName\"", "\"accelerationFactor\"", "\"handlingFactor\"", "\"brakesFactor\"",
                            "\"maxSpeed\"", "\"maxGear\"", "\"actualSpeed\"", "\"RPM\"", "\"currentGear\""})
    EXPECT_NE(d.run.out.find(field), std::string::npos) << field << " in " << d.run.out;
}

// Two runs differ in the car asked for and have separate data folders, so the second cannot pick
// up a choice saved by the first.
TEST(Drive, ChosenCarIsDriven) {
  tw::test::TempDir dir;
  auto r = tw::test::RunTorqway({"sim", "--scene", "S2_Highway", "--seconds", "1", "--car", "2",
                                 "--data-dir", dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto first = tw::test::RunTorqway({"sim", "--scene", "S2_Highway", "--seconds", "1", "--car", "0",
                                     "--data-dir", dir.str() + "/b"});
  ASSERT_EQ(first.status, 0) << first.err;
  // Cuts out the text from the carName key up to the next comma, key included, which is enough for
  // comparing. Returns an empty string if the key is absent.
  auto name = [](const std::string& out) {
    auto at = out.find("\"carName\":");
    return at == std::string::npos ? std::string() : out.substr(at, out.find(',', at) - at);
  };
  // Without this check a missing name in the first run would differ from a real one in the second
  // and pass as another car.
  EXPECT_FALSE(name(r.out).empty());
  EXPECT_NE(name(r.out), name(first.out));
}
