// The garage's start, its options and the vehicle-selection page: the car change handed back and
// forth with the platform (its heights and step counts), the buttons of the first and last car, a
// car that is not owned, the stat bars and texts, and the back key.
#include <cmath>

#include "GarageFixture.h"
#include "garage/MainMenuNew.h"
#include "platform/ui/Button.h"
#include "sceneflow/UiLoading.h"
#include "shared/ShowroomPlatformRotateState.h"

using garage_test::GarageFixture;

namespace {

class GarageStartTest : public GarageFixture {};

TEST_F(GarageStartTest, StartShowsTheSelectedCarItsCashAndItsWheels) {
  cars.CurVehicleId = 1;
  wheels[1]->CurWheelsId = 1;
  prefs.SetInt("MoneyInBank", 4321);
  Start();
  EXPECT_EQ(UiMainMenu::carIndex, 1);
  EXPECT_EQ(garage->moneyInBank, 4321);
  EXPECT_EQ(ui().Texts.MoneyInBank->text, "4321");
  EXPECT_TRUE(vehicles[1]->activeSelf());
  EXPECT_FALSE(vehicles[0]->activeSelf());
  // Every showroom car carries its current wheel set, the selected car its second one.
  for (int i = 0; i < kCars; ++i) {
    tw::GameObject* mounted = menuCarWheels::eachCarCurrentWheels[static_cast<size_t>(i)].get();
    ASSERT_NE(mounted, nullptr) << i;
    EXPECT_EQ(mounted->transform().parent(), &vehicles[static_cast<size_t>(i)]->transform());
  }
  EXPECT_EQ(menuCarWheels::eachCarCurrentWheels[1]->name(), "Beta_WS_2(Clone)");
  EXPECT_FLOAT_EQ(menuCarWheels::eachCarCurrentWheels[1]->transform().localPosition().y, 0.2f);
  // The highlight is left at the last car's current set.
  EXPECT_EQ(garage->selectedWheelsId, 0);
  EXPECT_EQ(UiMainMenu::levelNumber, 0);
}

TEST_F(GarageStartTest, OptionsShowTheStoredChoiceAndAStoredControlTypeOfFiveNone) {
  struct Case {
    int control, quality;
    float sfx, music;
  };
  for (const Case& c : {Case{1, 3, 1, 0}, Case{5, 7, 0, 0}, Case{0, 0, 1, 1}}) {
    SCOPED_TRACE(c.control);
    settings.ControlType = c.control;
    settings.QualityLevel = c.quality;
    settings.SfxVolume = c.sfx;
    settings.MusicVolume = c.music;
    UiMainMenu::levelNumber = 3;
    garage->OnStart();
    tw::CanvasGroup* controls[] = {accelerometer, buttons, steering};
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(controls[i]->alpha, i == c.control ? 1.0f : 0.5f) << i;
    tw::CanvasGroup* qualities[] = {low, medium, high, ultra};
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(qualities[i]->alpha, i == c.quality ? 1.0f : 0.5f) << i;
    // Stored back as it was, also outside the enums.
    EXPECT_EQ(settings.ControlType, c.control);
    EXPECT_EQ(settings.QualityLevel, c.quality);
    EXPECT_EQ(sfx->isOn, c.sfx > 0);
    EXPECT_EQ(music->isOn, c.music > 0);
    EXPECT_EQ(UiMainMenu::levelNumber, 0) << "a race set-up does not carry over";
  }
}

TEST_F(GarageStartTest, OptionButtonsAndTogglesChangeTheSettingsRecord) {
  Start();
  int notified = -1;
  settings.DelControllerType.Set([&](int c) { notified = c; });
  garage->UiChangeControls(2);
  EXPECT_EQ(settings.ControlType, 2);
  EXPECT_EQ(notified, 2);
  EXPECT_FLOAT_EQ(steering->alpha, 1.0f);
  EXPECT_FLOAT_EQ(accelerometer->alpha, 0.5f);
  garage->UiChangeQualityLevel(1);
  EXPECT_EQ(settings.QualityLevel, 1);
  EXPECT_FLOAT_EQ(medium->alpha, 1.0f);
  int volumeCalls = 0;
  settings.DelSfxSettings.Set([&] { ++volumeCalls; });
  sfx->SetIsOn(false, false);
  garage->UiChangeSfxSettingsEvent();
  EXPECT_EQ(settings.SfxVolume, 0.0f);
  music->SetIsOn(false, false);
  garage->UiChangeMusicSettingsEvent();
  EXPECT_EQ(settings.MusicVolume, 0.0f);
  EXPECT_EQ(volumeCalls, 2);
  // The immediate quality variant writes the store and leaves the record alone.
  garage->UiQualitySetting(3);
  EXPECT_EQ(prefs.GetInt("QualityLevel", -1), 3);
  EXPECT_EQ(settings.QualityLevel, 1);
}

TEST_F(GarageStartTest, MenuLinksNoLongerForceEffectsOnWhenCreated) {
  settings.SfxVolume = 0;
  auto* links = world.CreateObject("Links")->AddComponent<MainMenuNew>();
  EXPECT_EQ(settings.SfxVolume, 0.0f) << "the player's choice stays";
  EXPECT_FALSE(MainMenuNew::sfxSound);
  // Its own effects buttons still set the record (without telling the audio manager).
  links->sfxOn = world.CreateObject("SfxOn")->AddComponent<tw::Button>();
  links->UiChangeSfxSettings();
  EXPECT_EQ(settings.SfxVolume, 1.0f);
  EXPECT_TRUE(MainMenuNew::sfxSound);
}

// ---- the car change

class CarChangeTest : public GarageFixture {
 protected:
  float Height() const { return platform->transform().position().y; }
};

TEST_F(CarChangeTest, ThePlatformDropsOnThe73rdStepAndRestsAgainOnThe154th) {
  Start();
  EnterSelection();
  garage->ShowNextVehicle();
  ASSERT_TRUE(ShowroomPlatformRotate::goDown);
  for (int step = 1; step <= 72; ++step) {
    Step();
    ASSERT_GT(Height(), 11.1f) << "step " << step;
  }
  Step();  // 73: below 11.1 it drops straight to 10.2, under the swap height
  EXPECT_FLOAT_EQ(Height(), 10.2f);
  EXPECT_EQ(UiMainMenu::carIndex, 0) << "not swapped yet";
  Step();  // 74: swapped, and rising from here
  EXPECT_EQ(UiMainMenu::carIndex, 1);
  EXPECT_FALSE(ShowroomPlatformRotate::goDown);
  EXPECT_TRUE(ShowroomPlatformRotate::ComeUp);
  EXPECT_TRUE(vehicles[1]->activeSelf());
  EXPECT_FALSE(vehicles[0]->activeSelf());
  // Rising from 10.2 passes 14.26 on its 154th step (counting the swap step as the first).
  for (int step = 2; step < 154; ++step) {
    Step();
    ASSERT_TRUE(ShowroomPlatformRotate::ComeUp) << "rising step " << step;
  }
  Step();
  EXPECT_FALSE(ShowroomPlatformRotate::ComeUp);
  EXPECT_GT(Height(), 14.26f);
  // The yaw went toward 130 while sinking and back toward 4.8 while rising.
  const float yaw = platform->transform().eulerAngles().y;
  EXPECT_GT(yaw, 4.8f);
  EXPECT_LT(yaw, 30.0f);
}

TEST_F(CarChangeTest, NextAndPreviousAreRefusedAtTheWrongHeights) {
  Start();
  EnterSelection();
  // At or below 11.0 a change is not accepted.
  platform->transform().SetPosition({0, 11.0f, 0});
  garage->ShowNextVehicle();
  garage->ShowPrevVehicle();
  EXPECT_FALSE(ShowroomPlatformRotate::goDown);
  // At or above 10.3 the swap is refused.
  platform->transform().SetPosition({0, 10.3f, 0});
  garage->FncShowNextcar();
  garage->FncShowPreviouscar();
  EXPECT_EQ(UiMainMenu::carIndex, 0);
  EXPECT_FALSE(ShowroomPlatformRotate::ComeUp);
  platform->transform().SetPosition({0, 10.29f, 0});
  garage->FncShowPreviouscar();  // wraps to the last car
  EXPECT_EQ(UiMainMenu::carIndex, kCars - 1);
  EXPECT_TRUE(ShowroomPlatformRotate::ComeUp);
}

TEST_F(CarChangeTest, TheLastCarHidesNextAndTheFirstHidesPrevious) {
  Start();
  EnterSelection();
  EXPECT_FALSE(Shown(ui().Buttons.PrevVehicle)) << "previous is not offered on the first car";
  Press("Btn_NextVehicle");
  WaitForPlatform();
  EXPECT_TRUE(Shown(ui().Buttons.PrevVehicle));
  EXPECT_TRUE(Shown(ui().Buttons.NextVehicle));
  Press("Btn_NextVehicle");
  WaitForPlatform();
  EXPECT_EQ(UiMainMenu::carIndex, 2);
  EXPECT_FALSE(Shown(ui().Buttons.NextVehicle));
  EXPECT_TRUE(Shown(ui().Buttons.PrevVehicle));
  Press("Btn_PrevVehicle");
  WaitForPlatform();
  EXPECT_EQ(UiMainMenu::carIndex, 1);
  EXPECT_TRUE(Shown(ui().Buttons.NextVehicle));
}

TEST_F(CarChangeTest, ACarNotOwnedIsShownButTheLastOwnedOneStaysSelected) {
  Start();
  EnterSelection();
  Press("Btn_NextVehicle");
  WaitForPlatform();
  EXPECT_EQ(UiMainMenu::carIndex, 1);
  EXPECT_EQ(cars.CurVehicleId, 0) << "the next run drives the owned car";
  EXPECT_TRUE(Shown(ui().OtherUi.PriceTag));
  EXPECT_EQ(ui().Texts.Price->text, "Price : 20000$ ");
  EXPECT_TRUE(Shown(ui().Buttons.Buy));
  EXPECT_FALSE(Shown(ui().Buttons.LevelSelection));
  EXPECT_FALSE(Shown(ui().Buttons.Wheels));
  EXPECT_FALSE(Shown(ui().Buttons.UpgradeSpeed));
  // Entering the page again shows the selected (owned) car.
  Press("Btn_MainMenu");
  EnterSelection();
  EXPECT_EQ(UiMainMenu::carIndex, 0);
  EXPECT_TRUE(vehicles[0]->activeSelf());
  EXPECT_FALSE(vehicles[1]->activeSelf());
}

TEST_F(CarChangeTest, WhileThePlatformMovesTheWheelTabAndPanelsAreAwayThenComeBack) {
  Start();
  EnterSelection();
  Press("Btn_Paints");
  ASSERT_TRUE(Shown(ui().Panels.Paints));
  Press("Btn_NextVehicle");
  Step();
  EXPECT_FALSE(Shown(ui().Buttons.Wheels));
  EXPECT_FALSE(Shown(ui().Panels.Paints));
  while (platform->transform().position().y > 11.0f) Step();
  Press("Btn_PrevVehicle");  // refused: the platform is down
  WaitForPlatform();
  Step();
  EXPECT_EQ(UiMainMenu::carIndex, 1);
  EXPECT_FALSE(Shown(ui().Buttons.Wheels)) << "not for a car that is not owned";
  // Back to the owned car: its tabs return once the platform rests.
  Press("Btn_PrevVehicle");
  WaitForPlatform();
  Step();
  EXPECT_EQ(UiMainMenu::carIndex, 0);
  EXPECT_TRUE(Shown(ui().Buttons.Wheels));
  EXPECT_TRUE(Shown(ui().Buttons.Paints));
}

TEST_F(CarChangeTest, ThePlatformTellsThe3DGarageBeforeTheCanvasGarage) {
  Start();
  EnterSelection();
  std::vector<std::string> order;
  shared::ShowroomPlatformRotate.askNextCar.Add([&](tw::Object*) {
    order.push_back("3D garage at car " + std::to_string(UiMainMenu::carIndex));
  });
  Press("Btn_NextVehicle");
  WaitForPlatform();
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "3D garage at car 0");
  EXPECT_EQ(UiMainMenu::carIndex, 1);
}

