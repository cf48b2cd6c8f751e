// Easing curves against reference values worked out from the standard equations, and the
// properties that tweens rely on: exact ends, clamping, continuity and monotony.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/tween/Ease.h"

using namespace tw;

namespace {

// A row feeds ReferenceValuesAndExactEnds, the one test that reads the table. The ends are left
// out of the row because that test demands 0 and 1 exactly for all curves.
struct Sample {
  Ease ease;
  float at[3];  // values at t = 0.25, 0.5, 0.75
};

// Worked out independently in the original start/change/duration form of each equation.
const Sample kTable[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InQuad, {0.0625f, 0.25f, 0.5625f}},
    {Ease::OutQuad, {0.4375f, 0.75f, 0.9375f}},
    {Ease::InOutQuad, {0.125f, 0.5f, 0.875f}},
    {Ease::InCubic, {0.015625f, 0.125f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875f, 0.984375f}},
    {Ease::InOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {Ease::InQuart, {0.00390625f, 0.0625f, 0.3164062f}},
    {Ease::OutQuart, {0.6835938f, 0.9375f, 0.9960938f}},
    {Ease::InOutQuart, {0.03125f, 0.5f, 0.96875f}},
    {Ease::InQuint, {0.0009765625f, 0.03125f, 0.2373047f}},
    {Ease::OutQuint, {0.7626953f, 0.96875f, 0.9990234f}},
    {Ease::InOutQuint, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InSine, {0.07612047f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5f, 0.8535534f}},
    {Ease::InExpo, {0.005524272f, 0.03125f, 0.1767767f}},
    {Ease::OutExpo, {0.8232233f, 0.96875f, 0.9944757f}},
    {Ease::InOutExpo, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InCirc, {0.03175416f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, {0.0669873f, 0.5f, 0.9330127f}},
    {Ease::InBack, {-0.06413656f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, {0.8174097f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.09968184f, 0.5f, 1.099682f}},
    {Ease::InBounce, {0.02734375f, 0.234375f, 0.5273438f}},
    {Ease::OutBounce, {0.4726562f, 0.765625f, 0.9726562f}},
    {Ease::InOutBounce, {0.1171875f, 0.5f, 0.8828125f}},
    {Ease::InElastic, {-0.005524272f, -0.015625f, 0.08838835f}},
    {Ease::OutElastic, {0.9116117f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.01196944f, 0.5f, 0.9880306f}},
};

}  // namespace

TEST(Ease, ReferenceValuesAndExactEnds) {
  // A set of enum values, not a row counter, so a curve listed twice cannot make up for one left
  // out.
  std::set<int> covered;
  for (const Sample& s : kTable) {
    SCOPED_TRACE(std::string(EaseName(s.ease)));
    covered.insert(static_cast<int>(s.ease));
    // Exact comparison, since the bare equation is not enough for some curves: 2^(10(t-1)) for
    // InExpo gives 2^-10 = 0.000977 at t = 0, not 0.
    EXPECT_EQ(Evaluate(s.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(s.ease, 1.0f), 1.0f);
    // Neighbouring floats near 1 lie about 1e-7 apart, so 2e-6 leaves room for several rounding
    // steps but not for a wrong constant.
    EXPECT_NEAR(Evaluate(s.ease, 0.25f), s.at[0], 2e-6f);
    EXPECT_NEAR(Evaluate(s.ease, 0.5f), s.at[1], 2e-6f);
    EXPECT_NEAR(Evaluate(s.ease, 0.75f), s.at[2], 2e-6f);
  }
  // A curve added to the enum needs its row here.
  EXPECT_EQ(static_cast<int>(covered.size()), kEaseCount);
}

TEST(Ease, ProgressOutsideTheRangeIsClamped) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the enum running from 0 to kEaseCount - 1 without gaps.
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 3.0f), 1.0f);
    // Comparisons with NaN are false, so a clamp can let it through; the rule held here is that
    // NaN counts as finished and gives the end value.
    EXPECT_EQ(Evaluate(e, std::nanf("")), 1.0f);
    // Squaring 1e-30 underflows to zero, and the next input is the float two steps below 1. Both
    // sit where a power or a square root is most likely to leave its domain.
    EXPECT_FALSE(std::isnan(Evaluate(e, 1e-30f)));
    EXPECT_FALSE(std::isnan(Evaluate(e, 1.0f - 1e-7f)));
  }
}

