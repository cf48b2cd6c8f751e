// Ten minutes at full throttle through traffic, steering round it: the run is the same for a
// seed, and when it ends in a crash its cash follows the end-of-run rules exactly; the tally then
// pays that cash into the bank.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

// Buttons scheme (the driver steers through the "Horizontal" axis), accelerator held from the
// start, the headless driver steering round traffic.
std::string Script() { return "0 controls 1\n0 accel on\n0 autosteer on\n"; }

// The number after "key": in the summary line (the summary holds numbers and quoted names).
double Field(const std::string& json, const std::string& key) {
  auto at = json.find("\"" + key + "\":");
  if (at == std::string::npos) ADD_FAILURE() << key << " missing in " << json;
  return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 3));
}

tw::test::RunResult Drive10(const tw::test::TempDir& dir, const std::string& tag, bool pressContinue) {
  std::string input = dir.str() + "/run-" + tag + ".txt";
  std::ofstream(input) << Script() << (pressContinue ? "590 press Btn_Continue\n" : "");
  return tw::test::RunTorqway({"sim", "--scene", "S2_Highway", "--seconds", "600", "--seed", "1",
                               "--input", input, "--data-dir", dir.str() + "/data-" + tag});
}

}  // namespace

TEST(TenMinuteRun, IsTheSameForASeedAndItsCashFollowsTheRules) {
  tw::test::TempDir dir;
  auto a = Drive10(dir, "a", false), b = Drive10(dir, "b", false);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  const std::string& s = a.out;
  const double distance = Field(s, "distanceTravelled");
  const float overtakes = static_cast<float>(Field(s, "totalOvertakes"));
  const float highSpeed = static_cast<float>(Field(s, "totalHighSpeed"));
  const int checkpointsCash = static_cast<int>(Field(s, "checkpointsCash"));
  const int checkpoints = static_cast<int>(Field(s, "checkpointsCount"));
  // The seeded drive gets far enough to earn every kind of cash (a change to the traffic rules
  // may need another seed here).
  EXPECT_GT(distance, 2.0);
  EXPECT_GT(overtakes, 0);
  EXPECT_GT(highSpeed, 0);
  EXPECT_EQ(checkpoints, static_cast<int>(std::floor(distance / 2)));
  EXPECT_GE(checkpointsCash, 100 * checkpoints);  // each reward is at least 100
  const bool crashed = Field(s, "actualSpeed") == 0;
  if (!crashed) {
    EXPECT_EQ(Field(s, "totalCash"), 0) << "cash is computed only when the run ends";
    return;
  }
  EXPECT_EQ(Field(s, "distanceCash"), static_cast<int>(distance * 100));
  EXPECT_EQ(Field(s, "highSpeedCash"), static_cast<int>(highSpeed * 5));
  EXPECT_EQ(Field(s, "overtakesCash"), static_cast<int>(overtakes * 10));
  EXPECT_EQ(Field(s, "totalCash"),
            2 * (static_cast<int>(overtakes * 10 + distance * 100 + highSpeed * 5) + checkpointsCash));
}

TEST(TenMinuteRun, TheTallyPaysTheRunsCashIntoTheBank) {
  tw::test::TempDir dir;
  auto plain = Drive10(dir, "plain", false);
  auto paid = Drive10(dir, "paid", true);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(paid.status, 0) << paid.err;
  const bool crashed = Field(plain.out, "actualSpeed") == 0;
  if (!crashed) GTEST_SKIP() << "the seeded run did not crash, so there is no tally to check";
  EXPECT_GT(Field(plain.out, "totalCash"), 0);
  EXPECT_EQ(Field(paid.out, "MoneyInBank"), Field(plain.out, "totalCash"));
  // The tally clears the run's totals when it finishes.
  EXPECT_EQ(Field(paid.out, "checkpointsCash"), 0);
  EXPECT_EQ(Field(paid.out, "distanceCash"), 0);
}

