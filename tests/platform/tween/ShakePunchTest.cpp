// Shake and punch: offsets within their bounds, decaying, deterministic for a seed, composing
// with other movement, and leaving the object exactly where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

using namespace tw;

namespace {

// Moves its object ahead every frame, as the chase camera glides after a crash.
class Glide : public Component {
 public:
  // The step is relative to wherever the object stands, so a shake running on the same object must
  // take its own offset back rather than write a fixed position, or this travel would be lost.
  void OnFrame() override { transform().Translate(Vec3(0, 0, 0.2f), ::tw::Space::World); }
};

// A step is 0.02 s here, so a 0.6 s shake takes 30 frames.
void Frames(World& w, int n) {
  for (int i = 0; i < n; ++i) w.StepFrame();
}

// Builds a fresh World per call so that two traces share no state but the seed. The seed is set
// before the shake starts, and the 30 frames cover its whole length.
std::vector<Vec3> ShakeTrace(uint64_t seed) {
  World w;
  w.random().Seed(seed);
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  tweens.ShakePosition(cam, Vec3(1, 1, 1), 0.6f);
  std::vector<Vec3> out;
  for (int i = 0; i < 30; ++i) {
    w.StepFrame();
    out.push_back(cam->transform().position());
  }
  return out;
}

TEST(Shake, StaysWithinADecayingAmountAndReturnsExactlyToTheOrigin) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  // Floats near 271.5 are about 3e-5 apart, so adding and subtracting offsets leaves rounding
  // behind. That is why the bounds below carry 1e-4 of slack, and why the exact comparison at the
  // end is a real demand.
  const Vec3 origin(271.5f, 2.0f, -8.6f);
  cam->transform().SetPosition(origin);
  const Vec3 amount(1.0f, 0.5f, 0.0f);
  tweens.ShakePosition(cam, amount, 0.6f);
  float early = 0, late = 0;
  // Stops one frame short of the 30 in 0.6 s, so that the final frame can be checked by itself.
  for (int k = 1; k < 30; ++k) {
    w.StepFrame();
    const Vec3 d = cam->transform().position() - origin;
    // The share of the duration used up. At frame 15 it is 0.5, which limits x to 0.5 and y to
    // 0.25.
    const float t = k / 30.0f;
    EXPECT_LE(std::fabs(d.x), amount.x * (1 - t) + 1e-4f) << "frame " << k;
    EXPECT_LE(std::fabs(d.y), amount.y * (1 - t) + 1e-4f) << "frame " << k;
    // An axis with zero amount must not move at all, hence no tolerance.
    EXPECT_EQ(d.z, 0.0f);
    (k <= 10 ? early : late) = std::max(k <= 10 ? early : late, std::fabs(d.x));
  }
  EXPECT_GT(early, 0.2f);  // it does shake
  // Covers frames 11 to 29; the widest limit among them is 1 - 11/30 = 0.633.
  EXPECT_LT(late, 0.67f);  // and less as it runs out
  w.StepFrame();
  EXPECT_EQ(cam->transform().position(), origin);
  EXPECT_EQ(tweens.runningCount(), 0);
}

TEST(Shake, SameSeedSameShake) {
  EXPECT_EQ(ShakeTrace(7), ShakeTrace(7));
  // Without this the line above would also pass for a shake that ignored the seed or never moved.
  EXPECT_NE(ShakeTrace(7), ShakeTrace(8));
}

TEST(Shake, AddsToOtherMovement) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  cam->AddComponent<Glide>();
  tweens.ShakePosition(cam, Vec3(1, 1, 1), 0.6f);
  Frames(w, 40);
  // Forty frames of glide, no shake left over.
  EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(cam->transform().position().y, 0.0f, 1e-4f);
  // 40 * 0.2 = 8. The tolerance is wider than for x and y because forty additions round on this
  // axis.
  EXPECT_NEAR(cam->transform().position().z, 8.0f, 1e-3f);
}

TEST(Shake, ASecondShakeTakesOverFromTheRestPosition) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  const Vec3 origin(0, 3, -10);
  cam->transform().SetPosition(origin);
  tweens.ShakePosition(cam, Vec3(1, 1, 1), 0.6f);
  Frames(w, 10);
  // Starts while the first shake still has the object displaced. Taking the current position as
  // the rest position would leave that displacement in for good.
  tweens.ShakePosition(cam, Vec3(1, 1, 1), 0.6f);  // a second contact
  Frames(w, 40);
  EXPECT_EQ(cam->transform().position(), origin);
  EXPECT_EQ(tweens.runningCount(), 0);
}

TEST(Shake, CancelTakesTheOffsetBack) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  const Vec3 origin(1, 2, 3);
  cam->transform().SetPosition(origin);
  TweenHandle h = tweens.ShakePosition(cam, Vec3(2, 2, 2), 1.0f);
  Frames(w, 5);
  EXPECT_NE(cam->transform().position(), origin);
  h.Cancel();
  // No frame is stepped in between: the cancel itself has to restore the position.
  EXPECT_EQ(cam->transform().position(), origin);
}