TEST(Ease, CurvesAreContinuous) {
  // In-out curves join two halves at 0.5 and bounce joins four arcs: a wrong constant shows as
  // a jump between neighbouring samples. The grid is fine enough for circ's vertical ends.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    constexpr int n = 100000;
    float prev = Evaluate(e, 0.0f);
    // One maximum for the whole curve gives a single failure instead of up to 100000.
    float worst = 0;
    for (int k = 1; k <= n; ++k) {
      // Both operands are exact as floats, so the last sample is exactly t = 1 and the closing
      // step is checked too.
      const float v = Evaluate(e, static_cast<float>(k) / n);
      worst = std::max(worst, std::fabs(v - prev));
      prev = v;
    }
    // The bound and n belong together. Circ rises by about sqrt(2 * 1e-5) = 0.0045 in the step at
    // its vertical end, just under the limit; with n = 10000 the same correct curve would step by
    // 0.014 and fail.
    EXPECT_LT(worst, 0.005f);
  }
}

TEST(Ease, PlainCurvesRiseMonotonicallyWithinTheRange) {
  // Back, bounce and elastic are absent because they turn round or leave the range: OutBack is
  // already at 1.0877 at half way. A new curve belongs here if it does neither.
  const Ease plain[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad,
                        Ease::InCubic,  Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,
                        Ease::OutQuart, Ease::InOutQuart, Ease::InQuint,  Ease::OutQuint,
                        Ease::InOutQuint, Ease::InSine,   Ease::OutSine,  Ease::InOutSine,
                        Ease::InExpo,   Ease::OutExpo,    Ease::InOutExpo, Ease::InCirc,
                        Ease::OutCirc,  Ease::InOutCirc};
  for (Ease e : plain) {
    SCOPED_TRACE(std::string(EaseName(e)));
    // Starting from 0 makes the first comparison a check of the lower bound as well, which then
    // holds for the later samples.
    float prev = 0;
    for (int k = 1; k <= 1000; ++k) {
      const float v = Evaluate(e, k / 1000.0f);
      // Equality has to be allowed: OutQuint at k = 999 is 1 - 1e-15, which rounds to the same
      // float as the end.
      EXPECT_GE(v, prev);
      EXPECT_LE(v, 1.0f);
      prev = v;
    }
  }
}

TEST(Ease, StartEndForm) {
  // InQuad(0.5) = 0.25, so 10 + 0.25 * (20 - 10) = 12.5.
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 10.0f, 20.0f, 0.5f), 12.5f);
  // A falling range works the same way: 5 + 0.25 * (-10) = 2.5.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 5.0f, -5.0f, 0.25f), 2.5f);
  // The end is exactly the end even where start + (end - start) would round differently.
  EXPECT_EQ(Evaluate(Ease::OutBounce, 0.1f, 0.3f, 1.0f), 0.3f);
  EXPECT_EQ(Evaluate(Ease::OutBounce, 0.1f, 0.3f, 0.0f), 0.1f);
}

TEST(Ease, NamesRoundTripAndAreRegisteredForContent) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    Ease back = Ease::Linear;
    ASSERT_TRUE(EaseFromName(EaseName(e), &back)) << EaseName(e);
    EXPECT_EQ(back, e);
  }
  // A value other than the Linear used above, so a failed lookup that wrote a default would show
  // in the last comparison.
  Ease untouched = Ease::InBack;
  // Names carry no "ease" prefix: the registered form is "InOutBounce".
  EXPECT_FALSE(EaseFromName("easeInOutBounce", &untouched));
  EXPECT_FALSE(EaseFromName("", &untouched));
  EXPECT_EQ(untouched, Ease::InBack);

  const TypeDesc* d = DescOf<Ease>();
  EXPECT_EQ(d->name, "Ease");
  // The flag is what tells a found name from a failed lookup, as the returned int alone could be a
  // valid curve.
  bool ok = false;
  EXPECT_EQ(d->EnumValue("InOutBounce", &ok), static_cast<int>(Ease::InOutBounce));
  EXPECT_TRUE(ok);
  EXPECT_EQ(d->EnumName(static_cast<int>(Ease::OutExpo)), "OutExpo");
}
