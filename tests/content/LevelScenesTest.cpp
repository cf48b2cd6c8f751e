// The four themed levels as shipped: the lanes fit the level's lane bounds and start, the camera
// stands over the road, a run seeds traffic on the lanes, and the traffic
// vehicles are complete, blink their indicators and are named so the name-keyed rules
// (lane-change gaps, special sounds) find them. The road of every level of the build list lies
// under the start and recycles endlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ShippedLists.h"
#include "ShippedContentSupport.h"
#include "environment/LightChange.h"
#include "environment/Visibility.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tweens.h"
#include "run/ChangeLanes.h"
#include "run/GamePlayController.h"
#include "run/SO_LevelLayout.h"
#include "run/trafficCar.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

namespace content_test {
namespace {

// One row of expected values, written out as literals so that a loaded level is compared with
// fixed numbers. The rows are filled by position, so the order scene, left, right, startX has to
// stay as it is. LevelPlacementTest takes its bounds from SO_LevelLayout instead.
struct Level {
  const char* scene;
  float left, right, startX;  // the player car's lane bounds and start x on that level
};

// In each row startX lies between left and right. The city road runs around x -86 while the other
// three run near 0, so the tests derive the middle of the road from the lanes and do not assume x
// 0.
const Level kLevels[] = {
    {"S2_City", -89.683f, -82.957f, -86.447f},
    {"S2_Desert", -2.9f, 3.1f, 0.21f},
    {"S2_Japan", -3.0f, 3.25f, 0.21f},
    {"S2_Snow", -3.0f, 3.25f, 0.21f},
};

// GoogleTest finds this overload through the namespace of Level and prints the scene name for a
// failing parameter. Without it the struct would be shown as raw bytes, so it has to stay in the
// same namespace as Level.
void PrintTo(const Level& level, std::ostream* os) { *os << level.scene; }

// GoogleTest builds a new fixture object for each test and each level, so the world and the
// preferences start fresh. Static fields of the game classes do not, which is why SetUp and
// TearDown reset them by hand.
class LevelScenesTest : public ::testing::TestWithParam<Level> {
 protected:
  // StartShippedScene reports failure as text, and an empty string means the level was loaded. A
  // fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
  void SetUp() override {
    const std::string problem = StartShippedScene(world, prefs, GetParam().scene);
    ASSERT_TRUE(problem.empty()) << problem;
    // The flag is static and outlives the world, so a crash in an earlier test would otherwise
    // carry over into this run.
    CarController::hasCrashed = false;
  }
  void TearDown() override {
    StopShippedScene(world);
    AccelerationIndicator::isAccelerating = false;
  }
  // Returns null when either the GameController object or its component is missing, so callers
  // assert on the result before using it.
  GamePlayController* Run() {
    tw::GameObject* gc = world.Find("GameController");
    return gc ? gc->GetComponent<GamePlayController>() : nullptr;
  }