TEST(Shake, RotationReturnsToItsStart) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* cam = w.CreateObject("MainCamera");
  cam->transform().SetEulerAngles(Vec3(8, 0, 0));
  const Quat start = cam->transform().rotation();
  tweens.ShakeRotation(cam, Vec3(5, 5, 5), 0.4f);
  float widest = 0;
  // 0.4 s is 20 frames; the last one is left for the check of the return.
  for (int k = 0; k < 19; ++k) {
    w.StepFrame();
    widest = std::max(widest, QuatAngle(start, cam->transform().rotation()));
  }
  EXPECT_GT(widest, 0.5f);
  // Turns of 5 degrees about three perpendicular axes add up to roughly 5 * sqrt(3) = 8.7 degrees,
  // not 15.
  EXPECT_LT(widest, 9.0f);  // within the three 5-degree offsets together
  w.StepFrame();
  EXPECT_LT(QuatAngle(start, cam->transform().rotation()), 1e-3f);
}

TEST(Punch, CurveShape) {
  EXPECT_EQ(Tweens::PunchCurve(0.0f), 0.0f);
  EXPECT_EQ(Tweens::PunchCurve(1.0f), 0.0f);
  // Progress outside 0 to 1 gives no offset, so a late or early evaluation cannot displace the
  // object.
  EXPECT_EQ(Tweens::PunchCurve(-1.0f), 0.0f);
  EXPECT_EQ(Tweens::PunchCurve(2.0f), 0.0f);
  // The first swing peaks at a tenth of the duration with the full amount.
  EXPECT_NEAR(Tweens::PunchCurve(0.1f), 1.0f, 1e-6f);
  EXPECT_LT(Tweens::PunchCurve(0.3f), -0.5f);  // swings back past the start
  EXPECT_GT(Tweens::PunchCurve(0.5f), 0.3f);
  float highest = 0;
  for (int k = 0; k <= 1000; ++k) highest = std::max(highest, Tweens::PunchCurve(k / 1000.0f));
  // With a peak of 1, the amount passed to a punch is the largest offset in its direction.
  EXPECT_LE(highest, 1.0f);
  EXPECT_LT(std::fabs(Tweens::PunchCurve(0.99f)), 0.02f);
}

TEST(Punch, ScaleOvershootsAndReturnsToItsStart) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* button = w.CreateObject("dayLight");
  const Vec3 start(1, 1, 1);
  tweens.PunchScale(button, Vec3(1, 1, 0), 0.3f);
  // The lowest value starts above any scale the punch can reach, so the first frame replaces it.
  float highest = 0, lowest = 10;
  for (int k = 0; k < 14; ++k) {
    w.StepFrame();
    const Vec3 s = button->transform().localScale();
    EXPECT_EQ(s.z, 1.0f);
    EXPECT_EQ(s.x, s.y);
    highest = std::max(highest, s.x);
    lowest = std::min(lowest, s.x);
  }
  // The peak at 0.1 of 0.3 s is 0.03 s, between the frames at 0.02 and 0.04 s. The sampled maximum
  // therefore falls a little short of 1 + 1 = 2.
  EXPECT_GT(highest, 1.8f);
  EXPECT_LE(highest, 2.0f);
  EXPECT_LT(lowest, 1.0f);
  w.StepFrame();  // 0.3 s
  EXPECT_EQ(button->transform().localScale(), start);
}

TEST(Punch, PositionAndRotationReturnToTheirStart) {
  World w;
  Tweens& tweens = InstallTweens(w);
  GameObject* parent = w.CreateObject("Menu");
  parent->transform().SetPosition(Vec3(4, 0, 0));
  GameObject* o = w.CreateObject("Logo", &parent->transform());
  o->transform().SetLocalPosition(Vec3(0, 1, 0));
  o->transform().SetLocalEulerAngles(Vec3(0, 30, 0));
  const Vec3 p = o->transform().localPosition();
  const Quat q = o->transform().localRotation();
  // The parent stands at x = 4, so local and world positions differ. Position and rotation punches
  // are separate kinds and run side by side on one object.
  tweens.PunchPosition(o, Vec3(0, 0.5f, 0), 0.5f).Local();
  tweens.PunchRotation(o, Vec3(0, 0, 20), 0.5f).Local();
  // 0.06 s of 0.5 s is 0.12, close to the peak at 0.1.
  Frames(w, 3);
  EXPECT_GT(o->transform().localPosition().y, 1.2f);
  EXPECT_GT(QuatAngle(q, o->transform().localRotation()), 5.0f);
  // 3 + 22 = 25 frames, the full 0.5 s.
  Frames(w, 22);
  EXPECT_EQ(o->transform().localPosition(), p);
  EXPECT_LT(QuatAngle(q, o->transform().localRotation()), 1e-3f);
}

}  // namespace
