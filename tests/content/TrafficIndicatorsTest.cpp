// Every traffic vehicle template as shipped signals a lane change on all four indicator lamps: the
// rear lamp of a side shows what its front lamp shows (on, off, the pulsing colour and size), so
// the player sees the signal from behind, and stays at the back of the vehicle while it pulses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "environment/LightChange.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "run/GamePlayController.h"
#include "run/trafficCar.h"

namespace content_test {
namespace {

struct Lamp {
  const char* path;
  bool left;
  tw::GameObject* object = nullptr;
  tw::Vec3 scale0{0, 0, 0}, position0{0, 0, 0};  // local scale and world position at creation
};

// The object of that name anywhere below `root`, or null.
tw::GameObject* Below(tw::GameObject* root, const std::string& name) {
  for (int i = 0; i < root->transform().childCount(); ++i) {
    tw::GameObject* c = root->transform().GetChild(i)->gameObject();
    if (c->name() == name) return c;
    if (tw::GameObject* found = Below(c, name)) return found;
  }
  return nullptr;
}

tw::Color ColourOf(const tw::GameObject* lamp) {
  return lamp->GetComponent<tw::MeshRenderer>()->material(0)->color;
}

class TrafficIndicatorsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    GamePlayController::trafficDisabled = true;  // this vehicle alone
    const std::vector<std::string> levels = BuildListLevels();
    ASSERT_FALSE(levels.empty());
    const std::string problem = StartShippedScene(world, prefs, levels.front());
    ASSERT_TRUE(problem.empty()) << problem;
    world.StepFrame();
    const tw::GameObject* original = tw::Resources::LoadTemplate(GetParam());
    ASSERT_NE(original, nullptr) << GetParam();
    car = world.Instantiate(*original, tw::Vec3{0, 0, 400}, tw::QuatFromEuler({0, 0, 0}));
    ASSERT_NE(car, nullptr);
    // The switches are worked by hand here, not by the traffic behaviour.
    if (auto* behaviour = car->GetComponent<trafficCar>()) behaviour->SetEnabled(false);
    lights = car->GetComponent<LightChange>();
    ASSERT_NE(lights, nullptr);
    for (Lamp& l : lamps) {
      l.object = Below(car, l.path);
      ASSERT_NE(l.object, nullptr) << l.path;
      ASSERT_NE(l.object->GetComponent<tw::MeshRenderer>(), nullptr) << l.path;
      l.scale0 = l.object->transform().localScale();
      l.position0 = l.object->transform().position();
    }
  }
  void TearDown() override {
    StopShippedScene(world);
    GamePlayController::trafficDisabled = false;
  }

  // The lit colour the pulse rules give at the current time.
  tw::Color LitColour() const {
    const float w = std::sin(static_cast<float>(world.time().time) * lights->OscilationFrequency);
    const LightChange& l = *lights;
    return {l.Red_Activator ? (l.BaseRed + 60) / 255 : (l.PrimitiveRed - 50) / 255,
            l.Green_Activator ? (l.BaseGreen + 60) / 255 + w * l.GreenOscilator / 255
                              : (l.PrimitiveGreen - 50) / 255,
            l.Blue_Activator ? (l.BaseBlue + 60) / 255 + w * l.BlueOscilator / 255
                             : (l.PrimitiveBlue - 50) / 255,
            1};
  }
  tw::Color UnlitColour() const {
    return {(lights->PrimitiveRed - 50) / 255, (lights->PrimitiveGreen - 50) / 255,
            (lights->PrimitiveBlue - 50) / 255, 1};
  }