  // Declared before the world, so it is destroyed after it. The world is started with this store
  // and must not outlive it.
  tw::PrefStore prefs;  // in memory
  tw::World world;
};

// Steps no frame of its own: everything is checked as StartShippedScene leaves it.
TEST_P(LevelScenesTest, LanesCameraAndLightsFitTheLevel) {
  const Level& level = GetParam();
  GamePlayController* run = Run();
  ASSERT_NE(run, nullptr);
  // This is fatal because front() and back() are called on the list further down, and they are
  // undefined on an empty vector.
  ASSERT_GE(run->Lanes.size(), 4u);
  EXPECT_TRUE(std::is_sorted(run->Lanes.begin(), run->Lanes.end()));
  // The bounds and the spacing work together. On the city level the bounds are 6.726 apart, and
  // four lanes at the smallest spacing take 3 * 1.5 = 4.5, which fits.
  for (size_t i = 0; i < run->Lanes.size(); ++i) {
    EXPECT_GE(run->Lanes[i], level.left) << "lane " << i << " is reachable";
    EXPECT_LE(run->Lanes[i], level.right) << "lane " << i << " is reachable";
    if (i > 0) {
      EXPECT_GE(run->Lanes[i] - run->Lanes[i - 1], 1.5f) << "lanes wide enough for a car";
    }
  }
  // The start must lie strictly between the outermost lanes, but it need not be on a lane itself.
  EXPECT_GT(level.startX, run->Lanes.front());
  EXPECT_LT(level.startX, run->Lanes.back());
  ASSERT_TRUE(run->playerObj) << "the run replaces a placeholder car";
  EXPECT_NEAR(run->playerObj->transform().position().x, level.startX, 1e-3f);
  EXPECT_GE(run->trafficCars.size(), 8u);

  tw::GameObject* cam = world.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->GetComponent<tw::Camera>(), nullptr);
  auto* chase = cam->GetComponent<carCamera>();
  ASSERT_NE(chase, nullptr);
  ASSERT_EQ(chase->CameraModes.size(), 3u);
  // The midpoint of the outermost lanes, which relies on the list being sorted as checked above.
  const float centre = 0.5f * (run->Lanes.front() + run->Lanes.back());
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m + 1);
    // Solved for the offset, this asks for Offset.x to be about 0.75 * centre. With a centre of
    // -86.4 that is -64.8, give or take 0.1; on a road centred near 0 the offset is close to 0 as
    // well.
    EXPECT_NEAR(chase->CameraModes[m].Offset.x + 0.25f * centre, centre, 0.1f)
        << "modes 1 and 2 stand over the road";
    EXPECT_GT(chase->CameraModes[m].Offset.y, 1.0f) << "behind and above the car";
    // The road runs towards positive z, so a negative z limit puts the camera behind the car.
    EXPECT_LT(chase->CameraModes[m].OffsetLimit.z, -5.0f);
  }
  // Modes are counted from 1 in the messages and from 0 in the list, so mode 3 is index 2. The
  // values are compared exactly, so offset1 and offsetLimit1 have to equal that entry without any
  // rounding.
  EXPECT_EQ(chase->offset1, chase->CameraModes[2].Offset) << "every run starts in mode 3";
  EXPECT_EQ(chase->offsetLimit1, chase->CameraModes[2].OffsetLimit);

  EXPECT_NE(world.FindObjectOfType<tw::Light>(), nullptr);
  auto* settings = world.FindObjectOfType<tw::RenderSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->fog);
  // The end distance matters beyond the look of the level: LevelRoadTest uses it as the distance
  // ahead of the camera that the road has to cover.
  EXPECT_LT(settings->fogStartDistance, settings->fogEndDistance);
  EXPECT_NE(world.FindWithTag("ClickSound"), nullptr);
}

TEST_P(LevelScenesTest, TheRunSeedsTrafficOnTheLanes) {
  world.StepFrame();
  world.StepFrame();
  GamePlayController* run = Run();
  ASSERT_NE(run, nullptr);
  std::vector<tw::GameObject*> cars = world.FindAllWithTag("trafficCar");
  // Nine are placed; two that land on top of each other far ahead remove one another.
  ASSERT_GE(cars.size(), 3u) << "the cars placed at the start";
  for (tw::GameObject* car : cars) {
    SCOPED_TRACE(car->name());
    const float x = car->transform().position().x;
    // Compares with a tolerance of a thousandth of a unit, so a car halfway through a lane change
    // would fail. The check therefore belongs in the first frames of the run, and stepping further
    // before it could break it.
    const bool onLane = std::any_of(run->Lanes.begin(), run->Lanes.end(),
                                    [x](float lane) { return std::fabs(lane - x) < 1e-3f; });
    EXPECT_TRUE(onLane) << "x " << x;
    EXPECT_NEAR(car->transform().position().y, 0.0f, 1e-3f) << "wheels on the road";
  }
}

