// The scenery's moving parts: the vertical spinner at 100 degrees a second from its creation
// angles, the blade turning about its own z axis, the swinger that returns to its angle every
// 1 / Speed seconds, the mover on the "Horizontal" axis; and the developer coin key.
#include <cmath>

#include "EnvironmentTestSupport.h"
#include "environment/BladeRot.h"
#include "environment/DirRot.h"
#include "environment/Rotate.h"
#include "environment/ScManager.h"
#include "environment/ShowcaseMovement.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "shared/ClassWideState.h"

namespace environment_test {
namespace {

// The object's yaw in degrees, as the transform reports it ([0, 360)).
float Yaw(const tw::GameObject* o) { return o->transform().eulerAngles().y; }

// The shortest angle between two angles, degrees.
float AngleApart(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

class Decoration : public EnvironmentTest {};

TEST_F(Decoration, RotateSpinsAHundredDegreesASecondFromWhereItStood) {
  tw::GameObject* o = world.CreateObject("Spinner");
  o->transform().SetEulerAngles({0, 30, 0});
  Rotate* r = o->AddComponent<Rotate>();
  EXPECT_NEAR(r->angle().y, 30, 1e-4);
  Step(25);  // 0.5 s
  EXPECT_NEAR(AngleApart(Yaw(o), 80), 0, 0.01);
  Step(75);  // another 1.5 s: 230 degrees
  EXPECT_NEAR(AngleApart(Yaw(o), 230), 0, 0.01);
  EXPECT_NEAR(r->angle().y, 230, 0.01) << "the angle keeps counting past 180";
}

TEST_F(Decoration, BladeRotTurnsAboutItsOwnZAxisWhateverTheObjectFaces) {
  tw::GameObject* o = world.CreateObject("Fan");
  o->transform().SetEulerAngles({0, 90, 0});  // its z axis points along world x
  o->AddComponent<BladeRot>()->Speed = 90;
  Step(50);  // 1 s: a quarter turn about its own z
  const tw::Vec3 axis = o->transform().forward();
  EXPECT_NEAR(axis.x, 1, 1e-4) << "the axis it turns about stays put";
  const tw::Vec3 up = o->transform().up();
  EXPECT_NEAR(std::fabs(up.z), 1, 1e-3) << "its up has turned a quarter turn round that axis";
}

TEST_F(Decoration, DirRotWithSpeedHalfReturnsToItsAngleEveryTwoSeconds) {
  tw::GameObject* o = world.CreateObject("Sign");
  DirRot* d = o->AddComponent<DirRot>();
  d->Degrees = 40;
  d->Speed = 0.5f;
  std::vector<float> yaws;
  for (int i = 0; i < 400; ++i) {  // 8 s
    Step();
    yaws.push_back(Yaw(o));
  }
  for (size_t i = 0; i + 100 < yaws.size(); ++i) ASSERT_NEAR(AngleApart(yaws[i], yaws[i + 100]), 0, 1e-3) << i;
  float lo = 360, hi = -1;
  for (float y : yaws) {
    const float signedYaw = y > 180 ? y - 360 : y;
    lo = std::min(lo, signedYaw);
    hi = std::max(hi, signedYaw);
  }
  EXPECT_NEAR(lo, 0, 0.05) << "it swings between 0...";
  EXPECT_NEAR(hi, 40, 0.05) << "...and Degrees";
  EXPECT_EQ(d->Initial, tw::Vec3(0, 0, 0));
  EXPECT_EQ(d->Final, tw::Vec3(0, 40, 0));
}

TEST(DirRotSwing, FollowsTheSineOfTheClock) {
  struct Case {
    float speed;
    double seconds;
    float fraction;
  };
  for (const Case& c : {Case{0.5f, 0, 0.5f}, Case{0.5f, 0.5, 1.0f}, Case{0.5f, 1.5, 0.0f}, Case{0.5f, 2, 0.5f},
                        Case{2, 0.125, 1.0f}, Case{0.5f, 86400.5, 1.0f}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_NEAR(DirRot::SwingAt(c.speed, c.seconds), c.fraction, 1e-5);
  }
}

TEST_F(Decoration, ShowcaseMovementRidesTheHorizontalAxisAlongWorldZ) {
  tw::Input* in = tw::InstallInput(world, {});
  tw::GameObject* o = world.CreateObject("Showcase");
  o->transform().SetEulerAngles({0, 90, 0});  // world z, not its own
  o->AddComponent<ShowcaseMovement>();
  const int source = 0;
  in->SetVirtualAxis("Horizontal", &source, -0.5f);
  Step(50);
  EXPECT_NEAR(o->transform().position().z, -0.5f, 0.02f);
  EXPECT_NEAR(o->transform().position().x, 0, 1e-5);
}

class CoinKey : public EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    shared::ResetClassWideState();
    tw::PrefStore::SetCurrent(&prefs);
    input = tw::InstallInput(world, {});
    world.CreateObject("DeveloperKeys")->AddComponent<ScManager>();
  }
  void TearDown() override {
    tw::PrefStore::SetCurrent(nullptr);
    shared::ResetClassWideState();
    EnvironmentTest::TearDown();
  }
  void Key(tw::Key k, bool down) { input->Inject(tw::InputEvent::KeyEvent(k, down)); }
  tw::PrefStore prefs;
  tw::Input* input = nullptr;
};

TEST_F(CoinKey, LeftCtrlShiftRSetsTheLegacyCoinsAndTellsTheCounter) {
  int told = 0;
  shared::TotalCoins.coinsChanged.Add([&](tw::Object*) { ++told; });
  prefs.SetInt("TotalCoins", 12);
  Key(tw::Key::R, true);  // R alone
  Step();
  Key(tw::Key::R, false);
  Key(tw::Key::LeftControl, true);
  Step();
  Key(tw::Key::R, true);  // Ctrl + R, no Shift
  Step();
  Key(tw::Key::R, false);
  Step();
  EXPECT_EQ(prefs.GetInt("TotalCoins", 0), 12);
  EXPECT_EQ(told, 0);
  Key(tw::Key::LeftShift, true);
  Step();
  Key(tw::Key::R, true);
  Step();
  EXPECT_EQ(prefs.GetInt("TotalCoins", 0), 10000000) << "set, not added";
  EXPECT_EQ(told, 1);
  EXPECT_NE(std::find(infos.begin(), infos.end(), "10,000,000 coins given."), infos.end());
  Step(3);  // held, not pressed again
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace environment_test
