// Indicator lights: the off state, which light each switch animates, the colour formulas of the
// lit state, the size pulse and its narrowing limit, the rear lamps that repeat their side, and
// the menu decoration's one-time swell.
#include <cmath>
#include <ostream>

#include "EnvironmentTestSupport.h"
#include "environment/LightChange.h"
#include "environment/LightChangeMenu.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace environment_test {
namespace {

// Drives the indicator light component, headless and frame by frame, and compares colour, size and
// visibility with values worked out by hand. The fixture builds a vehicle whose component gets its
// lights and numbers before it is added to the object; a test then sets the switches, steps the
// world and reads the light objects back. The pulse depends on game time, so expected colours are
// computed from the world's clock right after a step. The menu decoration has its own fixture
// below and is checked through its scale and its log line.
class Lights : public EnvironmentTest {
 protected:
  // A vehicle with two light objects (each with a renderer) and authored colour values.
  LightChange* Make(bool withLeft = true, bool withRight = true, bool withRears = false) {
    vehicle = world.CreateObject("Van(Clone)");
    auto light = [&](const char* n, float x) {
      tw::GameObject* l = world.CreateObject(n, &vehicle->transform());
      l->transform().SetLocalPosition({x, 0.5f, -2});
      l->transform().SetLocalScale({0.2f, 0.1f, 0.05f});
      // ColorOf and the component's colouring both need a renderer on the light, so each light
      // gets one here.
      l->AddComponent<tw::MeshRenderer>()->primitive = tw::PrimitiveShape::Box;
      return l;
    };
    left = withLeft ? light("LeftLight", -0.8f) : nullptr;
    right = withRight ? light("RightLight", 0.8f) : nullptr;
    if (withRears) {
      leftRear = light("LeftRearLight", -0.8f);
      rightRear = light("RightRearLight", 0.8f);
      // The rear lamps get a size that differs from the front lights by a factor of 2, 3 and 2 on
      // the three axes, so a lamp given its light's absolute size would fail the ratio checks.
      for (tw::GameObject* r : {leftRear, rightRear}) {
        r->transform().SetLocalPosition({r->transform().localPosition().x, 0.6f, 2});
        r->transform().SetLocalScale(kRearScale);
      }
    }
    // Authored values are in place before the component's creation runs.
    auto lc = std::make_unique<LightChange>();
    lc->LightLeft = left;
    lc->LightRight = right;
    lc->LightLeftRear = leftRear;
    lc->LightRightRear = rightRear;
    // Unlit colours come out 50 below these values: 100, 150, 200 are shown as 50, 100, 150,
    // divided by 255.
    lc->PrimitiveRed = 100;
    lc->PrimitiveGreen = 150;
    lc->PrimitiveBlue = 200;
    // Lit colours come out 60 above these values: 180, 90, 20 give 240, 150, 80. Green then swings
    // by 30 and blue by 20, so green runs between 120 and 180 and blue between 60 and 100.
    lc->BaseRed = 180;
    lc->BaseGreen = 90;
    lc->BaseBlue = 20;
    lc->RedOscilator = 40;
    lc->GreenOscilator = 30;
    lc->BlueOscilator = 20;
    lc->OscilationFrequency = 6;
    lc->Red_Activator = lc->Green_Activator = lc->Blue_Activator = true;
    return static_cast<LightChange*>(vehicle->AddComponent(std::move(lc)));
  }
  static tw::Color ColorOf(tw::GameObject* light) {
    return light->GetComponent<tw::MeshRenderer>()->material(0)->color;
  }
  static tw::Vec3 ScaleOf(tw::GameObject* light) { return light->transform().localScale(); }
  // The channels allow for float rounding, but alpha must be exactly 1: neither state may make a
  // light transparent.
  static void ExpectColor(const tw::Color& c, float r, float g, float b, const char* what) {
    EXPECT_NEAR(c.r, r, 1e-6f) << what;
    EXPECT_NEAR(c.g, g, 1e-6f) << what;
    EXPECT_NEAR(c.b, b, 1e-6f) << what;
    EXPECT_EQ(c.a, 1) << what;
  }
  // The sine of the pulse at the current game time.
  float Wave(const LightChange* lc) const {
    return std::sin(static_cast<float>(world.time().time) * lc->OscilationFrequency);
  }

  static constexpr tw::Vec3 kRearScale{0.4f, 0.3f, 0.1f};

