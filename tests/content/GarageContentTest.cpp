// The shipped garage as the player meets it: every catalogue car in the showroom in catalogue
// order and paintable, the platform at the heights its garage gates need, one paint and wheel
// button per catalogue entry, a level button for every endless level of the build list that loads
// it through the loading screen, sales that reach the save, and the back key on every page.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "GarageSupport.h"
#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "garage/ShowroomPlatformRotate.h"
#include "platform/audio/AudioSource.h"
#include "garage/UiButtonHandler.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "garage/UiVehicleColor.h"
#include "garage/UiVehicleWheel.h"
#include "sceneflow/UiLoading.h"
#include "shared/ClassWideState.h"
#include "state/Prefs.h"
#include "vehicle/CarController.h"

namespace content_test {
namespace {

// Loads the shipped S1_MainMenu scene into a fresh world for each test, plays it by button presses
// and stepped frames, and compares what the pages show with the car catalogue and the save. Start
// fills garage and cars, which are null until then; a press only sends a click, so the steps run
// press, then Frames or WaitForPlatform, then the checks. Static members such as
// UiMainMenu::carIndex outlive a world, which is why the fixture clears the class-wide state on
// both sides of a test.
class ShippedGarage : public ::testing::Test {
 protected:
  void SetUp() override { shared::ResetClassWideState(); }
  void TearDown() override {
    // The scene stops first, so that anything its objects still write to the class-wide state
    // while they shut down is cleared by the reset after it.
    StopShippedScene(world);
    shared::ResetClassWideState();
  }
  // The shipped garage after its first frame, with `bank` cash in the save.
  void Start(int bank = 0) {
    prefs.SetInt(Prefs::MoneyInBank, bank);
    ASSERT_EQ(StartShippedScene(world, prefs, "S1_MainMenu"), "");
    world.StepFrame();
    garage = world.FindObjectOfType<UiMainMenu>();
    ASSERT_NE(garage, nullptr);
    cars = SO_PlayerVehicles::Instance();
    ASSERT_NE(cars, nullptr);
  }
  void Press(const std::string& name) { ASSERT_TRUE(PressButton(world, name)) << name; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }

  // Declared before world and so destroyed after it: the scene in that world is started on this
  // store.
  tw::PrefStore prefs;  // in memory
  tw::World world;
  UiMainMenu* garage = nullptr;
  SO_PlayerVehicles* cars = nullptr;
};

TEST_F(ShippedGarage, TheShowroomHoldsEveryCatalogueCarInOrderEachPaintable) {
  Start();
  ASSERT_FALSE(cars->ClsCars.empty());
  // One index i runs through Vehicles, ClsCars and eachCarCurrentWheels, so equal lengths are
  // asserted before the loop reads them.
  ASSERT_EQ(garage->Vehicles.size(), cars->ClsCars.size());
  ASSERT_LE(garage->Vehicles.size(), static_cast<size_t>(shared::kShowroomCarSlots));
  for (size_t i = 0; i < garage->Vehicles.size(); ++i) {
    tw::GameObject* car = garage->Vehicles[i].get();
    ASSERT_NE(car, nullptr) << i;
    SCOPED_TRACE(car->name());
    EXPECT_EQ(car->name(), cars->ClsCars[i].KeyName()) << "catalogue order and key names";
    EXPECT_EQ(car->activeSelf(), static_cast<int>(i) == cars->CurVehicleId);
    EXPECT_TRUE(IsInTree(car, garage->carPlatform.get())) << "it rides the platform";
    // Nothing of a run wakes up in the showroom.
    if (auto* drive = car->GetComponent<CarController>()) {
      EXPECT_FALSE(drive->enabled());
    }
    // A paint slot on a "body" grandchild, and its current wheel set mounted.
    int slots = 0;
    // Looks exactly two levels down, car to part to piece, and counts materials on pieces called
    // body whose name contains the car's name and an underscore. The underscore matters: for a car
    // named car1 a bare name would also match car10_Red. Empty material slots are skipped.
    for (tw::Transform* part : car->transform().children())
      for (tw::Transform* piece : part->children())
        if (piece->gameObject()->name() == "body")
          if (auto* r = piece->gameObject()->GetComponent<tw::MeshRenderer>())
            for (const auto& m : r->materials)
              if (m && m->name.find(car->name() + "_") != std::string::npos) ++slots;
    EXPECT_GT(slots, 0) << "no material named after the car on a body part";
    EXPECT_EQ(menuCarWheels::eachCarCurrentWheels[i]->transform().parent(), &car->transform());
  }
}

TEST_F(ShippedGarage, ThePlatformRestsAboveTheChangeGateAndSinksBelowTheSwapGate) {
  Start();
  tw::GameObject* platform = garage->carPlatform.get();
  ASSERT_NE(platform, nullptr);
  auto* rotate = platform->GetComponent<ShowroomPlatformRotate>();
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->target.get(), platform);
  EXPECT_FLOAT_EQ(garage->PlatformHeight(), 14.26f);
  Press("Btn_VehicleSelection");
  Frames(1);
  Press("Btn_NextVehicle");
  float lowest = 100;
  // The height is sampled before each step and once more after the last, so lowest includes the
  // frame in which carIndex turns to 1. From 14.26 at the start the sinking samples pull it down
  // to 10.2, where the car is changed; 200 frames without a change fail.
  ASSERT_TRUE(StepUntil(world, [&] {
    lowest = std::min(lowest, garage->PlatformHeight());
    return UiMainMenu::carIndex == 1;
  }, 200));
  EXPECT_FLOAT_EQ(lowest, 10.2f);
  // The index changes at the bottom, so the rise is still to come and has to finish before the
  // resting height is read.
  ASSERT_TRUE(WaitForPlatform(world));
  EXPECT_GT(garage->PlatformHeight(), 14.26f);
}

TEST_F(ShippedGarage, EveryCarsPaintsAndWheelSetsHaveOneButtonEach) {
  Start();
  Press("Btn_VehicleSelection");
  Frames(1);
  // The page has one set of paint buttons and one of wheel buttons that all cars share, so each
  // car's catalogue lists must be as long as those sets: a car with one paint more would have a
  // paint no button reaches.
  for (size_t i = 0; i < cars->ClsCars.size(); ++i) {
    const ClassCars& car = cars->ClsCars[i];
    SCOPED_TRACE(car.KeyName());
    ASSERT_NE(car.SO_VehicleColors.get(), nullptr);
    ASSERT_NE(car.SO_VehicleWheels.get(), nullptr);
    EXPECT_EQ(car.SO_VehicleColors->ClsColors.size(), garage->VehicleColors.size());
    EXPECT_EQ(car.SO_VehicleWheels->ClsWheels.size(), garage->VehicleWheels.size());
    for (const ClassWheels& w : car.SO_VehicleWheels->ClsWheels)
      EXPECT_NE(w.WheelImage.get(), nullptr) << w.Name << " has no picture";
  }
  for (const auto& b : garage->VehicleColors) ASSERT_NE(b.get(), nullptr);
  for (const auto& b : garage->VehicleWheels) ASSERT_NE(b.get(), nullptr);
}

// Every reference of the garage is authored: a missing one would silently leave a page dead.
TEST_F(ShippedGarage, EveryReferenceOfTheGarageIsSet) {
  Start();
  const UiMainMenu::ClsUi& ui = garage->Ui;
  auto Set = [](const auto& ref) { return static_cast<bool>(ref); };
  // The flags are taken once, while the table is built, and the name beside each is what a failure
  // prints. A reference added to the page is covered only after it gets a row here.
  const std::pair<const char*, bool> refs[] = {
      {"Panels.MainMenu", Set(ui.Panels.MainMenu)}, {"Panels.VehicleSelection", Set(ui.Panels.VehicleSelection)},
      {"Panels.LevelSelection", Set(ui.Panels.LevelSelection)}, {"Panels.Settings", Set(ui.Panels.Settings)},
      {"Panels.Quit", Set(ui.Panels.Quit)}, {"Panels.Buy", Set(ui.Panels.Buy)}, {"Panels.FreeCash", Set(ui.Panels.FreeCash)},
      {"Panels.Paints", Set(ui.Panels.Paints)}, {"Panels.Wheels", Set(ui.Panels.Wheels)},
      {"Buttons.VehicleSelection", Set(ui.Buttons.VehicleSelection)},
      {"Buttons.LevelSelection", Set(ui.Buttons.LevelSelection)}, {"Buttons.Buy", Set(ui.Buttons.Buy)},
      {"Buttons.NextVehicle", Set(ui.Buttons.NextVehicle)}, {"Buttons.PrevVehicle", Set(ui.Buttons.PrevVehicle)},
      {"Buttons.Paints", Set(ui.Buttons.Paints)}, {"Buttons.Wheels", Set(ui.Buttons.Wheels)},
      {"Buttons.UpgradeSpeed", Set(ui.Buttons.UpgradeSpeed)},
      {"Buttons.UpgradeHandling", Set(ui.Buttons.UpgradeHandling)},
      {"Buttons.UpgradeBraking", Set(ui.Buttons.UpgradeBraking)},
      {"Buttons.Accelerometer", Set(ui.Buttons.Accelerometer)}, {"Buttons.Buttons", Set(ui.Buttons.Buttons)},
      {"Buttons.SteeringWheel", Set(ui.Buttons.SteeringWheel)}, {"Buttons.Low", Set(ui.Buttons.Low)},
      {"Buttons.Medium", Set(ui.Buttons.Medium)}, {"Buttons.High", Set(ui.Buttons.High)},
      {"Buttons.Ultra", Set(ui.Buttons.Ultra)}, {"Sliders.Speed", Set(ui.Sliders.Speed)},
      {"Sliders.Handling", Set(ui.Sliders.Handling)}, {"Sliders.Braking", Set(ui.Sliders.Braking)},
      {"Texts.MoneyInBank", Set(ui.Texts.MoneyInBank)}, {"Texts.Price", Set(ui.Texts.Price)},
      {"Texts.Speed", Set(ui.Texts.Speed)}, {"Texts.Handling", Set(ui.Texts.Handling)},
      {"Texts.Brakes", Set(ui.Texts.Brakes)}, {"Texts.Paints", Set(ui.Texts.Paints)}, {"Texts.Wheels", Set(ui.Texts.Wheels)},
      {"Texts.Cost", Set(ui.Texts.Cost)}, {"Toggles.Sfx", Set(ui.Toggles.Sfx)}, {"Toggles.Music", Set(ui.Toggles.Music)},
      {"OtherUi.PriceTag", Set(ui.OtherUi.PriceTag)}, {"carPlatform", Set(garage->carPlatform)},
      {"VehicleColorsParent", Set(garage->VehicleColorsParent)},
      {"VehicleWheelsParent", Set(garage->VehicleWheelsParent)}, {"LoadingScript", Set(garage->LoadingScript)},
  };
  for (const auto& [name, set] : refs) EXPECT_TRUE(set) << name;
  EXPECT_FALSE(garage->BackSteps.empty());
  // The garage opens on its main page, nothing else of it shown.
  EXPECT_TRUE(ui.Panels.MainMenu->activeInHierarchy());
  for (const auto* p : {&ui.Panels.VehicleSelection, &ui.Panels.LevelSelection, &ui.Panels.Settings,
                        &ui.Panels.Quit, &ui.Panels.Buy, &ui.Panels.FreeCash})
    EXPECT_FALSE((*p)->activeInHierarchy()) << (*p)->name();
  EXPECT_FALSE(garage->LoadingScript->gameObject()->activeInHierarchy());
}

// The garage starts with the stored volumes: both off shows both toggles off and leaves its music
// silent; switching music on in the settings gives the loop its volume back.
TEST_F(ShippedGarage, StartsWithTheStoredVolumesAndTheMusicFollowsItsToggle) {
  // Start is not used here because the volumes have to be set in the callback handed to
  // StartShippedScene; its other steps are repeated by hand, and cars stays null in this test.
  prefs.SetInt(Prefs::MoneyInBank, 0);
  ASSERT_EQ(StartShippedScene(world, prefs, "S1_MainMenu", [] {
              SO_MainManager* s = SO_MainManager::Instance();
              s->SfxVolume = 0;
              s->MusicVolume = 0;
            }),
            "");
  world.StepFrame();
  garage = world.FindObjectOfType<UiMainMenu>();
  ASSERT_NE(garage, nullptr);
  EXPECT_FALSE(garage->Ui.Toggles.Sfx->isOn);
  EXPECT_FALSE(garage->Ui.Toggles.Music->isOn);
  tw::GameObject* music = world.Find("MenuMusic");
  ASSERT_NE(music, nullptr) << "the garage plays the menu music";
  auto* loop = music->GetComponent<tw::AudioSource>();
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(loop->isPlaying());
  Press("Btn_Settings");
  Frames(1);
  Press("Tgl_Music");
  Frames(2);
  // The one click has to reach three places: the stored volume goes from 0 to 1, the toggle reads
  // on, and the audio source gets the same 1.
  EXPECT_EQ(SO_MainManager::Instance()->MusicVolume, 1.0f);
  EXPECT_TRUE(garage->Ui.Toggles.Music->isOn);
  EXPECT_EQ(loop->volume, 1.0f);
}

// The endless levels of the build list (the race variants, named with " 1", get their own row;
// the legacy garage's levels are chosen in that garage).
std::vector<std::string> EndlessLevels() {
  std::vector<std::string> out;
  const std::vector<std::string> legacy = BuildListLegacyLevels();
  // Keeps build list order. A name such as "S2_Desert 1" is dropped by its last two characters,
  // City because it is in the legacy list, and S2_Desert stays. The size test comes first because
  // for a shorter name size() - 2 would wrap round and compare would throw; such a name is kept
  // unless it is a legacy one.
  for (const std::string& s : BuildListLevels())
    if ((s.size() < 2 || s.compare(s.size() - 2, 2, " 1") != 0) &&
        std::find(legacy.begin(), legacy.end(), s) == legacy.end())
      out.push_back(s);
  return out;
}

// The parameter is a scene name and serves three times: as the end of the button's name, as the
// scene expected to become active, and for the test's own name.
class LevelButtons : public ShippedGarage, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelButtons, LoadTheirLevelThroughTheLoadingScreenWithLevelNumber0) {
  Start();
  // Any value but 0 would do: it makes the later check for 0 prove that the press wrote it.
  UiMainMenu::levelNumber = 4;
  Press("Btn_LevelSelection");
  Frames(1);
  Press("Btn_" + GetParam());
  UiLoading* loading = garage->LoadingScript.get();
  ASSERT_NE(loading, nullptr);
  // No frame is stepped between the press and these checks, so the click itself has to show the
  // screen and set the level number.
  EXPECT_TRUE(loading->gameObject()->activeInHierarchy()) << "the loading screen shows";
  EXPECT_EQ(UiMainMenu::levelNumber, 0);
  ASSERT_TRUE(StepUntil(world, [&] { return world.activeSceneName() == GetParam(); }, 600));
  EXPECT_EQ(UiLoading::lastPercentage, 100);
  Frames(2);
  EXPECT_NE(world.FindObjectOfType<CarController>(), nullptr) << "the run's car is there";
}

