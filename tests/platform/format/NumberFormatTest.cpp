// Tables of the game's number texts and rounding rules, including halfway and negative cases.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/NumberFormat.h"

namespace tw {
namespace {

// One row: the value, the decimals asked for and the exact text expected.
struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

// Rounding works on the exact binary value of the double, and only a true tie goes away from zero.
// 0.125 is stored exactly, so it is a tie and gives 0.13; 1.005 is stored slightly below its
// decimal form and gives 1.00, while 1.35 is stored slightly above and gives 1.4.
TEST(NumberFormat, FixedTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      // exact midpoints go away from zero
      {2.5, 0, "3"},
      {3.5, 0, "4"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {-0.5, 0, "-1"},
      {-2.5, 0, "-3"},
      {9.5, 0, "10"},
      {99.5, 0, "100"},
      {-99.5, 0, "-100"},
      {0.125, 2, "0.13"},
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.13"},
      {1.25, 1, "1.3"},
      {0.995117187500, 2, "1.00"},   // 1019/1024 is not a midpoint at 2 decimals
      {0.999755859375, 3, "1.000"},  // 4095/4096: not a midpoint, rounds up by value
      {99.9951171875, 3, "99.995"},
      {2.5, 2, "2.50"},
      {2.5, -1, "3"},  // negative decimals act as 0
      // values near a midpoint go by their exact double value
      {1.005, 2, "1.00"},
      {2.675, 2, "2.67"},
      {1.35, 1, "1.4"},
      {0.05, 1, "0.1"},
      {9.995, 2, "9.99"},
      // ordinary rounding
      {734.7, 0, "735"},
      {734.4, 0, "734"},
      {12.3456, 2, "12.35"},
      {1.0, 2, "1.00"},
      {123.0, 0, "123"},
      {-3.14159, 3, "-3.142"},
      {1e20, 0, "100000000000000000000"},
      {0.1, 20, "0.10000000000000000555"},
      // zero never carries a sign
      {0.0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {-0.0, 0, "0"},
      {-0.001, 2, "0.00"},
      {-0.4, 0, "0"},
      {-0.004, 0, "0"},
      {5e-324, 2, "0.00"},
      {nan, 2, "NaN"},
      {inf, 0, "Infinity"},
      {-inf, 2, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
  }
}

TEST(NumberFormat, FixedEighthsMatchIntegerRounding) {
  // k/8 is exact in thousandths (k * 125); at 2 decimals odd k are exact midpoints. The expected
  // text comes from integer arithmetic: half away from zero on the thousandths.
  for (int k = -4000; k <= 4000; ++k) {
    int thousandths = std::abs(k) * 125;
    // Adding 5 before the integer division rounds half up on the magnitude. For k = 3 this is 375
    // thousandths, (375 + 5) / 10 = 38, so "0.38".
    int hundredths = (thousandths + 5) / 10;
    // The two decimals are written one digit at a time to keep zeros: k = 8 gives 100 hundredths
    // and must read "1.00", not "1.0".
    std::string expected = std::to_string(hundredths / 100) + "." +
                           std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
    if (k < 0 && hundredths != 0) expected = "-" + expected;
    // Dividing by 8 only changes the binary exponent, so the double is exact and the tie is real.
    EXPECT_EQ(FormatFixed(k / 8.0, 2), expected) << k << "/8";
  }
}

// Holds a float, not a double, because the digits expected are those of the float's own precision.
struct DefaultCase {
  float value;
  const char* text;
};

TEST(NumberFormat, DefaultTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The rows pin down at most seven significant digits and the switch to exponent form: 9999999 is
  // plain but 1e7 is not, and 0.0001 is plain but 1e-5 is not. The exponent has a sign and at
  // least two digits.
  const DefaultCase cases[] = {
      {2.5f, "2.5"},
      {1220.0f, "1220"},
      {0.1f, "0.1"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {0.00012345678f, "0.0001234568"},
      {-1.5e-7f, "-1.5E-07"},
      {-3.25f, "-3.25"},
      {1.0f / 3.0f, "0.3333333"},
      {123456.7f, "123456.7"},
      {100.5f, "100.5"},
      {3.4028235e38f, "3.402823E+38"},
      {1.401298e-45f, "1.401298E-45"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {nan, "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDefault(c.value), c.text) << c.value;
}

TEST(NumberFormat, IntTable) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(10000000), "10000000");
  EXPECT_EQ(FormatInt(LLONG_MAX), "9223372036854775807");
  // The magnitude of LLONG_MIN does not fit in a long long, so code that negates first and then
  // prints would overflow here.
  EXPECT_EQ(FormatInt(LLONG_MIN), "-9223372036854775808");
}

// Ties go to the even neighbour, unlike FormatFixed: 2.5 gives 2 here but "3" there. Two rows
// catch the shortcut of adding 0.5 and flooring: 0.49999999999999994 + 0.5 rounds to 1.0, and at
// 4503599627370497 the sum lands on the next even number.
TEST(NumberFormat, RoundHalfEvenTable) {
  const struct {
    double value, rounded;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.6, 3},
      {-2.6, -3},
      {2.4, 2},
      {-2.4, -2},
      {0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497.0},
      {1e300, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  // The table cannot see this, since -0.0 == 0.0 compares equal; the sign bit has to be tested by
  // itself.
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5)));
  // NaN is unequal even to itself, so it cannot be a table row.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

// Ties go to even again, but the result must also fit an int. Values beyond the range stop at
// INT_MAX or INT_MIN and NaN gives 0, cases where a plain cast would be undefined behaviour.
// 2147483520 is the largest float below 2^31 and must come through unclamped.
TEST(NumberFormat, RoundToIntTable) {
  const struct {
    float value;
    int rounded;
  } cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {-0.5f, 0},
      {-1.5f, -2},
      {2.4999998f, 2},
      {8388609.0f, 8388609},
      {2147483520.0f, 2147483520},
      {1e10f, INT_MAX},
      {-1e10f, INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace tw