// ---- stats

class StatsTest : public GarageFixture {};

TEST_F(StatsTest, BarsApproachTheStatsWithoutJumping) {
  cars.ClsCars[0].CurSpeed = 80;
  Start();
  EnterSelection();
  EXPECT_EQ(ui().Texts.Speed->text, "80 %");
  EXPECT_EQ(ui().Texts.Handling->text, "20 %");
  EXPECT_EQ(ui().Texts.Brakes->text, "15 %");
  // Each physics step closes 3 × 0.02 of the remaining distance.
  float expected = 0.8f * 0.06f;  // the entry step
  EXPECT_NEAR(speedBar->fillAmount, expected, 1e-6f);
  for (int i = 0; i < 10; ++i) {
    Step();
    expected += (0.8f - expected) * 0.06f;
    EXPECT_NEAR(speedBar->fillAmount, expected, 1e-5f) << i;
  }
  Step(200);
  EXPECT_NEAR(speedBar->fillAmount, 0.8f, 1e-3f);
  EXPECT_NEAR(handlingBar->fillAmount, 0.2f, 1e-3f);
  EXPECT_NEAR(brakingBar->fillAmount, 0.15f, 1e-3f);
}

TEST_F(StatsTest, AStatAtItsMaximumOffersNoUpgrade) {
  ClassCars& car = cars.ClsCars[0];
  car.CurSpeed = car.MaxSpeed;
  car.CurBraking = car.MaxBraking + 5;
  Start();
  EnterSelection();
  EXPECT_FALSE(Shown(ui().Buttons.UpgradeSpeed));
  EXPECT_TRUE(Shown(ui().Buttons.UpgradeHandling));
  EXPECT_FALSE(Shown(ui().Buttons.UpgradeBraking));
  car.CurHandling = car.MaxHandling;
  garage->FncShowCarInfo();
  EXPECT_FALSE(Shown(ui().Buttons.UpgradeHandling));
}