  // Filled by Make and null before it; the objects belong to the world, so nothing here deletes
  // them.
  tw::GameObject* vehicle = nullptr;
  tw::GameObject* left = nullptr;
  tw::GameObject* right = nullptr;
  tw::GameObject* leftRear = nullptr;
  tw::GameObject* rightRear = nullptr;
};

// Must stay equal to the scale Make gives each front light, since several tests compare with it
// exactly.
const tw::Vec3 kLightScale{0.2f, 0.1f, 0.05f};

// No frame is stepped, so this holds for creation alone.
TEST_F(Lights, CreationRecordsTheSizeAndSwitchesBothOff) {
  LightChange* lc = Make();
  EXPECT_EQ(lc->OriginalScale, kLightScale);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
}

TEST_F(Lights, OffShowsTheUnlitColourAtTheRecordedSize) {
  LightChange* lc = Make();
  // The left light is resized behind the component's back, so the size check passes only if the
  // off state writes the recorded size again.
  left->transform().SetLocalScale({1, 1, 1});
  Step();
  for (tw::GameObject* l : {left, right}) {
    ExpectColor(ColorOf(l), 50 / 255.0f, 100 / 255.0f, 150 / 255.0f, l->name().c_str());
    EXPECT_EQ(ScaleOf(l), kLightScale);
    EXPECT_FALSE(l->activeSelf());
  }
  // The component's own channel value is already divided by 255, not in the 0 to 255 range of the
  // authored numbers.
  EXPECT_FLOAT_EQ(lc->Red, 50 / 255.0f);
}

TEST_F(Lights, InTheMenuSceneTheLeftLightStaysVisibleWhenOff) {
  // The scene must be loaded before Make, because the left light is expected to be visible at
  // creation, before any frame runs.
  world.LoadSceneNow("S1_MainMenu");
  Make();
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  Step(3);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
}

// The lane switches set, the lights that must then be visible, and the targets expected: with both
// lanes on the left light is the first target and the right one the second.
struct SideCase {
  bool leftLane, rightLane;
  bool leftOn, rightOn;
  bool targetIsLeft, hasTarget2;
};
void PrintTo(const SideCase& c, std::ostream* os) {
  *os << (c.leftLane ? "left" : "") << (c.rightLane ? "right" : "");
}

class Sides : public Lights, public ::testing::WithParamInterface<SideCase> {};

TEST_P(Sides, TheSwitchesChooseWhichLightPulses) {
  const SideCase c = GetParam();
  LightChange* lc = Make();
  lc->LightActivator = true;
  lc->LeftLane = c.leftLane;
  lc->RightLane = c.rightLane;
  Step();
  EXPECT_EQ(left->activeSelf(), c.leftOn);
  EXPECT_EQ(right->activeSelf(), c.rightOn);
  EXPECT_EQ(lc->target(), c.targetIsLeft ? left : right);
  EXPECT_EQ(lc->target2(), c.hasTarget2 ? right : nullptr);
  const float w = Wave(lc);
  const tw::Color lit{240 / 255.0f, (150 + w * 30) / 255.0f, (80 + w * 20) / 255.0f, 1};
  ExpectColor(ColorOf(lc->target()), lit.r, lit.g, lit.b, "target");
  if (c.hasTarget2) ExpectColor(ColorOf(right), lit.r, lit.g, lit.b, "target2");
}

INSTANTIATE_TEST_SUITE_P(Switches, Sides,
                         ::testing::Values(SideCase{true, false, true, false, true, false},
                                           SideCase{false, true, false, true, false, false},
                                           SideCase{true, true, true, true, true, true}));

// The pace staying at 0 shows that the narrowing of the size limit does not start until a side is
// chosen.
TEST_F(Lights, OnWithoutASideAnimatesNothing) {
  LightChange* lc = Make();
  lc->LightActivator = true;
  Step(3);
  EXPECT_EQ(lc->target(), nullptr);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_EQ(lc->MultiplierPace, 0);
}

TEST_F(Lights, AfterAHazardASingleSideStillAnimatesTheOtherLightToo) {
  LightChange* lc = Make();
  lc->LightActivator = lc->LeftLane = lc->RightLane = true;
  Step();
  // Only the lane goes off while the activator stays on, so the second target set by the hazard
  // state is kept and the right light goes on copying the left.
  lc->RightLane = false;
  Step(5);
  EXPECT_EQ(lc->target(), left);
  EXPECT_EQ(lc->target2(), right);
  EXPECT_TRUE(right->activeSelf());
  EXPECT_EQ(ColorOf(right), ColorOf(left));
  EXPECT_EQ(ScaleOf(right), ScaleOf(left));
}

struct ChannelCase {
  bool red, green, blue;  // activators
};
void PrintTo(const ChannelCase& c, std::ostream* os) {
  *os << (c.red ? "R" : "r") << (c.green ? "G" : "g") << (c.blue ? "B" : "b");
}

class Channels : public Lights, public ::testing::WithParamInterface<ChannelCase> {};

// Lit channels use the base + 60, green and blue pulsing; the others keep the unlit value.
TEST_P(Channels, EachActivatorSwitchesItsChannelToTheLitFormula) {
  const ChannelCase c = GetParam();
  LightChange* lc = Make();
  lc->Red_Activator = c.red;
  lc->Green_Activator = c.green;
  lc->Blue_Activator = c.blue;
  lc->LightActivator = lc->RightLane = true;
  // Twenty frames of 0.02 s at frequency 6 cover 2.4 radians, enough for the wave to change
  // visibly, so a channel that wrongly stood still or wrongly pulsed would show.
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    const float w = Wave(lc);
    ExpectColor(ColorOf(right), c.red ? 240 / 255.0f : 50 / 255.0f,
                c.green ? (150 + w * 30) / 255.0f : 100 / 255.0f,
                c.blue ? (80 + w * 20) / 255.0f : 150 / 255.0f, "right");
  }
  EXPECT_EQ(lc->RedOscilator, c.red ? 0 : 40);  // red never pulses: its amplitude is cleared
  EXPECT_EQ(lc->RedWave, 0);
  if (c.green) {
    // The wave is stored as a colour fraction: amplitude 30 at the crest gives 30 / 255.
    EXPECT_NEAR(lc->GreenWave, Wave(lc) * 30 / 255.0f, 1e-6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Activators, Channels,
                         ::testing::Values(ChannelCase{true, true, true},
                                           ChannelCase{false, false, false},
                                           ChannelCase{true, false, true},
                                           ChannelCase{false, true, false}));

TEST_F(Lights, TheSizeCreepsWithinOneToKTimesTheRecordedSizeAndKNarrowsTo1_5) {
  LightChange* lc = Make();
  lc->OscilationFrequency = 0.5f;  // a slow wave, so the size can reach its limit
  lc->LightActivator = lc->LeftLane = true;
  tw::Vec3 last = kLightScale;
  float largest = 0;
  for (int frame = 1; frame <= 600; ++frame) {  // 12 s
    Step();
    // The pace grows by 0.25 a second, so it reaches 0.5 at frame 100, 1 at frame 200 and 3 at
    // frame 600.
    const float pace = 0.25f * kDt * static_cast<float>(frame);
    EXPECT_NEAR(lc->MultiplierPace, pace, 1e-4f);
    // The limit falls from 3 to 1.5 as the pace goes from 0 to 1, then stays: at frame 100 it is
    // 2.25, which allows an x scale of 0.45.
    const float k = 3 - 1.5f * std::min(pace, 1.0f);
    const tw::Vec3 s = ScaleOf(left);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(s[a], kLightScale[a] - 1e-6f) << frame;
      EXPECT_LE(s[a], k * kLightScale[a] + 1e-6f) << frame;
      // The size may move by at most 0.01 a frame on each axis, so it cannot jump to the wave's
      // value.
      EXPECT_LE(std::fabs(s[a] - last[a]), 0.01f + 1e-6f) << frame;
    }
    // Earlier frames are left out because the wider limit then could give a larger size than the
    // final 1.5 times, which is 0.3 on x.
    if (frame > 200) largest = std::max(largest, s.x);  // after four seconds lit
    last = s;
  }
  EXPECT_NEAR(largest, 1.5f * kLightScale.x, 0.02f);  // reached the narrowed limit
  EXPECT_GE(lc->MultiplierPace, 3);                   // never reset while lit
}

TEST_F(Lights, SwitchingOffRestoresTheSizeAndUnlitColourNextFrame) {
  LightChange* lc = Make();
  lc->OscilationFrequency = 0.5f;
  lc->LightActivator = lc->LeftLane = lc->RightLane = true;
  Step(100);
  // Without real growth first, the restored size below would prove nothing.
  ASSERT_GT(ScaleOf(left).x, kLightScale.x * 1.2f);
  lc->LightActivator = false;
  Step();
  for (tw::GameObject* l : {left, right}) {
    EXPECT_EQ(ScaleOf(l), kLightScale);
    ExpectColor(ColorOf(l), 50 / 255.0f, 100 / 255.0f, 150 / 255.0f, l->name().c_str());
    EXPECT_FALSE(l->activeSelf());
  }
}

TEST_F(Lights, AMissingLightIsReportedOnceAndTheOtherStillWorks) {
  LightChange* lc = Make(true, false);
  // The error comes from creation, before any frame; the count is checked again at the end, so
  // lighting both sides with one light missing must not log more.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("LightRight"), std::string::npos);
  lc->LightActivator = lc->LeftLane = lc->RightLane = true;
  Step(5);
  EXPECT_TRUE(left->activeSelf());
  lc->LightActivator = false;
  Step();
  EXPECT_FALSE(left->activeSelf());
  EXPECT_EQ(errors.size(), 1u);
}

// Each rear lamp shows what its side's light shows, at its own size scaled as the light's is.
TEST_F(Lights, RearLampsRepeatTheirSide) {
  LightChange* lc = Make(true, true, true);
  EXPECT_FALSE(leftRear->activeSelf());
  EXPECT_FALSE(rightRear->activeSelf());
  lc->OscilationFrequency = 0.5f;  // the size grows for the first few seconds
  lc->LightActivator = lc->LeftLane = true;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    ASSERT_TRUE(leftRear->activeSelf());
    ASSERT_FALSE(rightRear->activeSelf());
    EXPECT_EQ(ColorOf(leftRear), ColorOf(left));
    // Sizes are compared as ratios to each object's own recorded size: a light grown from 0.2 to
    // 0.24 on x means a lamp grown from 0.4 to 0.48.
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(ScaleOf(leftRear)[a] / kRearScale[a], ScaleOf(left)[a] / kLightScale[a], 1e-5f);
  }
  // Confirms that the loop compared growing sizes and not two that stood still.
  EXPECT_GT(ScaleOf(leftRear).x, kRearScale.x * 1.1f);
  EXPECT_EQ(ScaleOf(rightRear), kRearScale);