// Levels come from the build list when the tests are registered, so a new one gets its test
// without a change here. googletest allows only letters, digits and underscores in the name
// suffix, which is why the scene name goes through TestNameOf.
INSTANTIATE_TEST_SUITE_P(BuildList, LevelButtons, ::testing::ValuesIn(EndlessLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(ShippedGarage, PagingThroughEveryCarOnTheSinkingAndRisingPlatform) {
  Start();
  Press("Btn_VehicleSelection");
  Frames(1);
  const int count = static_cast<int>(cars->ClsCars.size());
  // With three cars the index goes 1, 2 on the way out and 1, 0 on the way back. With a single car
  // neither loop runs and both arrow buttons must be hidden at once.
  for (int i = 1; i < count; ++i) {
    Press("Btn_NextVehicle");
    ASSERT_TRUE(WaitForPlatform(world));
    Frames(1);
    EXPECT_EQ(UiMainMenu::carIndex, i);
    EXPECT_TRUE(garage->Vehicles[static_cast<size_t>(i)]->activeInHierarchy());
    EXPECT_EQ(garage->Ui.Texts.Price->text,
              "Price : " + std::to_string(cars->ClsCars[static_cast<size_t>(i)].Price) + "$ ");
  }
  EXPECT_FALSE(garage->Ui.Buttons.NextVehicle->activeInHierarchy()) << "the last car";
  for (int i = count - 2; i >= 0; --i) {
    Press("Btn_PrevVehicle");
    ASSERT_TRUE(WaitForPlatform(world));
    Frames(1);
    EXPECT_EQ(UiMainMenu::carIndex, i);
  }
  EXPECT_FALSE(garage->Ui.Buttons.PrevVehicle->activeInHierarchy()) << "the first car";
  EXPECT_EQ(cars->CurVehicleId, 0) << "only owned cars become the selected one";
}

// A car, an upgrade, a paint and a wheel set bought with the buttons of the shipped pages; each
// is in the save with the money as soon as it is bought.
TEST_F(ShippedGarage, EverySaleThroughTheShippedButtonsReachesTheSave) {
  // The amount has to cover all four purchases below; with too little cash the not-enough-cash
  // panel opens instead of the purchase pop-up.
  Start(200000);
  Press("Btn_VehicleSelection");
  Frames(1);
  Press("Btn_NextVehicle");
  ASSERT_TRUE(WaitForPlatform(world));
  Frames(1);
  const ClassCars& car = cars->ClsCars[1];
  Press("Btn_BuyVehicle");
  Frames(1);
  EXPECT_EQ(garage->Ui.Texts.Cost->text, " " + std::to_string(car.Price) + " $ ?");
  Press("Btn_BuyYes");
  Frames(2);
  // The expected balance, lowered by each price in turn. The default of -1 in the reads keeps a
  // missing key from passing as a balance.
  int bank = 200000 - car.Price;
  EXPECT_EQ(prefs.GetInt(Prefs::MoneyInBank, -1), bank);
  EXPECT_EQ(prefs.GetInt(car.KeyName(), 0), 1);
  EXPECT_EQ(cars->CurVehicleId, 1);
  EXPECT_FALSE(garage->Ui.Panels.Buy->activeInHierarchy()) << "the pop-up closed itself";

  // UpgradeCost depends on the current level, so the price is taken before the purchase can change
  // CurSpeed.
  const int cost = UiMainMenu::UpgradeCost(UpgradeTypes::Speed, car.CurSpeed);
  Press("Btn_UpgradeSpeed");
  Frames(1);
  Press("Btn_BuyYes");
  Frames(1);
  bank -= cost;
  EXPECT_EQ(prefs.GetInt(Prefs::MoneyInBank, -1), bank);
  EXPECT_EQ(prefs.GetInt("car1Speed", -1), car.CurSpeed);

  Press("Btn_Paints");
  Frames(1);
  // Button names count from 1 and the catalogue from 0: Btn_Paint2 sells ClsColors[1], as
  // Btn_Wheel3 sells ClsWheels[2] further down.
  const ClassColors& paint = car.SO_VehicleColors->ClsColors[1];
  Press("Btn_Paint2");
  Frames(1);
  Press("Btn_BuyYes");
  Frames(1);
  bank -= paint.Price;
  EXPECT_EQ(prefs.GetInt(Prefs::MoneyInBank, -1), bank);
  EXPECT_EQ(prefs.GetInt(car.KeyName() + paint.Name, 0), 1);
  EXPECT_EQ(car.SO_VehicleColors->CurColorId, 1);

  Press("Btn_Wheels");
  Frames(1);
  const ClassWheels& set = car.SO_VehicleWheels->ClsWheels[2];
  Press("Btn_Wheel3");
  Frames(1);
  Press("Btn_BuyYes");
  Frames(1);
  bank -= set.Price;
  EXPECT_EQ(prefs.GetInt(Prefs::MoneyInBank, -1), bank);
  EXPECT_EQ(prefs.GetInt(car.KeyName() + set.Name, 0), 1);
  EXPECT_EQ(menuCarWheels::eachCarCurrentWheels[1]->name(), set.Name + "(Clone)");
  EXPECT_EQ(garage->Ui.Texts.MoneyInBank->text, std::to_string(bank));
}

// Escape steps back one page from every page, and from the main page asks whether to quit.
TEST_F(ShippedGarage, EscapeStepsBackFromEveryPage) {
  Start(10);
  // A full key press: down for one frame, up for the next. Without the release the key would still
  // be held at the following call and would not count as pressed anew.
  auto escape = [&] {
    world.service<tw::Input>()->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, true));
    Frames(1);
    world.service<tw::Input>()->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, false));
    Frames(1);
  };
  const UiMainMenu::ClsUi& ui = garage->Ui;
  for (const char* page : {"Btn_VehicleSelection", "Btn_LevelSelection", "Btn_Settings"}) {
    SCOPED_TRACE(page);
    Press(page);
    Frames(1);
    EXPECT_FALSE(ui.Panels.MainMenu->activeInHierarchy());
    escape();
    EXPECT_TRUE(ui.Panels.MainMenu->activeInHierarchy());
    EXPECT_EQ(garage->SelectedMenu, EnumMenus::MainMenu);
  }
  // Pop-up, then panel, then page.
  Press("Btn_VehicleSelection");
  Frames(1);
  Press("Btn_Paints");
  Frames(1);
  Press("Btn_Paint2");  // not owned, 10 cash: the not-enough-cash panel
  Frames(1);
  ASSERT_TRUE(ui.Panels.FreeCash->activeInHierarchy());
  escape();
  EXPECT_FALSE(ui.Panels.FreeCash->activeInHierarchy());
  EXPECT_TRUE(ui.Panels.Paints->activeInHierarchy());
  escape();
  EXPECT_FALSE(ui.Panels.Paints->activeInHierarchy());
  EXPECT_TRUE(ui.Panels.VehicleSelection->activeInHierarchy());
  escape();
  EXPECT_TRUE(ui.Panels.MainMenu->activeInHierarchy());
  escape();
  EXPECT_TRUE(ui.Panels.Quit->activeInHierarchy()) << "the main page asks before quitting";
  // On the quit question escape means no: it closes the question and must not request the end.
  escape();
  EXPECT_FALSE(ui.Panels.Quit->activeInHierarchy());
  EXPECT_FALSE(world.quitRequested());
  Press("Btn_Quit");
  Frames(1);
  Press("Btn_QuitYes");
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace content_test
