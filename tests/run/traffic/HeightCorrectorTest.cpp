// The per-level height corrector of traffic vehicles and the removal of objects no camera sees.
#include "TrafficTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "run/Destroyer.h"
#include "run/TrafficHeightCorrector.h"

namespace traffic_test {
namespace {

using Offset = TrafficHeightCorrector::CarCustomOffset;

// The corrector looks up the run controller when it is created, so tests call Controller() before
// Vehicle(). Vehicles start at height 0.7, and a reading of 0.7 afterwards means the corrector
// left them alone.
class Height : public TrafficTest {
 protected:
  // The run controller's object; its component is switched off so it does not start a run.
  GamePlayController* Controller() {
    tw::GameObject* o = world.CreateObject("GameController");
    auto* c = o->AddComponent<GamePlayController>();
    c->SetEnabled(false);
    return c;
  }
  // The list is filled after the component is added, which is early enough because the entries are
  // only read during a step.
  TrafficHeightCorrector* Vehicle(std::vector<Offset> offsets, float y = 0.7f) {
    tw::GameObject* o = world.CreateObject("Bus(Clone)");
    o->transform().SetPosition({1, y, 40});
    auto* h = o->AddComponent<TrafficHeightCorrector>();
    h->CustomY = std::move(offsets);
    return h;
  }
  static float Y(const TrafficHeightCorrector* h) { return h->transform().position().y; }
};

// There is no step before the check: the lookup has to be done by the time AddComponent returns.
TEST_F(Height, FindsTheRunControllerWhenCreated) {
  GamePlayController* gpc = Controller();
  TrafficHeightCorrector* h = Vehicle({});
  EXPECT_EQ(h->gamePlayController.get(), gpc);
}

// Going through a list that has entries ends the check even when none match. The entry added
// afterwards is for the loaded level and would change the height if the list were read again.
TEST_F(Height, OffsetsForOtherLevelsLeaveTheHeightAndTheCheckEnds) {
  Controller();
  TrafficHeightCorrector* h = Vehicle({{"S2_City", 1}, {"S2_Snow", 2}});
  Step();
  EXPECT_TRUE(h->executed);
  EXPECT_EQ(Y(h), 0.7f);
  // Never checked again.
  h->CustomY.push_back({"S2_Highway", 5});
  Step(3);
  EXPECT_EQ(Y(h), 0.7f);
  EXPECT_TRUE(errors.empty());
}

// With no entries to go through, executed stays false, so an entry added five steps later still
// takes effect: 0.25 + 0.5 = 0.75.
TEST_F(Height, AnEmptyListKeepsTheCheckAliveWithoutEffect) {
  GamePlayController* gpc = Controller();
  TrafficHeightCorrector* h = Vehicle({});
  Step(5);
  EXPECT_FALSE(h->executed);
  EXPECT_EQ(Y(h), 0.7f);
  gpc->trafficCarY = 0.25f;
  h->CustomY.push_back({"S2_Highway", 0.5f});
  Step();
  EXPECT_TRUE(h->executed);
  EXPECT_FLOAT_EQ(Y(h), 0.75f);
}

TEST_F(Height, TheLastEntryForThisLevelSetsTheHeightAboveTheTrafficHeight) {
  GamePlayController* gpc = Controller();
  gpc->trafficCarY = 0.3f;
  TrafficHeightCorrector* h =
      Vehicle({{"S2_Highway", 0.2f}, {"S2_City", 5}, {"S2_Highway", -0.1f}, {"", 9}});
  Step();
  EXPECT_TRUE(h->executed);
  EXPECT_FLOAT_EQ(Y(h), 0.2f);
  EXPECT_EQ(h->transform().position().x, 1);
  EXPECT_EQ(h->transform().position().z, 40);
}

// An entry without a level name still counts as an entry, so it ends the check while the height
// stays as it was.
TEST_F(Height, AnEntryWithoutALevelNameMatchesNothing) {
  world.LoadSceneNow("");
  Controller();
  TrafficHeightCorrector* h = Vehicle({{"", 3}});
  Step();
  EXPECT_TRUE(h->executed);
  EXPECT_EQ(Y(h), 0.7f);
}

// The check ends on the first step even though the offset could not be applied, so three steps log
// one error, not three. The message carries the object's name.
TEST_F(Height, WithoutARunControllerAMatchIsReportedAndTheHeightKept) {
  TrafficHeightCorrector* h = Vehicle({{"S2_Highway", 0.5f}});
  EXPECT_FALSE(h->gamePlayController);
  Step(3);
  EXPECT_TRUE(h->executed);
  EXPECT_EQ(Y(h), 0.7f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bus(Clone)"), std::string::npos);
}

TEST_F(Height, TheLevelVariantWithASuffixIsAnotherName) {
  world.LoadSceneNow("S2_Highway 1");
  GamePlayController* gpc = Controller();
  gpc->trafficCarY = 0.3f;
  TrafficHeightCorrector* h = Vehicle({{"S2_Highway", 0.5f}});
  Step();
  EXPECT_TRUE(h->executed);
  EXPECT_EQ(Y(h), 0.7f);
}

// Off-screen removal, with the headless renderer (visibility is decided the same way).
class OffScreen : public TrafficTest {
 protected:
  // If the renderer cannot be installed, the fatal assertion ends the set-up and GoogleTest skips
  // the test body, so no test runs without one.
  void SetUp() override {
    TrafficTest::SetUp();
    tw::RenderOptions o;
    o.backend = tw::RenderBackend::Null;
    std::string error;
    ASSERT_NE(tw::InstallRenderer(world, o, &error), nullptr) << error;
    world.CreateObject("Main Camera")->AddComponent<tw::Camera>();
  }
  // The mesh renderer gives the object something a camera can see; without it the object would
  // never count as visible.
  tw::GameObject* Box(const tw::Vec3& p) {
    tw::GameObject* o = world.CreateObject("Scenery");
    o->transform().SetPosition(p);
    o->AddComponent<tw::MeshRenderer>()->primitive = tw::PrimitiveShape::Box;
    o->AddComponent<Destroyer>();
    return o;
  }
};

// Removal hangs on the change from visible to invisible, not on being out of view. The first three
// steps let the camera see the box at z = 10; moving it behind the camera then triggers the
// removal, and its Ref turns false.
TEST_F(OffScreen, AnObjectIsRemovedOnceNoCameraSeesIt) {
  tw::Ref<tw::GameObject> seen = Box({0, 0, 10});
  tw::Ref<tw::GameObject> neverSeen = Box({0, 0, -30});
  Step(3);
  ASSERT_TRUE(seen);
  seen->transform().SetPosition({0, 0, -20});  // behind the camera
  Step(2);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(neverSeen);  // never visible, so it never became invisible
}

}  // namespace
}  // namespace traffic_test