  // Steps `frames` frames with the switches as given, checking all four lamps after each.
  void Signal(bool on, bool left, bool right, int frames) {
    lights->LightActivator = on;
    lights->LeftLane = left;
    lights->RightLane = right;
    float lowGreen = 10, highGreen = -10, lowSize = 1e9f, highSize = -1e9f;
    for (int f = 0; f < frames; ++f) {
      world.StepFrame();
      SCOPED_TRACE(testing::Message()
                   << "frame " << f << " on " << on << " left " << left << " right " << right);
      const tw::Color expected = on ? LitColour() : UnlitColour();
      for (int i = 0; i < 4; ++i) {
        const Lamp& l = lamps[i];
        SCOPED_TRACE(l.path);
        const bool lit = on && (l.left ? left : right);
        ASSERT_EQ(l.object->activeInHierarchy(), lit);
        // The front lamp of the side sets the size; its rear lamp grows in proportion.
        const Lamp& front = l.left ? lamps[0] : lamps[1];
        const tw::Vec3 s = l.object->transform().localScale();
        const tw::Vec3 fs = front.object->transform().localScale();
        for (int a = 0; a < 3; ++a)
          ASSERT_NEAR(s[a] / l.scale0[a], fs[a] / lights->OriginalScale[a], 1e-4f) << "axis " << a;
        if (!lit) {
          if (!on) {
            ASSERT_EQ(s, l.scale0) << "back to its size at creation";
            ASSERT_EQ(ColourOf(l.object), expected);
          }
          continue;
        }
        const tw::Color c = ColourOf(l.object);
        ASSERT_NEAR(c.r, expected.r, 1e-5f);
        ASSERT_NEAR(c.g, expected.g, 1e-5f);
        ASSERT_NEAR(c.b, expected.b, 1e-5f);
        for (int a = 0; a < 3; ++a) {
          ASSERT_GE(s[a], l.scale0[a] - 1e-5f);
          ASSERT_LE(s[a], 3 * l.scale0[a] + 1e-5f);
        }
        // Pulsing does not move a lamp away from its place on the body.
        const tw::Vec3 p = l.object->transform().position();
        ASSERT_NEAR(p.x, l.position0.x, 1e-4f);
        ASSERT_NEAR(p.y, l.position0.y, 1e-4f);
        ASSERT_NEAR(p.z, l.position0.z, 1e-4f);
        if (i >= 2) {  // a rear lamp
          lowGreen = std::min(lowGreen, c.g), highGreen = std::max(highGreen, c.g);
          lowSize = std::min(lowSize, s.x), highSize = std::max(highSize, s.x);
        }
      }
    }
    if (on && (left || right)) {
      if (lights->Green_Activator && lights->GreenOscilator > 10) {
        EXPECT_GT(highGreen - lowGreen, 0.05f) << "the rear lamp's colour pulses";
      }
      EXPECT_GT(highSize, lowSize) << "the rear lamp's size pulses";
    }
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::GameObject* car = nullptr;
  LightChange* lights = nullptr;
  Lamp lamps[4] = {{"Indicator_FL", true, nullptr, {}, {}},
                   {"Indicator_FR", false, nullptr, {}, {}},
                   {"Indicator_BL", true, nullptr, {}, {}},
                   {"Indicator_BR", false, nullptr, {}, {}}};
};

TEST_P(TrafficIndicatorsTest, AllFourLampsSignal) {
  EXPECT_EQ(lights->LightLeft.get(), lamps[0].object);
  EXPECT_EQ(lights->LightRight.get(), lamps[1].object);
  EXPECT_EQ(lights->LightLeftRear.get(), lamps[2].object);
  EXPECT_EQ(lights->LightRightRear.get(), lamps[3].object);
  // Left lamps on the left, the rear ones at the back of the body.
  const auto* box = car->GetComponent<tw::BoxCollider>();
  ASSERT_NE(box, nullptr);
  for (const Lamp& l : lamps) {
    SCOPED_TRACE(l.path);
    const tw::Vec3 local = l.position0 - car->transform().position();
    EXPECT_EQ(local.x < 0, l.left);
    const bool rear = std::string(l.path).find("_B") != std::string::npos;
    EXPECT_NEAR(local.z, (rear ? -0.5f : 0.5f) * box->size.z, 0.15f);
  }

  Signal(false, false, false, 2);  // dark from the start
  Signal(true, true, false, 60);   // left
  Signal(false, false, false, 2);
  Signal(true, false, true, 60);  // right
  Signal(false, false, false, 2);
  Signal(true, true, true, 60);  // hazard
  Signal(false, false, false, 2);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrafficIndicatorsTest,
                         ::testing::ValuesIn(ShippedTemplates("Traffic")),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST(ShippedTraffic, TheFleetIsListed) { EXPECT_GE(ShippedTemplates("Traffic").size(), 8u); }

}  // namespace
}  // namespace content_test