TEST(LevelSounds, EveryLevelShowsTheFloatingOvertakeText) {
  for (const std::string& scene : BuildListLevels()) {
    SCOPED_TRACE(scene);
    tw::PrefStore prefs;
    tw::World world;
    // Locals are destroyed in reverse order, so this guard stops the scene first, while the world
    // and its preferences still exist. It has to be declared after both.
    struct Stop {
      tw::World& w;
      ~Stop() { StopShippedScene(w); }  // also when an assertion leaves the loop early
    } stop{world};
    const std::string problem = StartShippedScene(world, prefs, scene);
    // A failed assertion leaves the whole test, so the levels after the failing one are not
    // checked. The trace above names the level that stopped it.
    ASSERT_TRUE(problem.empty()) << problem;
    SoundController* sound = world.FindObjectOfType<SoundController>();
    ASSERT_NE(sound, nullptr);
    tw::GameObject* text = sound->overtakesGameObject.get();
    ASSERT_NE(text, nullptr) << "overtakes would show no bonus text";
    EXPECT_NE(text->GetComponentInChildren<tw::TextMesh>(true), nullptr);
    // The text rises on its body; gravity would pull it down instead.
    tw::Rigidbody* body = text->GetComponentInChildren<tw::Rigidbody>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
  }
}

// The skid rule only unmutes the skid source and sets its volume: the loop must already run.
TEST(LevelSounds, EveryLevelRunsTheSkidLoopMutedFromTheStart) {
  for (const std::string& scene : BuildListLevels()) {
    SCOPED_TRACE(scene);
    tw::PrefStore prefs;
    tw::World world;
    struct Stop {
      tw::World& w;
      ~Stop() { StopShippedScene(w); }
    } stop{world};
    const std::string problem = StartShippedScene(world, prefs, scene);
    ASSERT_TRUE(problem.empty()) << problem;
    // The source is examined after one frame, so that the level has begun running before
    // isPlaying() is read.
    world.StepFrame();
    SoundController* sound = world.FindObjectOfType<SoundController>();
    ASSERT_NE(sound, nullptr);
    tw::AudioSource* skid = sound->brakesAudioControl.get();
    ASSERT_NE(skid, nullptr);
    ASSERT_TRUE(sound->SkidMarkSound);
    // Compares the identity of the clip: the source must hold the very sound that the controller
    // names.
    EXPECT_EQ(skid->clip.get(), sound->SkidMarkSound.get());
    EXPECT_TRUE(skid->loop);
    EXPECT_TRUE(skid->isPlaying()) << "nothing starts the skid loop later";
    EXPECT_TRUE(skid->mute) << "silent until the car skids";
    // Stands in for a skid. Playback is checked again afterwards because the call has to make the
    // running loop audible without stopping it; the resulting volume is not checked.
    sound->PlaySkidMarkSound(2.5f);
    EXPECT_TRUE(skid->isPlaying());
    EXPECT_FALSE(skid->mute);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names. The four scene names
// already meet that, so they are used as they are.
INSTANTIATE_TEST_SUITE_P(Levels, LevelScenesTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene); });

// The road of every level of the build list.
class LevelRoadTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::string problem = StartShippedScene(world, prefs, GetParam());
    ASSERT_TRUE(problem.empty()) << problem;
    CarController::hasCrashed = false;
  }
  void TearDown() override { StopShippedScene(world); }

  tw::PrefStore prefs;  // in memory
  tw::World world;
};

