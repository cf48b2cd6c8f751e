// Cash never wraps: sums, wide results and real-valued amounts are held to the int range, and
// each clamp says so once in the log.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "state/Cash.h"

namespace {

// Exercises the conversions of Cash at both ends of the int range and beyond, pairing results with
// the number of error lines written. The fixture sends error lines from the global log into a
// list, so its size tells whether a call had to clamp. The first test empties the list for each
// case, while the second lets it grow and checks running totals.
class CashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }
  // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { tw::Log::SetSink({}); }
  std::vector<std::string> errors;
};

TEST_F(CashTest, AddHoldsTheIntRange) {
  // Landing exactly on the limit is not a clamp: INT_MAX - 500 + 500 logs nothing, one more does.
  // The LLONG_MAX and LLONG_MIN rows would overflow even a 64-bit sum.
  const struct {
    int amount;
    long long change;
    int expected;
    bool clamped;
  } cases[] = {
      {500, 234, 734, false},
      {INT_MAX - 500, 500, INT_MAX, false},
      {INT_MAX - 500, 501, INT_MAX, true},
      {2147483000, 1147, INT_MAX, true},  // the add that went negative in the tally
      {INT_MAX, LLONG_MAX, INT_MAX, true},
      {100, -25000, -24900, false},
      {INT_MIN, -1, INT_MIN, true},
      {INT_MIN, LLONG_MIN, INT_MIN, true},
      {0, 0, 0, false},
  };
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_EQ(Cash::Add(c.amount, c.change, "the bank"), c.expected)
        << c.amount << " + " << c.change;
    EXPECT_EQ(errors.size(), c.clamped ? 1u : 0u) << c.amount << " + " << c.change;
    if (c.clamped) {
      EXPECT_NE(errors[0].find("the bank"), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(std::to_string(c.expected)), std::string::npos) << errors[0];
    }
  }
}

TEST_F(CashTest, WideAndRealAmountsAreHeldToo) {
  // This is 2 to the power 32, whose low 32 bits are all zero, so a plain narrowing would give 0.
  EXPECT_EQ(Cash::Saturate(4294967296LL, "x"), INT_MAX);
  EXPECT_EQ(Cash::Saturate(-4294967296LL, "x"), INT_MIN);
  EXPECT_EQ(Cash::Saturate(1300, "x"), 1300);
  EXPECT_EQ(Cash::FromReal(234.5, "x"), 234);
  EXPECT_EQ(Cash::FromReal(-0.9, "x"), 0);
  EXPECT_EQ(Cash::FromReal(2147483647.9, "x"), INT_MAX);
  // Both lines come from the two wide values; 2147483647.9 loses its fraction first and so fits
  // without a clamp.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(Cash::FromReal(1e300, "x"), INT_MAX);
  EXPECT_EQ(Cash::FromReal(-1e300, "x"), INT_MIN);
  EXPECT_EQ(Cash::FromReal(std::numeric_limits<double>::infinity(), "x"), INT_MAX);
  EXPECT_EQ(Cash::FromReal(std::nan(""), "x"), 0);
  // Four more calls add only three lines: NaN becomes 0 without counting as a clamp.
  EXPECT_EQ(errors.size(), 5u);
}

}  // namespace
