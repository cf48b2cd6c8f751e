// Euler-angle convention of the world: hand-checked values both ways.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace tw;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Euler, ForwardOfHandCheckedRotations) {
  struct Case {
    Vec3 euler, forward;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},    // yaw right
      {{0, -90, 0}, {-1, 0, 0}},
      {{0, 180, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}},   // pitch down
      {{-90, 0, 0}, {0, 1, 0}},
      {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
      {{45, 90, 0}, {0.70710678f, -0.70710678f, 0}},
  };
  for (auto& c : cases) ExpectVec(QuatFromEuler(c.euler) * kForward, c.forward);
}

TEST(Euler, OrderIsZThenXThenY) {
  // Roll 90 then pitch 90 then yaw 0: the right axis (1,0,0) rolls to (0,-1,0)?
  // A positive roll turns clockwise seen from +z: +x goes to -y... check against explicit product.
  Quat q = QuatFromEuler({30, 40, 50});
  Quat expect = QuatAngleAxis(40, kUp) * QuatAngleAxis(30, kRight) * QuatAngleAxis(50, kForward);
  ExpectVec(q * Vec3(1, 2, 3), expect * Vec3(1, 2, 3));
  // Yaw +90 turns +z into +x, pitch +90 turns +z into -y (left-handed, clockwise from +end).
  ExpectVec(QuatAngleAxis(90, kUp) * kForward, {1, 0, 0});
  ExpectVec(QuatAngleAxis(90, kRight) * kForward, {0, -1, 0});
  ExpectVec(QuatAngleAxis(90, kForward) * kRight, {0, 1, 0});
}

TEST(Euler, ReadBackRanges) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{90, 0, 0}, {90, 0, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // x folds into [0,90] or [270,360)
      {{0, 0, 25}, {0, 0, 25}},
      {{3, 25, 0}, {3, 25, 0}},
  };
  for (auto& c : cases) {
    Vec3 got = EulerFromQuat(QuatFromEuler(c.in));
    ExpectVec(got, c.out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.0f);
      EXPECT_LT(got[i], 360.0f);
    }
    EXPECT_TRUE(got.x <= 90.0f + 1e-3f || got.x >= 270.0f - 1e-3f);
  }
}

TEST(Euler, RoundTripOfManyAngles) {
  for (float x = -80; x <= 80; x += 20)
    for (float y = 0; y < 360; y += 45)
      for (float z = 0; z < 360; z += 60) {
        Quat q = QuatFromEuler({x, y, z});
        Quat back = QuatFromEuler(EulerFromQuat(q));
        EXPECT_LT(QuatAngle(q, back), 0.01f) << x << " " << y << " " << z;
      }
}

TEST(MathHelpers, LerpClampsAndMoveTowards) {
  EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Lerp(0, 10, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
}