TEST_P(LevelRoadTest, TheRoadRunsUnbrokenFromBehindTheStart) {
  tw::GameObject* gc = world.Find("GameController");
  GamePlayController* run = gc ? gc->GetComponent<GamePlayController>() : nullptr;
  ASSERT_NE(run, nullptr);
  ASSERT_FALSE(run->Lanes.empty());
  const float centre = 0.5f * (run->Lanes.front() + run->Lanes.back());
  tw::GameObject* road = world.Find("Road");
  ASSERT_NE(road, nullptr);
  const int count = road->transform().childCount();
  // Also guards the calls below that read the first and last entry of the sorted positions.
  ASSERT_GE(count, 5);
  std::vector<float> starts;
  for (int i = 0; i < count; ++i) {
    const tw::Vec3 p = road->transform().GetChild(i)->position();
    EXPECT_NEAR(p.x, centre, 1e-3f) << "tile " << i << " centred on the lanes";
    // A tile's z is its near edge: a tile at -100 covers -100 to 0. The recycling test below
    // relies on the same convention when it adds 100 to the last start.
    starts.push_back(p.z);
  }
  // The order of the children need not follow their position along the road, so the starts are
  // sorted before neighbours are compared. Two tiles in one place then show up as a step of 0, and
  // a missing tile as a step of 200.
  std::sort(starts.begin(), starts.end());
  EXPECT_LT(starts.front(), -50.0f) << "road behind the camera";
  for (size_t i = 1; i < starts.size(); ++i)
    EXPECT_NEAR(starts[i] - starts[i - 1], 100.0f, 1e-3f) << "no gap between tiles " << i;

  // The row recycles every tile of it, following the camera (the car is replaced at the start).
  auto* row = road->GetComponent<Visibility>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->target.get(), world.FindWithTag("MainCamera"));
  EXPECT_FLOAT_EQ(row->TerrainSize, 100.0f);
  EXPECT_FLOAT_EQ(row->TerrainTiles, static_cast<float>(count));
  // Together with the loop below, this proves that the list holds each tile exactly once: it has
  // as many entries as there are children, and every child is found in it, which leaves no room
  // for a duplicate or a stranger.
  ASSERT_EQ(row->LevelF.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    EXPECT_TRUE(std::count(row->LevelF.begin(), row->LevelF.end(),
                           tw::Ref<tw::GameObject>(road->transform().GetChild(i)->gameObject())))
        << "tile " << i << " recycled";
}

