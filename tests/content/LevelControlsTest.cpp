// The driving controls every level of the build list carries as shipped: the tilt hint of the
// first runs (its pop-up, its words for the device and the traffic start when it goes away) and
// the phone touch zones beside the canvas HUD.
#include <gtest/gtest.h>

#include <string>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "run/GamePlayController.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/Buttons_Br_Acc.h"
#include "vehicle/CarController.h"
#include "vehicle/TiltTuto.h"

namespace content_test {
namespace {

using T = tw::InputEvent::Type;

class LevelControlsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override {
    StopShippedScene(world);
    AccelerationIndicator::isAccelerating = false;
    Buttons_Br_Acc::isBrakesOn = false;
  }
  // Loads the level as a run on a desktop or a handheld, with `shown` runs of the hint before.
  void Start(bool handheld, int shown) {
    if (shown >= 0) prefs.SetInt(TiltTuto::kPlayTimesKey, shown);
    CarController::hasCrashed = false;
    const std::string problem = StartShippedScene(world, prefs, GetParam(), [&] {
      input = world.service<tw::Input>();
      input->SetHandheld(handheld);
      tw::InstallUi(world);
    });
    ASSERT_TRUE(problem.empty()) << problem;
    run = world.FindObjectOfType<GamePlayController>();
    ASSERT_NE(run, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }
  TiltTuto* Hint() const { return world.FindObjectOfType<TiltTuto>(true); }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::Input* input = nullptr;
  GamePlayController* run = nullptr;
};

TEST_P(LevelControlsTest, TheFirstRunsShowTheHintForTwoSeconds) {
  Start(false, -1);
  ASSERT_EQ(world.FindObjectsOfType<TiltTuto>(true).size(), 1u);
  ASSERT_EQ(world.FindObjectsOfType<Buttons_Br_Acc>(true).size(), 1u);
  EXPECT_TRUE(world.FindObjectOfType<Buttons_Br_Acc>(true)->isActiveAndEnabled());
  TiltTuto* hint = Hint();
  tw::GameObject* description = hint->description.get();
  ASSERT_NE(description, nullptr);
  const tw::Text* text = description->GetComponentInChildren<tw::Text>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, TiltTuto::kKeysText) << "a desktop steers with the keys";
  EXPECT_EQ(prefs.GetInt(TiltTuto::kPlayTimesKey, -1), 1);
  EXPECT_EQ(hint->transform().localScale(), tw::Vec3(1, 1, 1));
  const tw::Vec3 full = hint->originalScale;
  EXPECT_GT(full.x, 0);

  Step(45);  // 0.9 s: hidden, and no traffic yet
  EXPECT_EQ(description->transform().localScale(), tw::Vec3(0, 0, 0));
  EXPECT_FALSE(run->IsInvoking("generateTrafficCars"));
  Step(35);  // 1.6 s: fully shown, on screen
  EXPECT_EQ(description->transform().localScale(), full);
  tw::UiSystem* ui = world.service<tw::UiSystem>();
  ASSERT_NE(ui, nullptr);
  ui->Layout();
  const tw::Rect r = description->GetComponent<tw::UiRect>()->rect();
  const tw::Vec2 screen = ui->screenSize();
  EXPECT_GE(r.x, 0);
  EXPECT_GE(r.y, 0);
  EXPECT_LE(r.x + r.w, screen.x);
  EXPECT_LE(r.y + r.h, screen.y);
  EXPECT_GT(r.w, 100);
  Step(75);  // 3.1 s: gone, and the traffic starts
  EXPECT_EQ(Hint(), nullptr);
  EXPECT_TRUE(run->IsInvoking("generateTrafficCars"));
}

// From the fourth run the hint is gone at once and the traffic starts in the first frames, not
// after the HUD's three seconds.
TEST_P(LevelControlsTest, FromTheFourthRunTheTrafficStartsAtOnce) {
  Start(false, 3);
  Step(2);
  EXPECT_EQ(Hint(), nullptr);
  EXPECT_EQ(prefs.GetInt(TiltTuto::kPlayTimesKey, -1), 3);
  EXPECT_TRUE(run->IsInvoking("generateTrafficCars"));
}

TEST_P(LevelControlsTest, OnAHandheldTheHintNamesTilting) {
  Start(true, -1);
  Step();
  TiltTuto* hint = Hint();
  ASSERT_NE(hint, nullptr);
  const tw::Text* text = hint->description->GetComponentInChildren<tw::Text>(true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, TiltTuto::kTiltText);
}

// On a handheld the zones see only the fingers the HUD leaves: a finger holding the HUD's
// accelerator keeps the car accelerating, a finger on the road below the horizon works the
// zones, and lifting it releases the accelerator.
TEST_P(LevelControlsTest, OnAHandheldTheZonesWorkBesideTheHud) {
  Start(true, 3);
  Step(2);
  tw::UiSystem* ui = world.service<tw::UiSystem>();
  ASSERT_NE(ui, nullptr);
  tw::GameObject* gas = world.Find("Btn_Accelerate");
  ASSERT_NE(gas, nullptr);
  ui->Layout();
  const tw::Rect r = gas->GetComponent<tw::UiRect>()->rect();
  const tw::Vec2 onGas{r.x + r.w / 2, r.y + r.h / 2};
  ASSERT_EQ(ui->HitTest(onGas), gas);
  ASSERT_GE(onGas.y, ui->screenSize().y / 2) << "in the accelerator zone as well";
  const float standing = CarController::actualSpeed;
  input->Inject(tw::InputEvent::TouchEvent(T::TouchBegin, 1, onGas));
  Step(50);
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
  EXPECT_GT(CarController::actualSpeed, standing + 0.1f);
  input->Inject(tw::InputEvent::TouchEvent(T::TouchEnd, 1, onGas));
  Step(2);
  EXPECT_FALSE(AccelerationIndicator::isAccelerating);

  // The bottom-right quarter away from every HUD control accelerates; lifting releases it.
  const tw::Vec2 road{ui->screenSize().x * 0.6f, ui->screenSize().y * 0.75f};
  ASSERT_EQ(ui->HitTest(road), nullptr);
  input->Inject(tw::InputEvent::TouchEvent(T::TouchBegin, 2, road));
  Step(5);
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
  input->Inject(tw::InputEvent::TouchEvent(T::TouchEnd, 2, road));
  Step(3);  // the ended touch is still listed for a frame
  EXPECT_FALSE(AccelerationIndicator::isAccelerating);

  // The accelerator key holds with no finger on the screen.
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Up, true));
  Step(10);
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelControlsTest, ::testing::ValuesIn(BuildListLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace content_test
