// The start of a run (the selected car replaces the placeholder and is placed for the level),
// the HUD's pedals and level-failed panel, the headless-run hooks and a repeatable drive.
#include <algorithm>
#include <sstream>

#include "VehicleTestSupport.h"
#include "platform/app/GameHooks.h"
#include "platform/core/Log.h"
#include "shared/GamePlayControllerState.h"
#include "shared/UiGamePlayState.h"
#include "support/Trace.h"
#include "vehicle/carCamera.h"

namespace vehicle_test {
namespace {

using tw::Vec3;

// Tests that call Level() can plant values between it and the first Step(). Enabling the
// controller only clears the ended flag and publishes the lanes; the car swap, placement and
// totals reset wait for that step.
class RunStartTest : public VehicleTest {
 protected:
  // A level scene: a placeholder car and the run controller that replaces it.
  GamePlayController* Level(const std::string& scene) {
    // The scene builder installed by SetUp() creates nothing, so the load contributes just the
    // scene name, and the camera, placeholder and controller have to be made here.
    EXPECT_TRUE(world.LoadSceneNow(scene));
    camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    // Default setup: the Comet template. The selection is read during the first step, not on
    // enabling, so a test may still change the catalogue after Level() returns.
    Catalogue({});
    placeholder = world.CreateObject("PlayerCar");
    // Assembled switched off, as content is: the fields are in place before it is enabled.
    tw::GameObject* controller = world.CreateObject("GameController");
    controller->SetActive(false);
    auto* run = controller->AddComponent<GamePlayController>();
    run->playerObj = placeholder;
    // Copied to the shared LanesForLaneChange when the controller is enabled, so a value set after
    // SetActive(true) would come too late.
    run->Lanes = {-2, 0, 2};
    controller->SetActive(true);
    return run;
  }
  tw::GameObject* placeholder = nullptr;
};

// Expected placement for one scene name; start is both the shared xStart and the x of the spawned
// car. The values are compared exactly, without a tolerance.
struct PlacementCase {
  const char* scene;
  float left, right, start;
};

class PlacementTest : public RunStartTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, LevelSetsTheLaneBoundsAndTheStart) {
  const PlacementCase c = GetParam();
  GamePlayController* run = Level(c.scene);
  // A Ref reads null once its object is destroyed; a raw pointer would dangle and could not show
  // that the placeholder has gone.
  tw::Ref<tw::GameObject> old = placeholder;
  // ResetShared() already leaves yStart at 0.5, so without this different value the check below
  // would pass even if the step never wrote it.
  CarController::yStart = 7;
  Step();
  EXPECT_EQ(old.get(), nullptr);  // the placeholder is gone by the end of the frame
  tw::GameObject* car = run->playerObj.get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "Comet(Clone)");
  EXPECT_EQ(CarController::xLimitLeft, c.left);
  EXPECT_EQ(CarController::xLimitRight, c.right);
  EXPECT_EQ(CarController::xStart, c.start);
  EXPECT_EQ(CarController::yStart, 0.5f);  // the template's own height
  EXPECT_EQ(car->transform().position().x, c.start);
  EXPECT_EQ(run->trafficCarDistance, 120);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlacementTest,
                         ::testing::Values(PlacementCase{"S2_Highway", 268.328f, 274.563f, 271.5f},
                                           PlacementCase{"S2_Highway 1", 268.328f, 274.563f,
                                                         271.5f},
                                           PlacementCase{"S2_City", -89.683f, -82.957f, -86.447f},
                                           PlacementCase{"S2_City 1", -89.683f, -82.957f, -86.447f},
                                           PlacementCase{"S2_Desert", -2.9f, 3.1f, 0.21f},
                                           PlacementCase{"S2_Japan 1", -3, 3.25f, 0.21f},
                                           PlacementCase{"S2_Snow", -3, 3.25f, 0.21f}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "S2_Highway 1" becomes "S2_Highway_1". Two scenes that
                           // differ only in a space against an underscore would collide.
                           std::string n = info.param.scene;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(RunStartTest, AnotherSceneKeepsThePreviousValues) {
  // Near misses on purpose: an unknown place, another number, a missing space and lower case. They
  // show that the scene name must match in full.
  for (const char* scene : {"S2_Moon", "S2_Highway 2", "S2_Highway1", "s2_city"}) {
    Level(scene);
    // Planted after Level() and before the step that does the placing. The values differ from the
    // fixture's ±5 limits and from each row of the placement table, so any write would show.
    CarController::xLimitLeft = -1.5f;
    CarController::xLimitRight = 1.5f;
    CarController::xStart = 0.25f;
    CarController::yStart = 0.75f;
    Step();
    EXPECT_EQ(CarController::xLimitLeft, -1.5f) << scene;
    EXPECT_EQ(CarController::xLimitRight, 1.5f);
    EXPECT_EQ(CarController::xStart, 0.25f);
    EXPECT_EQ(CarController::yStart, 0.75f);
  }
}

TEST_F(RunStartTest, StartResetsTheRunTotalsAndPointsTheCamera) {
  // Every total starts dirty, so a reset that skips a field fails here. The offset goes back to 2,
  // not to 0.
  shared::GamePlayController.isGameEnded = true;
  shared::GamePlayController.finalScore = 55;
  shared::GamePlayController.totalHighSpeed = 3;
  shared::GamePlayController.totalOvertakes = 4;
  shared::GamePlayController.distTraveled = 1.5;
  shared::GamePlayController.totalCash = 900;
  shared::GamePlayController.checkpointOffset = 6;
  GamePlayController* run = Level("S2_Desert");
  EXPECT_FALSE(shared::GamePlayController.isGameEnded);  // on enabling
  EXPECT_EQ(shared::GamePlayController.LanesForLaneChange, (std::vector<float>{-2, 0, 2}));
  // Added before the step because the run links up with the camera script during it: the script
  // gets the new car as its target and the run keeps a pointer to the script.
  auto* cam = camera->AddComponent<carCamera>();
  Step();
  EXPECT_EQ(shared::GamePlayController.finalScore, 0);
  EXPECT_EQ(shared::GamePlayController.totalHighSpeed, 0);
  EXPECT_EQ(shared::GamePlayController.totalOvertakes, 0);
  EXPECT_EQ(shared::GamePlayController.distTraveled, 0);
  EXPECT_EQ(shared::GamePlayController.totalCash, 0);
  EXPECT_EQ(shared::GamePlayController.checkpointOffset, 2);
  EXPECT_EQ(cam->targetTrans.get(), run->playerObj.get());
  EXPECT_EQ(run->camScript.get(), cam);
}

TEST_F(RunStartTest, AnEmptyCatalogueIsReportedAndLeavesNoCar) {
  GamePlayController* run = Level("S2_Snow");
  // Has to follow Level(), which fills the catalogue itself.
  cars.ClsCars.clear();
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  Step();
  // The sink captures a local vector by reference, so it is detached before the first ASSERT,
  // which may return early and leave the sink pointing at a dead object.
  tw::Log::SetSink({});
  EXPECT_EQ(run->playerObj.get(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<CarController>(), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("selected car"), std::string::npos) << errors[0];
}

// ---- the HUD's part
TEST_F(RunStartTest, BrakePedalRegistersOnlyAboveTwoPointZeroOne) {
  UiGamePlay* hud = Hud();
  // The comparison is strict: 2.01 itself does not register. Each pass ends with a release, so the
  // next one starts with the brake off.
  for (auto [speed, want] : {std::pair{2.0f, false}, {2.01f, false}, {2.02f, true}, {9.0f, true}}) {
    CarController::actualSpeed = speed;
    hud->UiBrakes(true);
    EXPECT_EQ(shared::UiGamePlay.IsBrakesOn, want) << speed;
    hud->UiBrakes(false);
    EXPECT_FALSE(shared::UiGamePlay.IsBrakesOn);
  }
}

TEST_F(RunStartTest, AcceleratorPedalPressesAndReleaseCostsSpeed) {
  UiGamePlay* hud = Hud();
  auto* indicator = world.CreateObject("Indicator")->AddComponent<AccelerationIndicator>();
  AccelerationIndicator::Static = indicator;
  hud->UiAccelerate(true);
  EXPECT_TRUE(indicator->isAccelerationPressed);
  // Pressing only marks the indicator; the class-wide isAccelerating follows on the next frame,
  // whereas a release clears both at once.
  world.StepFrame();
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
  // Releasing takes a quarter of the frame time off the factor: with 0.02 s, 1 − 0.005 = 0.995.
  CarController::isDoubleSpeed = 1;
  hud->UiAccelerate(false);
  EXPECT_FALSE(indicator->isAccelerationPressed);
  EXPECT_FALSE(AccelerationIndicator::isAccelerating);  // at once, not at the next frame
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, 1 - 0.25f * world.time().deltaTime);
}

// ---- headless-run hooks
TEST_F(RunStartTest, SimEventsCheckTheirWordsAndDriveTheHudAndSettings) {
  for (const char* name : {"accel", "brake", "controls"})
    ASSERT_NE(tw::GameHooks::FindSimInput(name), nullptr) << name;
  const auto* accel = tw::GameHooks::FindSimInput("accel");
  const auto* brake = tw::GameHooks::FindSimInput("brake");
  const auto* controls = tw::GameHooks::FindSimInput("controls");
  // validate() returns an empty string for accepted words and a message otherwise. The pedals take
  // exactly one word, on or off; controls takes a whole number, with 2 accepted and 3 refused.
  EXPECT_EQ(accel->validate({"on"}), "");
  EXPECT_EQ(brake->validate({"off"}), "");
  EXPECT_NE(accel->validate({}), "");
  EXPECT_NE(accel->validate({"yes"}), "");
  EXPECT_NE(brake->validate({"on", "off"}), "");
  EXPECT_EQ(controls->validate({"2"}), "");
  EXPECT_NE(controls->validate({"3"}), "");
  EXPECT_NE(controls->validate({"-1"}), "");
  EXPECT_NE(controls->validate({"1.0"}), "");

  // The pedal events act through the scene's UiGamePlay and report an error without one.
  Hud();
  auto* indicator = world.CreateObject("Indicator")->AddComponent<AccelerationIndicator>();
  AccelerationIndicator::Static = indicator;
  CarController* car = SpawnStarted();
  accel->apply(world, {"on"});
  EXPECT_TRUE(indicator->isAccelerationPressed);
  // The brake pedal ignores speeds up to 2.01, so the speed is raised before the event.
  CarController::actualSpeed = 5;
  brake->apply(world, {"on"});
  EXPECT_TRUE(shared::UiGamePlay.IsBrakesOn);
  // The event must reach both the saved setting and the car already driving, where 1 means
  // Buttons.
  controls->apply(world, {"1"});
  EXPECT_EQ(settings.ControlType, 1);
  EXPECT_EQ(car->ControlType, ControlTypes::Buttons);
}

TEST_F(RunStartTest, PedalEventWithoutAHudIsReported) {
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  tw::GameHooks::FindSimInput("brake")->apply(world, {"on"});
  tw::Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "brake on: the scene has no UiGamePlay");
  EXPECT_FALSE(shared::UiGamePlay.IsBrakesOn);
}

TEST_F(RunStartTest, TraceAndSummaryDescribeTheCar) {
  const std::vector<std::string> names = tw::test::TraceColumnNames();
  // Checks presence only, so further columns may be added without touching this list.
  for (const char* column : {"actualSpeed", "isDoubleSpeed", "RPM", "currentGear", "x", "z",
                             "moveHorizontal", "rotationFromAcc", "isAccelerating", "IsBrakesOn",
                             "hasCrashed"})
    EXPECT_NE(std::find(names.begin(), names.end(), column), names.end()) << column;
  auto row = tw::test::TraceValues(world);  // no car yet: its own values stay empty
  EXPECT_EQ(row["x"], "");

  SpawnStarted({.curSpeed = 46, .curHandling = 30, .curBraking = 20});
  row = tw::test::TraceValues(world);
  // Speed is 4 × the factor: 4 × 0.5 = 2.
  EXPECT_EQ(row["actualSpeed"], "2");
  EXPECT_EQ(row["isDoubleSpeed"], "0.5");
  EXPECT_EQ(row["currentGear"], "1");
  EXPECT_EQ(row["x"], "0");
  EXPECT_EQ(row["isAccelerating"], "0");
  EXPECT_EQ(row["hasCrashed"], "0");
  // Nine significant digits: the text reads back as the same float.
  EXPECT_EQ(std::stof(row["z"]), world.FindObjectOfType<CarController>()->transform().position().z);

  tw::SummaryFields fields;
  // Each registered hook appends to the same list, and the lookup below returns the first entry
  // with a matching key.
  for (auto& fn : tw::GameHooks::summaries()) fn(world, fields);
  auto field = [&](const std::string& key) {
    for (auto& [k, v] : fields)
      if (k == key) return v;
    return std::string("(missing)");
  };
  // Values are stored as ready-to-print text, so a string carries its own quotes.
  EXPECT_EQ(field("carName"), "\"Comet\"");
  EXPECT_EQ(field("accelerationFactor"), "46");
  EXPECT_EQ(field("handlingFactor"), "30");
  EXPECT_EQ(field("brakesFactor"), "20");
  // 134.4 has no exact float; nine digits show the nearest one.
  EXPECT_EQ(field("maxSpeed"), "134.399994");
  EXPECT_EQ(field("maxGear"), "4");
  EXPECT_EQ(field("y"), "0.5");
}

// The same inputs give the same drive, step for step.
std::string Drive(VehicleTest& t, tw::World& world, tw::Input* input) {
  // Accelerates for frames 0–249, coasts to 299, brakes for 300–329 and coasts to the end, while
  // steering alternates every 50 frames between 1 and −0.6. Inputs are set before StepFrame() so
  // that the same frame uses them.
  std::ostringstream trace;
  for (int i = 0; i < 400; ++i) {
    AccelerationIndicator::isAccelerating = i < 250;
    shared::UiGamePlay.IsBrakesOn = i >= 300 && i < 330;
    input->SetVirtualAxis("Horizontal", &t, i % 100 < 50 ? 1.0f : -0.6f);
    world.StepFrame();
    for (const auto& [column, value] : tw::test::TraceValues(world)) trace << value << ',';
    trace << '\n';
  }
  return trace.str();
}

TEST_F(RunStartTest, DriveIsRepeatable) {
  // Selects button steering, the scheme that reads the virtual axis Drive() sets.
  settings.ControlType = 1;
  std::string first, second;
  for (std::string* out : {&first, &second}) {
    // Speed, pedals and limits are class-wide and outlive the car, so without this the second
    // drive would start from the first one's final state.
    ResetShared();
    // Not SpawnStarted(): the car's first step then falls inside the recorded trace.
    CarController* car = Spawn({.curSpeed = 70});
    *out = Drive(*this, world, input);
    // Removes the car at once so that the second pass finds only its own.
    world.DestroyImmediate(car->gameObject());
  }
  EXPECT_EQ(first, second);
  // The drive did something: the rows change along it.
  std::istringstream rows(first);
  std::string row1, row;
  std::getline(rows, row1);
  // Guards against two equal but empty or frozen traces. The count starts at 1 for the row already
  // read, and no later row may equal the first.
  int same = 0, count = 1;
  while (std::getline(rows, row)) {
    same += row == row1;
    ++count;
  }
  EXPECT_EQ(count, 400);
  EXPECT_EQ(same, 0);
}

}  // namespace
}  // namespace vehicle_test