// Drives the camera down the road 5 units per pass: the road always reaches from under the
// camera to beyond the fog, with no gap and no tile doubled up.
TEST_P(LevelRoadTest, TheRoadRecyclesEndlesslyAheadOfTheCamera) {
  tw::GameObject* road = world.Find("Road");
  ASSERT_NE(road, nullptr);
  auto* row = road->GetComponent<Visibility>();
  ASSERT_NE(row, nullptr);
  tw::GameObject* cam = world.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  auto* settings = world.FindObjectOfType<tw::RenderSettings>();
  ASSERT_NE(settings, nullptr);
  int moved = 0;
  // Covers 5000 units, or 50 tile lengths, at 20 steps per tile. The values are whole numbers that
  // a float holds exactly, so the loop reaches 5000 without drift.
  for (float z = 0; z <= 5000; z += 5) {
    const tw::Vec3 p = cam->transform().position();
    // Only z changes. No frame is stepped in this loop, so the chase camera's own update does not
    // move it away from the position set here.
    cam->transform().SetPosition({p.x, p.y, z});
    std::vector<float> starts;
    // The recycling step is called directly, and the tiles are measured only after both calls. A
    // gap that exists between the two calls is therefore not seen.
    for (int pass = 0; pass < 2; ++pass) row->LoadLevelComponent2();
    for (const auto& tile : row->LevelF) starts.push_back(tile->transform().position().z);
    std::sort(starts.begin(), starts.end());
    ASSERT_LE(starts.front(), z) << "road under the camera at z " << z;
    // The far end of the last tile must reach the point where the fog ends. With a fog end of 300
    // and the camera at 250, the last tile has to start at 450 or further.
    ASSERT_GE(starts.back() + 100.0f, z + settings->fogEndDistance) << "road into the fog at " << z;
    for (size_t i = 1; i < starts.size(); ++i)
      ASSERT_NEAR(starts[i] - starts[i - 1], 100.0f, 1e-2f) << "at z " << z;
    // The flag is cleared after counting so that the next step counts only a move made since.
    // Several tiles moved in one step count once.
    if (row->TerrainMoved) ++moved, row->TerrainMoved = false;
  }
  // The camera passes 50 tile lengths, and the lower figure leaves room for tiles that already lie
  // ahead at the start and need no move at first.
  EXPECT_GT(moved, 40) << "tiles were moved ahead";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelRoadTest, ::testing::ValuesIn(BuildListLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

// Every level of the build list with a run controller has its row in the placement table, and
// its traffic lanes lie within the row's lane bounds, its start between them.
class LevelPlacementTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The scene is loaded in the test body, not in a SetUp. TearDown also runs after a skip or a
  // failed assertion, so the scene is stopped in those cases too.
  void TearDown() override { StopShippedScene(world); }
  tw::PrefStore prefs;  // in memory
  tw::World world;
};

TEST_P(LevelPlacementTest, TheLevelHasItsRowAndItsLanesLieWithinIt) {
  const std::string problem = StartShippedScene(world, prefs, GetParam());
  ASSERT_TRUE(problem.empty()) << problem;
  tw::GameObject* gc = world.Find("GameController");
  GamePlayController* run = gc ? gc->GetComponent<GamePlayController>() : nullptr;
  // The build list may include levels without a run controller. They have no lanes to compare, so
  // the test ends here as skipped, not failed.
  if (!run) GTEST_SKIP() << "a recycled road without a run controller";
  world.StepFrame();  // the run places the car when it starts
  SO_LevelLayout* layout = SO_LevelLayout::Instance();
  ASSERT_NE(layout, nullptr);
  const ClassLevelPlacement* row = layout->Find(GetParam());
  ASSERT_NE(row, nullptr) << GetParam() << " has no row in SO_LevelLayout";
  // These three values are static in CarController and outlive a world. A level that did not set
  // them would be compared with whatever an earlier test had left, and the mismatch would show
  // here.
  EXPECT_EQ(CarController::xLimitLeft, row->xLimitLeft);
  EXPECT_EQ(CarController::xLimitRight, row->xLimitRight);
  EXPECT_EQ(CarController::xStart, row->xStart);
  ASSERT_FALSE(run->Lanes.empty());
  for (float lane : run->Lanes) {
    // Allows a lane to lie up to one unit outside the bounds: with a left bound of -3, a lane at
    // -4 still passes. LevelScenesTest holds the four themed levels to their bounds without this
    // slack.
    EXPECT_GE(lane, row->xLimitLeft - 1.0f) << "lane " << lane;
    EXPECT_LE(lane, row->xLimitRight + 1.0f) << "lane " << lane;
  }
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPlacementTest, ::testing::ValuesIn(BuildListLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

// The traffic vehicles of the levels' run controllers, checked as templates.
class TrafficTemplatesTest : public ::testing::Test {
 protected:
  // Only the city level is loaded, so its list of vehicles is the one that every test of this
  // fixture examines.
  void SetUp() override {
    const std::string problem = StartShippedScene(world, prefs, "S2_City");
    ASSERT_TRUE(problem.empty()) << problem;
    tw::GameObject* gc = world.Find("GameController");
    ASSERT_NE(gc, nullptr);
    run = gc->GetComponent<GamePlayController>();
    ASSERT_NE(run, nullptr);
  }
  void TearDown() override {
    StopShippedScene(world);
  }

  tw::PrefStore prefs;
  tw::World world;
  // Points into the world and is valid only until the scene is stopped.
  GamePlayController* run = nullptr;
};

TEST_F(TrafficTemplatesTest, EveryVehicleIsCompleteAndTheFleetVaries) {
  ASSERT_GE(run->trafficCars.size(), 8u);
  std::set<std::string> names;
  // Rounded to whole centimetres so that tiny differences do not pass as a new shape: widths of
  // 1.2 and 1.204 both become 120.
  std::set<std::pair<int, int>> footprints;  // width and length in centimetres
  for (const auto& ref : run->trafficCars) {
    const tw::GameObject* t = ref.get();
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->name());
    // insert() reports false in second when the name is already in the set, which is how a
    // repeated vehicle is caught.
    EXPECT_TRUE(names.insert(t->name()).second) << "each vehicle once";
    EXPECT_EQ(t->tag(), "trafficCar");
    auto* box = t->GetComponent<tw::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->size.x, 0.8f);
    EXPECT_LT(box->size.x, 1.6f) << "fits a lane";
    EXPECT_GT(box->size.y, 0.5f);
    EXPECT_GT(box->size.z, 1.5f);
    // Half the height below the centre is the underside of the box. A centre at 0.6 with a height
    // of 1.0 gives 0.1, and anything from 0.05 to 0.15 is accepted.
    EXPECT_NEAR(box->center.y - 0.5f * box->size.y, 0.1f, 0.05f) << "collider sits on its wheels";
    footprints.insert({static_cast<int>(std::lround(box->size.x * 100)),
                       static_cast<int>(std::lround(box->size.z * 100))});
    auto* body = t->GetComponent<tw::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    // Either setting keeps collisions from pushing the vehicle off its lane, so one of the two is
    // enough.
    EXPECT_TRUE(body->isKinematic || body->constraints == tw::RigidbodyConstraints::FreezeAll);
    // trafficCar or its sibling ChangeLanes (which derives from it).
    EXPECT_NE(t->GetComponent<trafficCar>(), nullptr) << "a traffic behaviour";
    for (const char* part : {"Indicator_FL", "Indicator_FR", "Indicator_BL",
                             "Indicator_BR", "BrakeLights"}) {
      tw::GameObject* o = Child(t, part);
      ASSERT_NE(o, nullptr) << part;
      // Searching backwards from position 0 tests whether the name starts with the word.
      // BrakeLights does not, so for that part it is enough to exist.
      if (std::string(part).rfind("Indicator", 0) == 0) {
        EXPECT_NE(o->GetComponent<tw::MeshRenderer>(), nullptr) << part;
        // Left lamps on the left, front lamps ahead of the rear ones.
        const tw::Vec3 p = o->transform().position();
        // A capital L occurs only in the names ending in _FL and _BL, so those two lamps must have
        // a negative x and the two right ones must not. This compares world positions with 0 and
        // so relies on the template's centre line lying at x 0.
        const bool left = std::string(part).find("L") != std::string::npos &&
                          std::string(part).find("FR") == std::string::npos;
        EXPECT_EQ(p.x < 0, left) << part;
      }
    }
    EXPECT_GT(Child(t, "Indicator_FL")->transform().position().z,
              Child(t, "Indicator_BL")->transform().position().z);
    // Half the collider's length behind z 0: a box 4 long needs its lamp at about -2. The
    // collider's own centre is not added, so a box shifted along z would need a different sum
    // here.
    EXPECT_NEAR(Child(t, "Indicator_BL")->transform().position().z,
                -0.5f * box->size.z, 0.1f) << "rear lamps at the back";
    // The indicator switches drive the front lamps; the rear ones follow them.
    auto* lights = t->GetComponent<LightChange>();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->LightLeft.get(), Child(t, "Indicator_FL"));
    EXPECT_EQ(lights->LightRight.get(), Child(t, "Indicator_FR"));
    EXPECT_EQ(lights->LightLeftRear.get(), Child(t, "Indicator_BL"));
    EXPECT_EQ(lights->LightRightRear.get(), Child(t, "Indicator_BR"));
    EXPECT_TRUE(lights->Red_Activator && lights->Green_Activator) << "an amber pulse";
  }
  EXPECT_GE(footprints.size(), 8u) << "distinct shapes and sizes";
  // The vehicle-specific overtake sounds look for these exact names.
  EXPECT_TRUE(names.count("IceCreamtruck"));
  EXPECT_TRUE(names.count("Police-Car"));
}