// ---- the back key

class BackKeyTest : public GarageFixture {};

TEST_F(BackKeyTest, EscapeStepsBackFromTheTopMostPageAndIsIgnoredWhileLoading) {
  // Stand-in back buttons that close their page the way the shipped ones do.
  auto step = [&](const tw::Ref<tw::GameObject>& panel, const std::string& button) {
    tw::GameObject* b = world.CreateObject(button, &panel->transform());
    garage->BackSteps.push_back({panel, b});
    return b;
  };
  step(ui().Panels.Buy, "Btn_BuyNo");
  step(ui().Panels.VehicleSelection, "Btn_Back");
  step(ui().Panels.MainMenu, "Btn_Quit");
  Start();
  std::vector<std::string> clicked;
  for (const auto& s : garage->BackSteps)
    if (s.Button) s.Button->AddComponent<tw::Button>()->onClick.AddListener([&clicked, n = s.Button->name()] {
        clicked.push_back(n);
      });
  garage->FncBackKey();  // the main page: the quit confirmation
  ui().Panels.MainMenu->SetActive(false);
  ui().Panels.VehicleSelection->SetActive(true);
  ui().Panels.Buy->SetActive(true);
  garage->FncBackKey();  // the pop-up first
  ui().Panels.Buy->SetActive(false);
  garage->FncBackKey();  // then the page
  EXPECT_EQ(clicked, (std::vector<std::string>{"Btn_Quit", "Btn_BuyNo", "Btn_Back"}));
  // While the loading screen is up, nothing.
  auto* loading = world.CreateObject("Loading", &canvas->transform())->AddComponent<UiLoading>();
  garage->LoadingScript = loading;
  garage->FncBackKey();
  EXPECT_EQ(clicked.size(), 3u);
}

}  // namespace
