// Traffic templates as content: every authored field loads by its name, references inside a
// template point at the copy's own objects, and a field the behaviour does not have is an error.
#include "TrafficTestSupport.h"
#include "platform/content/Resources.h"
#include "run/TrafficHeightCorrector.h"

namespace traffic_test {
namespace {

// Points the resource roots at the traffic fixtures after the base set-up, so that this folder is
// the one the templates are loaded from.
class Templates : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    tw::Resources::SetRoots({tw::test::SourceDir() + "/tests/fixtures/traffic"});
  }
  // The resources are reached through static calls and outlive a test, so they are cleared here,
  // ahead of the base tear-down.
  void TearDown() override {
    tw::Resources::Clear();
    TrafficTest::TearDown();
  }
};

TEST_F(Templates, AFirstBehaviourTemplateLoadsAndItsCopyUsesItsOwnLights) {
  tw::GameObject* original = tw::Resources::LoadTemplate("Traffic/Police-Car");
  // The list is checked before its first entry is read, because a load can fail without having
  // logged an error.
  ASSERT_NE(original, nullptr) << (errors.empty() ? "" : errors[0]);
  trafficCar* car = SpawnCopy(original, {kLanes[1], 0, 40});
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->TrafficVehicleDestroyDistance, 9);
  EXPECT_EQ(car->LaneChangeDelay, 1.5f);
  EXPECT_EQ(car->CustomDelimiterInterval, 11);
  EXPECT_EQ(car->PickedLaneX, 1);
  // Not a template field like the values above: the speed comes from the lane the copy is spawned
  // in.
  EXPECT_EQ(car->speed, 7);  // lane 1
  LightChange* lights = Lights(car);
  ASSERT_NE(lights, nullptr);
  // A reference still pointing into the template would have the template's object as its parent,
  // so this comparison tells the copy's own light from the original's.
  EXPECT_EQ(lights->LightLeft->transform().parent()->gameObject(), car->gameObject());
  EXPECT_EQ(lights->LightLeft->name(), "LeftLight");
  EXPECT_EQ(lights->OriginalScale, tw::Vec3(0.2f, 0.1f, 0.05f));
  EXPECT_FALSE(lights->LightRight->activeSelf());
  auto* height = car->gameObject()->GetComponent<TrafficHeightCorrector>();
  ASSERT_NE(height, nullptr);
  ASSERT_EQ(height->CustomY.size(), 2u);
  EXPECT_EQ(height->CustomY[0].World, "S2_City");
  EXPECT_FLOAT_EQ(height->CustomY[0].carOffsetY, 0.12f);
  EXPECT_EQ(height->CustomY[1].World, "");
  // The message is evaluated only when the check fails, so errors[0] is read only if the list has
  // an entry.
  EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(Templates, ASecondBehaviourTemplateFindsItsSensorOnTheCopy) {
  tw::GameObject* original = tw::Resources::LoadTemplate("Traffic/SchoolBus");
  ASSERT_NE(original, nullptr) << (errors.empty() ? "" : errors[0]);
  // SpawnCopy hands back the base type; the cast gives null if the template carried the first
  // behaviour instead.
  auto* bus = dynamic_cast<ChangeLanes*>(SpawnCopy(original, {kLanes[2], 0, 40}));
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->CustomDelimiterInterval, 15);  // "SchoolBus" and then "Bus"
  ASSERT_TRUE(bus->carAtFront);
  EXPECT_EQ(bus->carAtFront->transform().parent()->gameObject(), bus->gameObject());
  // Set by hand so the outcome does not depend on the random draw; this behaviour's step turns a 3
  // into a 4.
  bus->RandomizerForLaneChange = 3;
  Step();
  EXPECT_EQ(bus->RandomizerForLaneChange, 4);
  EXPECT_EQ(bus->CarLaneLights.get(), nullptr);  // no lights: skipped everywhere
  EXPECT_TRUE(errors.empty()) << errors[0];
}

// The failed load returns null and gives its reason through the string, which has to name the
// offending field so that an author can find it. The second behaviour's removal distance is fixed,
// so authoring one is rejected rather than silently ignored.
TEST_F(Templates, TheSecondBehaviourHasNoRemovalDistanceField) {
  std::string error;
  EXPECT_EQ(tw::Resources::TryLoadTemplate("Traffic/Unknown-Field", &error), nullptr);
  EXPECT_NE(error.find("TrafficVehicleDestroyDistance"), std::string::npos) << error;
}

}  // namespace
}  // namespace traffic_test