TEST_F(TrafficTemplatesTest, NamesGiveTheSecondBehaviourItsLaneChangeGaps) {
  world.StepFrame();
  // The free gap each vehicle needs, from the fragments of its name.
  const std::map<std::string, float> gaps = {
      {"SmallCar", 12},    {"SchoolBus", 15}, {"Police-Car", 11},   {"Pickup", 11.5f},
      {"IceCreamtruck", 12}, {"DeliveryVan", 12}, {"DeliverySemi", 12.5f}, {"CityBus", 15},
      {"Ambulance", 12}};
  std::set<std::string> seen;
  for (const auto& ref : run->trafficCars) {
    const tw::GameObject* t = ref.get();
    ASSERT_NE(t, nullptr);
    // Vehicles that have only the plain traffic behaviour have no gap of this kind and are passed
    // over. The count after the loop makes sure that enough vehicles were really checked.
    if (!t->GetComponent<ChangeLanes>()) continue;
    SCOPED_TRACE(t->name());
    auto it = gaps.find(t->name());
    ASSERT_NE(it, gaps.end()) << "a second-behaviour vehicle without a gap rule";
    seen.insert(t->name());
    // The gap is read from a copy because that is what drives in a run, and its name carries the
    // added "(Clone)", so the rule has to match part of a name. All copies stand at the same
    // point, which works because no frame is stepped inside the loop. For the same reason the gap
    // must already be set when Instantiate returns.
    tw::GameObject* copy = world.Instantiate(*t, tw::Vec3{run->Lanes[0], 0, 300},
                                                tw::QuatFromEuler({0, 0, 0}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), t->name() + "(Clone)");
    auto* behaviour = copy->GetComponent<ChangeLanes>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_FLOAT_EQ(behaviour->CustomDelimiterInterval, it->second);
  }
  EXPECT_GE(seen.size(), 6u);
}

