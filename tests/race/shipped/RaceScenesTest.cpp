// Every race scene of the build list as shipped: at least five opponents in distinct catalogue
// cars, paints and drivers, authored inactive, with their sensors and lamps; the four lane points
// on the level's lanes; the finish-line trigger with its gantry; the camera stop; the race texts
// and the result panels with their buttons under the run HUD. Then each is driven to the finish
// headless: the win is paid, the result shown, the game frozen, and the replay button, clicked
// where it is drawn while frozen, starts the race again.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/ShippedContentSupport.h"
#include "content/ShippedLists.h"
#include "environment/LightChange.h"
#include "garage/UiButtonHandler.h"
#include "hud/UiGamePlay.h"
#include "platform/app/GameHooks.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "race/AICar.h"
#include "race/AICarLights.h"
#include "race/FinishRace.h"
#include "race/FrontCheck.h"
#include "race/LeftSIdeCheck.h"
#include "race/LevelHandler.h"
#include "race/RightSIdeCheck.h"
#include "race/StopCarCamera.h"
#include "run/GamePlayController.h"
#include "shared/ClassWideState.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/CarController.h"

namespace race_shipped_test {
namespace {

// The parameterised tests here run once per race scene, and the list of those scenes comes from
// searching the content text, not from loading anything. The fixture's Load starts the scene named
// by the parameter in a fresh world with in-memory preferences, and the tests then look up live
// objects with Only and check their authored values. The last fixture test also plays: it feeds
// simulated inputs, steps frames until the race has a result, and clicks through the real layout.
// Class-wide state outlives a world, so it is reset both before a load and after a test. A content
// file that cannot be opened reads as empty text and so counts as holding no race.
std::string ContentText(const std::string& relative) {
  std::ifstream file(tw::test::SourceDir() + "/content/" + relative + ".json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The levels of the build list that hold a race controller, in their file or a template placed
// in it.
std::vector<std::string> RaceScenes() {
  std::vector<std::string> out;
  // Group 1 captures the template's name, which is also its path below Resources without the
  // extension.
  const std::regex placed("\"template\"\\s*:\\s*\"([^\"]+)\"");
  for (const std::string& scene : content_test::BuildListLevels()) {
    const std::string text = ContentText("Scenes/" + scene);
    // The quotes are part of the search, so only the whole JSON string matches and a longer name
    // that merely starts the same does not.
    bool race = text.find("\"FinishRace\"") != std::string::npos;
    // The search stops at the first template that holds the controller. It goes one level deep: a
    // template placed inside another template is not followed.
    for (std::sregex_iterator m(text.begin(), text.end(), placed), end; m != end && !race; ++m)
      race = ContentText("Resources/" + (*m)[1].str()).find("\"FinishRace\"") != std::string::npos;
    if (race) out.push_back(scene);
  }
  // The scenes keep the order of the build list, which the last test of the file compares as well.
  return out;
}

// Climbs the parent links until a transform has none. An object that is already a root is returned
// itself; a null argument is not allowed.
tw::GameObject* RootOf(tw::GameObject* o) {
  tw::Transform* t = &o->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

class RaceScenesTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The scene is stopped while the class-wide state it uses is still in place, and only then is
  // that state reset. trafficDisabled is static and set by one of the tests, so it is put back
  // here or it would carry over into the next one.
  void TearDown() override {
    content_test::StopShippedScene(world);
    shared::ResetClassWideState();
    GamePlayController::trafficDisabled = false;
  }
  // Starts the parameter's scene at the given race level; a negative car leaves the selected
  // vehicle as it is. The ASSERT inside returns from Load only, not from the calling test, so
  // callers still have to check what they look up afterwards.
  void Load(int raceLevel, int car = -1) {
    shared::ResetClassWideState();
    ui = tw::InstallUi(world);
    // The level and the car are chosen in the callback handed to the start helper, after the reset
    // above, so the reset cannot undo them. A non-empty return value is the reason the scene did
    // not start.
    const std::string problem = content_test::StartShippedScene(world, prefs, GetParam(), [&] {
      shared::UiMainMenu.levelNumber = raceLevel;
      if (car >= 0)
        if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) cars->CurVehicleId = car;
    });
    ASSERT_TRUE(problem.empty()) << problem;
  }
  // Looks up a component, with inactive objects included, and records a failure when there is
  // none. A function that returns a value cannot use ASSERT, so it can still return null and
  // callers assert on the result before using it.
  template <typename T>
  T* Only() {
    T* t = world.FindObjectOfType<T>(true);
    EXPECT_NE(t, nullptr) << "a race scene needs one";
    return t;
  }
  // Runs a simulated input through the handler registered under its name, with the value as its
  // single argument. An unknown name fails here and leaves the world untouched, but the calling
  // test goes on.
  void Apply(const char* event, const std::string& value) {
    const tw::SimInputHandler* h = tw::GameHooks::FindSimInput(event);
    ASSERT_NE(h, nullptr) << event;
    h->apply(world, {value});
  }
  // Presses the pointer where the active object `name` is drawn and lets a frame pass.
  bool ClickWhereDrawn(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    const tw::UiRect* r = g ? g->GetComponent<tw::UiRect>() : nullptr;
    // A missing object, one without a rectangle and one not yet laid out give false, since there
    // is no drawn place to press.
    if (!r || !r->laidOut()) return false;
    // The centre of the laid-out rectangle. At x 100 with width 40, for example, the press lands
    // at 120.
    const tw::Vec2 p{r->rect().x + r->rect().w / 2, r->rect().y + r->rect().h / 2};
    tw::Input* in = world.service<tw::Input>();
    // The move comes first so that the pointer is already over the button when it goes down. Press
    // and release are both queued before the one frame below, which therefore sees a complete
    // click.
    in->Inject(tw::InputEvent::PointerMoveEvent(p));
    in->Inject(tw::InputEvent::PointerButtonEvent(0, true, p));
    in->Inject(tw::InputEvent::PointerButtonEvent(0, false, p));
    world.StepFrame();
    return true;
  }

  // Declared before the world, so it is destroyed after it: members go in reverse order, and the
  // world is started with a reference to these preferences.
  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::UiSystem* ui = nullptr;
};

// Collects names, drivers, meshes and paints in sets while checking the opponents one by one.
// Duplicates collapse in a set, so a size equal to the number of opponents proves that they are
// distinct: five cars with two sharing a paint would leave four entries.
TEST_P(RaceScenesTest, OpponentsAreDistinctCarsAndDriversAuthoredInactive) {
  Load(0);
  LevelHandler* handler = Only<LevelHandler>();
  ASSERT_NE(handler, nullptr);
  ASSERT_GE(handler->opponents.size(), 5u);
  GamePlayController* run = Only<GamePlayController>();
  ASSERT_NE(run, nullptr);
  // Checked before the loop because the opponents' lane ids are used as indices into this list.
  ASSERT_EQ(run->Lanes.size(), 4u);
  std::set<std::string> names, drivers, meshes, paints;
  for (const tw::Ref<tw::GameObject>& ref : handler->opponents) {
    tw::GameObject* o = ref.get();
    ASSERT_NE(o, nullptr);
    SCOPED_TRACE(o->name());
    EXPECT_FALSE(o->activeSelf()) << "authored inactive";
    EXPECT_EQ(o->tag(), "opponents");
    names.insert(o->name());
    AICar* ai = o->GetComponent<AICar>();
    ASSERT_NE(ai, nullptr);
    drivers.insert(ai->carName);
    EXPECT_FALSE(ai->carName.empty());
    EXPECT_TRUE(ai->knockOutText) << "the knock-out message";
    EXPECT_GT(ai->turnSpeed, 0);
    EXPECT_GT(ai->accelerationFactor, 0);
    const int lane = static_cast<int>(ai->laneId);
    // Compared exactly: the start must be the very same float as the lane, not just close to it.
    EXPECT_EQ(ai->xStart, run->Lanes[static_cast<size_t>(lane)]) << "starts on its lane";
    // The last lane is taken as the rightmost, so the right limit must let the car reach it.
    EXPECT_GE(ai->xLimitRight, run->Lanes.back());
    ASSERT_NE(o->GetComponent<tw::Rigidbody>(), nullptr);
    ASSERT_NE(o->GetComponent<tw::BoxCollider>(), nullptr);
    // Three sensors are required for the front and for either side. The search includes inactive
    // children, which matters because the opponent itself is inactive.
    EXPECT_EQ(o->GetComponentsInChildren<FrontCheck>(true).size(), 3u);
    EXPECT_EQ(o->GetComponentsInChildren<LeftSIdeCheck>(true).size(), 3u);
    EXPECT_EQ(o->GetComponentsInChildren<RightSIdeCheck>(true).size(), 3u);
    // The forward vector has length 1, so an x below -0.99 keeps the sensor within about 8 degrees
    // of straight left. The right side is checked the same way with the sign turned.
    for (LeftSIdeCheck* s : o->GetComponentsInChildren<LeftSIdeCheck>(true))
      EXPECT_LT(s->transform().forward().x, -0.99f) << "looks to the car's left";
    for (RightSIdeCheck* s : o->GetComponentsInChildren<RightSIdeCheck>(true))
      EXPECT_GT(s->transform().forward().x, 0.99f) << "looks to the car's right";
    AICarLights* lamps = o->GetComponent<AICarLights>();
    ASSERT_NE(lamps, nullptr);
    EXPECT_TRUE(lamps->indicators && lamps->indicators->LightLeft && lamps->indicators->LightRight);
    tw::GameObject* body = content_test::Child(o, "CarBody/body");
    ASSERT_NE(body, nullptr);
    auto* mesh = body->GetComponent<tw::MeshRenderer>();
    // The whole chain is asserted in one go because the mesh and the first material are
    // dereferenced just below.
    ASSERT_TRUE(mesh && mesh->mesh && !mesh->materials.empty() && mesh->materials[0]);
    // The body's mesh name stands for the car model and its first material's name for the paint.
    meshes.insert(mesh->mesh->name);
    paints.insert(mesh->materials[0]->name);
  }
  const size_t n = handler->opponents.size();
  EXPECT_EQ(names.size(), n);
  EXPECT_EQ(drivers.size(), n);
  EXPECT_EQ(meshes.size(), n) << "distinct cars of the catalogue";
  EXPECT_EQ(paints.size(), n);
  // The catalogue's meshes.
  std::set<std::string> catalogue;
  // Gathers the body mesh names of the player's cars and passes over entries without a car or
  // without that child. An opponent whose mesh is not among them is not a car the player could
  // own.
  for (const ClassCars& c : SO_PlayerVehicles::Instance()->ClsCars)
    if (tw::GameObject* car = c.PlayerCar.get())
      if (tw::GameObject* b = content_test::Child(car, "CarBody/body"))
        catalogue.insert(b->GetComponent<tw::MeshRenderer>()->mesh->name);
  for (const std::string& m : meshes) EXPECT_TRUE(catalogue.count(m)) << m;
}

// Checks the authored scene without playing it. The lane points are found by tag, Target1 to
// Target4, and must lie on Lanes[0] to Lanes[3] in that order.
TEST_P(RaceScenesTest, LanePointsFinishLineCameraStopAndResultPanels) {
  Load(0);
  GamePlayController* run = Only<GamePlayController>();
  ASSERT_NE(run, nullptr);
  for (int i = 0; i < 4; ++i) {
    tw::GameObject* t = world.FindWithTag("Target" + std::to_string(i + 1));
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->transform().position().x, run->Lanes[static_cast<size_t>(i)]);
  }
  FinishRace* race = Only<FinishRace>();
  ASSERT_NE(race, nullptr);
  EXPECT_GT(race->mapSize, 0);
  auto* line = race->gameObject()->GetComponent<tw::BoxCollider>();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isTrigger);
  const float laneSpan = run->Lanes.back() - run->Lanes.front();
  // Lanes spanning 6 units need a trigger wider than 8, which leaves more than a unit beyond
  // either outer lane when it is centred on them.
  EXPECT_GT(line->size.x, laneSpan + 2) << "spans every lane";
  EXPECT_LT(race->transform().position().y, -100) << "out of the way until the race places it";
  EXPECT_GE(race->gameObject()->GetComponentsInChildren<tw::MeshRenderer>(true).size(), 10u)
      << "a gantry to see";
  tw::GameObject* stop = world.FindWithTag("CameraStop");
  ASSERT_NE(stop, nullptr);
  EXPECT_NE(stop->GetComponent<StopCarCamera>(), nullptr);
  ASSERT_NE(stop->GetComponent<tw::BoxCollider>(), nullptr);
  EXPECT_TRUE(stop->GetComponent<tw::BoxCollider>()->isTrigger);
  for (tw::Text* t : {race->coundDownText.get(), race->totalPlayerText.get(), race->coinsText.get(),
                      race->playerPosiiton.get(), race->gameplayPosition.get()})
    EXPECT_NE(t, nullptr);
  // Both result panels must satisfy the same rules: hidden at first, under the run HUD, and with
  // both buttons wired to the gameplay target without a delay.
  for (tw::Image* panel : {race->levelCompled.get(), race->levelFailed.get()}) {
    ASSERT_NE(panel, nullptr);
    SCOPED_TRACE(panel->gameObject()->name());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Its buttons reach the run HUD (at the root of their canvas) and act at once: the game is
    // frozen while the panel is up.
    EXPECT_NE(RootOf(panel->gameObject())->GetComponent<UiGamePlay>(), nullptr);
    for (const char* name : {"Btn_MainMenu", "Btn_Replay"}) {
      tw::Transform* b = panel->transform().Find(name);
      ASSERT_NE(b, nullptr) << name;
      auto* handler = b->gameObject()->GetComponent<UiButtonHandler>();
      ASSERT_NE(handler, nullptr) << name;
      EXPECT_EQ(handler->EnumFunctionToCall, EnumTargetScripts::GamePlay);
      EXPECT_EQ(handler->ActionDelay, 0);
    }
  }
}

TEST_P(RaceScenesTest, DrivenToTheFinishTheWinIsPaidAndTheReplayButtonWorksWhileFrozen) {
  // Set before Load so that the scene already starts without traffic; TearDown clears it again.
  GamePlayController::trafficDisabled = true;
  Load(1, 5);  // race level 1 in the fastest car
  Apply("controls", "1");
  Apply("accel", "on");
  Apply("autosteer", "on");
  FinishRace* race = Only<FinishRace>();
  ASSERT_NE(race, nullptr);
  // The cap is 6000 frames, two minutes at 50 frames a second, so a car that never arrives ends
  // the loop rather than hanging it. The loop also ends on a lost race, which the assertion below
  // tells apart from a win.
  for (int i = 0; i < 50 * 120 && race->result == FinishRace::Result::Running; ++i) world.StepFrame();
  ASSERT_EQ(race->result, FinishRace::Result::Completed) << "crossed the line first";
  EXPECT_EQ(race->placeAtCrossing, 1);
  // The preferences start empty, so the balance is exactly this one prize.
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 5000);
  EXPECT_EQ(race->coinsText->text, "5000");
  EXPECT_TRUE(race->levelCompled->gameObject()->activeInHierarchy());
  // The freeze may follow the result a little later, so up to 60 more frames are allowed for it.
  for (int i = 0; i < 60 && world.time().timeScale > 0; ++i) world.StepFrame();
  ASSERT_EQ(world.time().timeScale, 0) << "frozen";
  world.StepFrame();  // laid out while frozen
  ASSERT_TRUE(ClickWhereDrawn("Btn_Replay")) << "the replay button is drawn";
  // The click helper has already stepped one frame; this second one gives the requested restart
  // time to take effect.
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), GetParam());
  EXPECT_EQ(world.time().timeScale, 1);
  FinishRace* again = Only<FinishRace>();
  ASSERT_NE(again, nullptr);
  // The old pointer is only compared and not dereferenced, because restarting the scene may have
  // destroyed its object. A different address shows that the controller was built anew and not
  // merely reset.
  EXPECT_NE(again, race);
  EXPECT_EQ(again->result, FinishRace::Result::Running);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 5000) << "paid once";
}

// The name function is needed because test names may not contain the spaces that scene names have.
INSTANTIATE_TEST_SUITE_P(BuildList, RaceScenesTest, ::testing::ValuesIn(RaceScenes()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return content_test::TestNameOf(info.param);
                         });

// Pins the scanned list, order included. Without it, a scene that lost its race controller would
// just drop out of the parameters, and its tests would vanish without a failure.
TEST(RaceScenes, TheBuildListHasTheFiveRaceVariants) {
  EXPECT_EQ(RaceScenes(), (std::vector<std::string>{"S2_Highway 1", "S2_City 1", "S2_Desert 1",
                                                    "S2_Japan 1", "S2_Snow 1"}));
}

}  // namespace
}  // namespace race_shipped_test