  lc->LightActivator = false;
  Step();
  for (tw::GameObject* r : {leftRear, rightRear}) {
    EXPECT_FALSE(r->activeSelf());
    EXPECT_EQ(ScaleOf(r), kRearScale);
    ExpectColor(ColorOf(r), 50 / 255.0f, 100 / 255.0f, 150 / 255.0f, r->name().c_str());
  }

  // The left lane is still set from the first part, so adding the right one lights both sides.
  lc->LightActivator = lc->RightLane = true;  // the hazard state: all four
  Step(3);
  EXPECT_TRUE(leftRear->activeSelf());
  EXPECT_TRUE(rightRear->activeSelf());
  EXPECT_EQ(ColorOf(rightRear), ColorOf(right));
  EXPECT_EQ(ColorOf(rightRear), ColorOf(leftRear));
}

TEST_F(Lights, InTheMenuSceneTheLeftRearLampStaysVisibleWithTheLeftLight) {
  // Loaded before Make for the same reason as in the test of the left light; the activator stays
  // off throughout.
  world.LoadSceneNow("S1_MainMenu");
  Make(true, true, true);
  Step(2);
  EXPECT_TRUE(leftRear->activeSelf());
  EXPECT_FALSE(rightRear->activeSelf());
}

struct SwellCase {
  float startScale;
  float afterFirst, afterSecond;  // scale x after the first and second physics steps
};
void PrintTo(const SwellCase& c, std::ostream* os) { *os << "scale" << c.startScale; }