// A traffic car placed in a level starts with its indicators dark, blinks the side it is told
// to (front and rear lamp together) and shows both in the hazard state.
TEST_F(TrafficTemplatesTest, IndicatorsStayDarkUntilSwitchedOn) {
  world.StepFrame();
  const tw::GameObject* t = run->trafficCars.front().get();
  ASSERT_NE(t, nullptr);
  // Works on a copy and not on the template, so the switches set below do not alter the vehicle
  // that the run itself copies from.
  tw::GameObject* car = world.Instantiate(*t, tw::Vec3{run->Lanes[1], 0, 400},
                                          tw::QuatFromEuler({0, 0, 0}));
  ASSERT_NE(car, nullptr);
  auto* lights = car->GetComponent<LightChange>();
  ASSERT_NE(lights, nullptr);
  EXPECT_FALSE(lights->InMenuScene());
  tw::GameObject* fl = Child(car, "Indicator_FL");
  tw::GameObject* bl = Child(car, "Indicator_BL");
  tw::GameObject* fr = Child(car, "Indicator_FR");
  ASSERT_TRUE(fl && bl && fr);
  world.StepFrame();
  // activeInHierarchy() is false when the lamp or any parent is switched off, so it tells whether
  // the lamp can be seen at all.
  EXPECT_FALSE(fl->activeInHierarchy());
  EXPECT_FALSE(bl->activeInHierarchy());
  EXPECT_FALSE(fr->activeInHierarchy());

  // Two flags are needed: this one turns the indicators on and LeftLane picks the side. The lamps
  // blink, so they are checked one frame later, as a check after many frames could meet a dark
  // phase.
  lights->LightActivator = true;
  lights->LeftLane = true;
  world.StepFrame();
  EXPECT_TRUE(fl->activeInHierarchy());
  EXPECT_TRUE(bl->activeInHierarchy()) << "the rear lamp blinks with the front one";
  EXPECT_FALSE(fr->activeInHierarchy());

  // LeftLane is still set from the step before, so both sides are now on, which is the hazard
  // state.
  lights->RightLane = true;
  world.StepFrame();
  EXPECT_TRUE(fl->activeInHierarchy());
  EXPECT_TRUE(fr->activeInHierarchy());

  // The switch and both sides are cleared together, and the lamps must be dark again after a
  // single frame.
  lights->LightActivator = false;
  lights->LeftLane = lights->RightLane = false;
  world.StepFrame();
  EXPECT_FALSE(fl->activeInHierarchy());
  EXPECT_FALSE(fr->activeInHierarchy());
}

}  // namespace
}  // namespace content_test
