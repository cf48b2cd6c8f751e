// Brake lights: the brake keys' press and release edges switch "_Metallic" of the target's own
// material copy, nothing else does, and a target without a renderer is reported once.
#include <memory>

#include "ControlsTestSupport.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/TailLight.h"

using controls_test::ControlsTest;

// Drives a TailLight component with injected brake keys and reads the result off the target's
// material. Two renderers start from one shared material, so a change that leaks out of the
// target's own copy shows on the shared material or on the other car. In these tests 0 means lit
// and 1 means off. An injected key takes effect only in the Step that follows it, so each edge
// needs its own Key and Step pair.
class TailLightTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Set before any renderer hands out its copy, so the copies start at 1, which is off.
    shared->SetFloat("_Metallic", 1);
    lights = Renderer("TailLights");
    otherCar = Renderer("OtherCarLights");
    tail = world.CreateObject("Car")->AddComponent<TailLight>();
    tail->Target = lights->gameObject();
  }
  tw::MeshRenderer* Renderer(const std::string& name) {
    auto* r = world.CreateObject(name)->AddComponent<tw::MeshRenderer>();
    r->materials = {shared.get()};
    return r;
  }
  // The fallback of -1 is neither lit nor off, so a missing property cannot pass for either state.
  float Lights() { return lights->material(0)->GetFloat("_Metallic", -1); }

  std::shared_ptr<tw::Material> shared = std::make_shared<tw::Material>("TailLight");
  tw::MeshRenderer* lights = nullptr;
  tw::MeshRenderer* otherCar = nullptr;
  TailLight* tail = nullptr;
};

TEST_F(TailLightTest, BrakeKeyEdgesSwitchTheLights) {
  for (tw::Key key : {tw::Key::Down, tw::Key::Space}) {
    SCOPED_TRACE(key == tw::Key::Down ? "Down" : "Space");
    Key(key, true);
    Step();
    EXPECT_EQ(Lights(), 0);  // on, even with the car standing
    Step(5);                 // held: no edge, no change
    EXPECT_EQ(Lights(), 0);
    Key(key, false);
    Step();
    EXPECT_EQ(Lights(), 1);  // off
  }
}

TEST_F(TailLightTest, OnlyTheTargetsOwnCopyChanges) {
  Key(tw::Key::Down, true);
  Step();
  EXPECT_EQ(Lights(), 0);
  EXPECT_EQ(shared->GetFloat("_Metallic"), 1);
  EXPECT_EQ(otherCar->material(0)->GetFloat("_Metallic"), 1);
}

TEST_F(TailLightTest, OtherKeysAndTheBrakeFlagLeaveTheLightsAlone) {
  // Half way between lit and off: a wrong switch in either direction would change it.
  lights->material(0)->SetFloat("_Metallic", 0.5f);
  shared::UiGamePlay.IsBrakesOn = true;
  for (tw::Key key : {tw::Key::Up, tw::Key::Left, tw::Key::RightControl, tw::Key::S}) {
    Key(key, true);
    Step();
    Key(key, false);
    Step();
  }
  EXPECT_EQ(Lights(), 0.5f);
}

TEST_F(TailLightTest, TargetWithoutRendererIsReportedOnce) {
  controls_test::ErrorLog log;
  tail->Target = world.CreateObject("Empty");
  for (int i = 0; i < 3; ++i) {
    Key(tw::Key::Space, true);
    Step();
    Key(tw::Key::Space, false);
    Step();
  }
  // Three presses and three releases, six edges in all, yet one report.
  EXPECT_EQ(log.Count("has no MeshRenderer"), 1u);
  tail->Target = nullptr;
  Key(tw::Key::Space, true);
  Step();  // still no crash; already reported
  EXPECT_EQ(log.lines.size(), 1u);
}