class MenuSwell : public EnvironmentTest, public ::testing::WithParamInterface<SwellCase> {};

TEST_P(MenuSwell, SwellsOnceAndHolds) {
  const SwellCase c = GetParam();
  tw::GameObject* o = world.CreateObject("MenuLight");
  // z starts at 1 in each case and must be 2 after the first step, whatever x and y do.
  o->transform().SetLocalScale({c.startScale, c.startScale, 1});
  auto* menu = o->AddComponent<LightChangeMenu>();
  Step();
  EXPECT_FLOAT_EQ(o->transform().localScale().x, c.afterFirst);
  EXPECT_EQ(o->transform().localScale().z, 2);
  Step();
  EXPECT_FLOAT_EQ(o->transform().localScale().x, c.afterSecond);
  // Twenty more steps must leave the scale where the second one put it, so the swell neither
  // repeats nor drifts.
  Step(20);
  EXPECT_FLOAT_EQ(menu->scaleX(), c.afterSecond);
  EXPECT_EQ(o->transform().localScale(), tw::Vec3(c.afterSecond, c.afterSecond, 2));
  ASSERT_FALSE(infos.empty());
  // The last line logged is the final x scale in the platform's default number format.
  EXPECT_EQ(infos.back(), tw::FormatDefault(c.afterSecond));
}

// 1 + (2 − 1) × 13 × 0.02 = 1.26; an object already large first shrinks to x's start value 1.
INSTANTIATE_TEST_SUITE_P(Starts, MenuSwell,
                         ::testing::Values(SwellCase{1, 1.26f, 1.26f}, SwellCase{1.5f, 1, 1.26f},
                                           SwellCase{0.2f, 1.26f, 1.26f}));

}  // namespace
}  // namespace environment_test
