// The shipped classic garage driven as a player drives it: a fresh install's showroom, taps versus
// drags, the car change on the sinking platform, the sales through the pop-up (the coins and the
// item written together, the pop-up putting the page's buttons away and back), the coins panel,
// the stat bars, the back key and the way to a level.
#include <cmath>

#include "LegacyTestSupport.h"
#include "garage/DragMenuScript.h"
#include "legacy/TotalCoins.h"
#include "legacy/levelSelection.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/MouseDragState.h"
#include "shared/carSelectionState.h"
#include "shared/levelSelectionState.h"
#include "shared/menuCarWheelsState.h"
#include "state/SO_PlayerVehicles.h"

namespace legacy_test {
namespace {

// Plays the shipped garage scene through its own buttons and reads the outcome from three sides:
// the objects shown, the saved prefs and the shared state. A test sets its coins in the prefs
// where it needs them, calls Start, goes from the main menu to the car selection and taps on from
// there. Purchases run from a button through the pop-up to the answer, and the coins, the item and
// the page are checked after it. Moving to another car takes many frames, so tests wait for the
// platform before they read the page. Several tests also require that no errors were collected.
const char* const kCars[] = {"Pebble", "Meridian", "Boulder", "Kestrel", "Brawler", "Vortex"};
const std::string kPage = "CarSelectionPage";

// A missing object and an object without text both give a message with the path instead of a null
// access, so a failed comparison says which text was not found.
std::string TextOf(tw::World& w, const std::string& path) {
  tw::GameObject* g = w.Find(path);
  const tw::TextMesh* t = g ? g->GetComponent<tw::TextMesh>() : nullptr;
  return t ? t->text : "(no text at " + path + ")";
}

class ShippedClassicGarage : public ClassicGarageTest {
 protected:
  // Into the car selection from the main menu.
  void ToCarSelection() {
    // "Play" is the main menu's button; "play" in lower case is the car selection's own and leads
    // on to the levels. The ASSERT below leaves this helper only, not the test that called it.
    Tap("Play");
    ASSERT_TRUE(Active(kPage));
  }
  // The material names of the shown car's body.
  std::vector<std::string> BodyMaterials(int car) {
    // A missing car, body or renderer gives an empty list. A null material keeps its place as an
    // empty name, so the positions still match the renderer's slots.
    std::vector<std::string> names;
    tw::GameObject* c = Page()->cars[static_cast<size_t>(car)].get();
    tw::Transform* body = c ? c->transform().Find("CarBody/body") : nullptr;
    if (auto* r = body ? body->gameObject()->GetComponent<tw::MeshRenderer>() : nullptr)
      for (const auto& m : r->materials) names.push_back(m ? m->name : "");
    return names;
  }
  // The page is read only once the platform is back and two more frames have passed, the same wait
  // the platform test uses before it checks the buttons.
  void NextCar() {
    Tap("next");
    ASSERT_TRUE(WaitForPlatform());
    Frames(2);
  }
};

TEST_F(ShippedClassicGarage, AFreshInstallOwnsTheFirstCarWithWheelSet2AndOrangePaintOnEveryCar) {
  Start();
  EXPECT_EQ(prefs.GetInt("InitialCarsSetupComplete", 0), 1);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kCars[i]);
    tw::GameObject* wheels = shared::menuCarWheels.eachCarCurrentWheels[static_cast<size_t>(i)].get();
    ASSERT_NE(wheels, nullptr);
    EXPECT_EQ(wheels->name(), std::string(kCars[i]) + "_WS_2(Clone)");
    EXPECT_TRUE(wheels->transform().IsChildOf(&Page()->cars[static_cast<size_t>(i)]->transform()));
    // The front wheels stand turned, at the world yaw of -100 degrees.
    const float yaw = wheels->transform().Find("LeftFrontWheelParent")->eulerAngles().y;
    // Adding 360 before the remainder accepts either form of the angle: -100 gives 260, and 260
    // gives 620 and then 260 again.
    EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), 260, 0.5) << "-100 degrees";
  }
  EXPECT_TRUE(Page()->cars[0]->activeSelf());
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(Page()->cars[static_cast<size_t>(i)]->activeSelf());
  EXPECT_EQ(BodyMaterials(0).front(), "Pebble_Orange");
  ToCarSelection();
  EXPECT_EQ(TextOf(world, kPage + "/SpeedText"), "Speed: 25%");
  EXPECT_EQ(TextOf(world, kPage + "/SpeedText/Outline"), "Speed: 25%") << "copied into its outline";
  EXPECT_EQ(TextOf(world, kPage + "/HandlingText/Bevel"), "Handling: 20%") << "and its bevel";
  EXPECT_EQ(TextOf(world, kPage + "/BrakesText"), "Brakes: 15%");
  EXPECT_TRUE(Active(kPage + "/PlayButton"));
  EXPECT_FALSE(Active(kPage + "/BuyButton"));
  EXPECT_FALSE(Active(kPage + "/PriceTag"));
  EXPECT_FALSE(Active(kPage + "/PreviousArrow")) << "no car before the first";
  // The paint panel tags every paint but orange, the wheel panel every set but 1 and 2.
  Tap("paint");
  // Each paint is compared with its own expectation, so a tag missing from a paint for sale fails
  // just as a tag on the owned orange does.
  for (const char* colour : carSelection::kColours)
    EXPECT_EQ(Active(kPage + "/PaintPanel/Tag" + colour), std::string(colour) != "Orange") << colour;
  Tap("wheels");
  EXPECT_FALSE(Active(kPage + "/PaintPanel")) << "one panel at a time";
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(Active(kPage + "/WheelsPanel/Tag_WS_" + std::to_string(n)), n > 2) << n;
  // The stats the catalogue reads are those of this garage's first run.
  EXPECT_EQ(SO_PlayerVehicles::Instance()->ClsCars[1].CurSpeed, 30);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedClassicGarage, ADragTurnsTheShowroomAndPressesNothingWhileATapWithinFivePixelsDoes) {
  Start();
  DragMenuScript* orbit = world.FindObjectOfType<DragMenuScript>();
  ASSERT_NE(orbit, nullptr);
  // Kept from before the drag, since only the change in x shows that the showroom turned.
  const float yaw = orbit->x;
  const tw::Vec2 play = ScreenOf("Play");
  // The drag ends exactly on the button, so only the distance covered can keep it from counting as
  // a press.
  Drag(play + tw::Vec2(-300, -200), play);  // ends on the button, 300 and 200 pixels away
  EXPECT_TRUE(shared::MouseDrag.isDrag) << "until the count after the release passes 0.01 s";
  EXPECT_FALSE(Active(kPage)) << "a drag presses nothing";
  EXPECT_GT(std::fabs(orbit->x - yaw), 5) << "the showroom turned";
  Frames(2);  // the count steps every 0.02 s
  EXPECT_FALSE(shared::MouseDrag.isDrag);
  // A press that wanders 4 pixels one way and 20 the other is still a tap.
  TapAt(play, {4, 20});
  // The press moved 4 pixels in x, under the five of the test's name, so the 20 in y did not turn
  // it into a drag.
  EXPECT_TRUE(Active(kPage));
  EXPECT_FALSE(Active("MainMenuPage"));
}

TEST_F(ShippedClassicGarage, NextSinksThePlatformWhichSwapsTheCarBelowTheGateAndRises) {
  Start();
  ToCarSelection();
  Tap("next");
  EXPECT_TRUE(shared::ShowroomPlatformRotate.goDown);
  EXPECT_EQ(shared::ShowroomPlatformRotate.NextOrPrevious, "Next");
  EXPECT_TRUE(Active(kPage + "/PreviousArrow")) << "the opposite arrow shows";
  Frames(1);
  EXPECT_FALSE(Active(kPage + "/PaintTab")) << "away while the platform moves";
  // If this tap were accepted or queued, the index below would be 2 instead of 1.
  Tap("next");  // while it is moving: refused
  ASSERT_TRUE(WaitForPlatform());
  Frames(2);
  EXPECT_EQ(carSelection::carIndex, 1) << "one car on, not two";
  EXPECT_EQ(prefs.GetInt("selectedCarIndex", -1), 1);
  EXPECT_EQ(carSelection::carTransformName, "Meridian");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Page()->cars[static_cast<size_t>(i)]->activeSelf(), i == 1) << i;
  EXPECT_GT(Page()->PlatformHeight(), 14.2f) << "back at rest";
  // Not owned: the price (the catalogue's, as charged) and the buy button instead of play.
  EXPECT_TRUE(Active(kPage + "/BuyButton"));
  EXPECT_FALSE(Active(kPage + "/PlayButton"));
  EXPECT_FALSE(Active(kPage + "/PaintTab"));
  EXPECT_FALSE(Active(kPage + "/SpeedUpgrade"));
  // Taken from the catalogue and not written out, so the test holds when the shipped price changes
  // and still proves that the tag shows what will be charged.
  const int price = SO_PlayerVehicles::Instance()->ClsCars[1].Price;
  EXPECT_EQ(TextOf(world, kPage + "/PriceTag/PriceText"), carSelection::PriceText(price));
  EXPECT_EQ(TextOf(world, kPage + "/SpeedText"), "Speed: 30%");
}

TEST_F(ShippedClassicGarage, ACarAPaintAWheelSetAndThreeUpgradesAreBoughtWithCoins) {
  prefs.SetInt("TotalCoins", 100000);
  Start();
  ToCarSelection();
  NextCar();
  const int price = SO_PlayerVehicles::Instance()->ClsCars[1].Price;
  Tap("buycar");
  EXPECT_FALSE(Active(kPage)) << "the page goes for a car's pop-up";
  ASSERT_TRUE(Active("BuyPopUp"));
  EXPECT_EQ(TextOf(world, "BuyPopUp/CostText"), " " + std::to_string(price) + " $ ?");
  Tap("YES");
  EXPECT_TRUE(Logged("BuyPopUp    YES"));
  EXPECT_TRUE(Logged("PURCHASED CAR"));
  EXPECT_EQ(prefs.GetInt("iscar1Purchased", 0), 1);
  // A running total that each sale below lowers by its expected price. After the car come 2000 for
  // paint, 2000 for wheels and 8000 for three upgrades, so it ends at 88000 less the car's price.
  int coins = 100000 - price;
  EXPECT_EQ(Coins(), coins);
  EXPECT_FALSE(Active("BuyPopUp"));
  EXPECT_TRUE(Active(kPage + "/PlayButton"));
  EXPECT_FALSE(Active(kPage + "/BuyButton"));
  // The finished sale leaves no type or cost behind, so the next pop-up starts without them.
  EXPECT_EQ(buyPopUP::transactionType, "");
  EXPECT_EQ(buyPopUP::transactionCost, 0);
  // The prefs change with the answer; the counter's text is read a frame later, when it has caught
  // up.
  Frames(1);
  EXPECT_EQ(TextOf(world, "Coins/CoinsText"), std::to_string(coins)) << "the counter follows";

  // A paint: the swatch chosen grows, the car wears it, its tag goes.
  Tap("paint");
  Tap("colorRed");
  ASSERT_TRUE(Active("BuyPopUp"));
  EXPECT_EQ(buyPopUP::transactionType, "paintPurchase");
  Tap("YES");
  coins -= 2000;
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(prefs.GetInt("MeridianColors/Meridian_Red", 0), 1);
  EXPECT_EQ(prefs.GetString("Car1Color", ""), "Meridian_Red");
  EXPECT_EQ(BodyMaterials(1).front(), "Meridian_Red");
  EXPECT_TRUE(Logged("PURCHASED PAINT"));
  tw::GameObject* red = world.Find(kPage + "/PaintPanel/Swatches/colorRed");
  ASSERT_NE(red, nullptr) << "the panel is back with the page";
  // The chosen swatch is 16 wide where the others are 15, which the blue one confirms below.
  EXPECT_EQ(red->transform().localScale().x, 16);
  EXPECT_EQ(red->transform().localScale().y, 8.5f);
  EXPECT_EQ(world.Find(kPage + "/PaintPanel/Swatches/colorBlue")->transform().localScale().x, 15);
  EXPECT_FALSE(Active(kPage + "/PaintPanel/TagRed"));
  // An owned paint is chosen without a pop-up.
  Tap("colorOrange");
  EXPECT_FALSE(Active("BuyPopUp"));
  EXPECT_EQ(prefs.GetString("Car1Color", ""), "Meridian_Orange");

  // A wheel set: mounted, stored, its button larger, its tag gone.
  Tap("wheels");
  Tap("button_WS_4");
  ASSERT_TRUE(Active("BuyPopUp"));
  Tap("YES");
  coins -= 2000;
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(prefs.GetInt("Meridian_WS_4", 0), 1);
  EXPECT_EQ(prefs.GetString("car1Wheels", ""), "Meridian_WS_4");
  EXPECT_EQ(shared::menuCarWheels.eachCarCurrentWheels[1]->name(), "Meridian_WS_4(Clone)");
  EXPECT_TRUE(Logged("PURCHASED WHEELS"));
  EXPECT_EQ(world.Find(kPage + "/WheelsPanel/WheelButtons/button_WS_4")->transform().localScale().x, 3);
  EXPECT_EQ(world.Find(kPage + "/WheelsPanel/WheelButtons/button_WS_1")->transform().localScale().x, 2.5f);
  EXPECT_FALSE(Active(kPage + "/WheelsPanel/Tag_WS_4"));

  // Three speed upgrades at the rule's prices: 30, 35 and 40 cost 2000, 2500 and 3500.
  const int costs[] = {2000, 2500, 3500};
  // The price follows the stat before the upgrade: at 30 it costs 2000 and gives 35, at 35 it
  // costs 2500 and gives 40, at 40 it costs 3500 and gives 45. The count of upgrades rises along
  // with it, and at three the button goes.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Tap("upgradeSpeed");
    ASSERT_TRUE(Active("BuyPopUp"));
    EXPECT_EQ(buyPopUP::transactionCost, costs[k]);
    Tap("YES");
    coins -= costs[k];
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(prefs.GetInt("car1Speed", 0), 35 + 5 * k);
    EXPECT_EQ(prefs.GetInt("car1UpgradedSpeed", 0), k + 1);
    EXPECT_EQ(TextOf(world, kPage + "/SpeedText"), "Speed: " + std::to_string(35 + 5 * k) + "%");
  }
  EXPECT_TRUE(Logged("PURCHASED UPGRADE"));
  EXPECT_FALSE(Active(kPage + "/SpeedUpgrade")) << "three upgrades: its button goes";
  // Handling has had no upgrade, so its button must not go with the one for speed.
  EXPECT_TRUE(Active(kPage + "/HandlingUpgrade"));
  // The catalogue, which the run reads and which saves on exit, has the upgraded stat too.
  EXPECT_EQ(SO_PlayerVehicles::Instance()->ClsCars[1].CurSpeed, 45);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedClassicGarage, ThePopUpPutsThePagesButtonsAwayAndBringsBackOnlyThoseThatWereShown) {
  // Enough for a paint at 2000; with less, the coins panel would open instead of the pop-up.
  prefs.SetInt("TotalCoins", 5000);
  Start();
  ToCarSelection();
  Tap("paint");
  EXPECT_FALSE(Active(kPage + "/BuyButton")) << "the first car is owned";
  Tap("colorBlue");
  ASSERT_TRUE(Active("BuyPopUp"));
  EXPECT_FALSE(carSelection::canRenderGUI) << "no stat bars over the pop-up";
  EXPECT_TRUE(Active(kPage)) << "the page stays for a paint";
  for (const char* b : {"/PlayButton", "/BackButton", "/PaintTab", "/PaintPanel", "/SpeedUpgrade", "/NextArrow"})
    EXPECT_FALSE(Active(kPage + b)) << b;
  Tap("NO");
  EXPECT_FALSE(Active("BuyPopUp"));
  EXPECT_TRUE(carSelection::canRenderGUI);
  // The paint panel was open before the pop-up, so it has to come back as well. The buy button and
  // price tag, hidden all along for an owned car, show that the pop-up restores what was there and
  // does not simply show everything.
  for (const char* b : {"/PlayButton", "/BackButton", "/PaintTab", "/PaintPanel", "/SpeedUpgrade", "/NextArrow"})
    EXPECT_TRUE(Active(kPage + b)) << b;
  EXPECT_FALSE(Active(kPage + "/BuyButton")) << "hidden before, hidden after";
  EXPECT_FALSE(Active(kPage + "/PriceTag"));
  EXPECT_EQ(Coins(), 5000) << "no sale";
  EXPECT_EQ(prefs.GetInt("PebbleColors/Pebble_Blue", 0), 0);
  EXPECT_EQ(buyPopUP::paintName, "");
}

TEST_F(ShippedClassicGarage, OneCoinShortOfAPriceOpensTheCoinsPanelInstead) {
  // One below the paint's price of 2000, so the limit is tested from just under it here and from
  // exactly on it at the end.
  prefs.SetInt("TotalCoins", 1999);
  Start();
  ToCarSelection();
  Tap("paint");
  Tap("colorGreen");
  EXPECT_FALSE(Active("BuyPopUp"));
  EXPECT_TRUE(Active("CoinsPanel"));
  EXPECT_FALSE(Active(kPage));
  Tap("GETMORE");
  EXPECT_TRUE(Active("CoinsInfoPanel"));
  EXPECT_FALSE(Active("CoinsPanel"));
  Tap("BACK");
  EXPECT_TRUE(Active(kPage));
  // 2000 coins reach it.
  prefs.SetInt("TotalCoins", 2000);
  // The prefs were changed while the scene ran, so the tap must read the coins afresh. The paint
  // panel is still open after BACK, which is why the swatch can be tapped directly.
  Tap("colorGreen");
  EXPECT_TRUE(Active("BuyPopUp"));
  EXPECT_EQ(Coins(), 2000);
}

TEST_F(ShippedClassicGarage, TheStatBarsCloseOnTheStatByThreeTimesTheStepEachStep) {
  prefs.SetInt("TotalCoins", 10000);
  Start();
  ToCarSelection();
  carSelection* page = Page();
  EXPECT_FLOAT_EQ(page->speedBar, 0.25f);
  Tap("upgradeSpeed");
  Tap("YES");
  // From the frame of the answer the bar moves 6 % of the way to 0.30 each physics step.
  const float before = page->speedBar;
  world.StepFrame();
  const float after = page->speedBar;
  // The step is 0.02 s and three times that is 0.06. With the bar at 0.25 the gap to 0.30 is 0.05,
  // so one step would add 0.003.
  EXPECT_NEAR(after - before, (0.30f - before) * 0.06f, 1e-5);
  Frames(100);
  // Each step leaves 94 % of the gap, so after 100 steps about 0.2 % of it remains. The formula
  // relies on one physics step per frame.
  EXPECT_NEAR(page->speedBar, 0.30f - (0.30f - after) * std::pow(0.94f, 100.0f), 1e-4);
  EXPECT_NEAR(page->handlingBar, 0.20f, 1e-6) << "the others stay";
}

TEST_F(ShippedClassicGarage, TheBackKeyStepsBackAPageAtATimeAndNotPastTheMenuOrThePopUp) {
  prefs.SetInt("TotalCoins", 5000);
  Start();
  Key(tw::Key::Escape);
  EXPECT_TRUE(Active("MainMenuPage")) << "the back key does not leave the main menu";
  ToCarSelection();
  Tap("play");
  EXPECT_TRUE(Active("LevelSelectionPage"));
  EXPECT_FALSE(carSelection::canRenderGUI);
  Key(tw::Key::Escape);
  EXPECT_TRUE(Active(kPage));
  EXPECT_FALSE(Active("LevelSelectionPage"));
  EXPECT_TRUE(carSelection::canRenderGUI);
  Tap("upgradeBrakes");
  ASSERT_TRUE(Active("BuyPopUp"));
  // Were the key obeyed here, the page behind would change while a sale was still waiting for its
  // answer. After NO the same key works again.
  Key(tw::Key::Escape);
  EXPECT_TRUE(Active("BuyPopUp")) << "nothing while the pop-up is open";
  EXPECT_TRUE(Active(kPage));
  Tap("NO");
  Key(tw::Key::Escape);
  EXPECT_TRUE(Active("MainMenuPage"));
  EXPECT_FALSE(Active(kPage));
}

TEST_F(ShippedClassicGarage, ALevelButtonLoadsItsLevelWhoseScoreDisplayPaysTheCoinsAndLeadsBack) {
  Start();
  ToCarSelection();
  Tap("play");
  EXPECT_EQ(SO_PlayerVehicles::Instance()->CurVehicleId, 0) << "the run drives the car shown";
  // The name matches no level, so the page has to stay and the tap on "city" that follows must
  // still work.
  Tap("dayLight");  // bounces, no more
  EXPECT_TRUE(Active("LevelSelectionPage"));
  Tap("city");
  EXPECT_EQ(shared::levelSelection.levelName, "City");
  EXPECT_TRUE(Active("LoadingSpinner"));
  EXPECT_FALSE(Active("LevelSelectionPage"));
  // The load is delayed on purpose for the spinner: after 140 frames the garage is still active,
  // and 20 frames later the level has to be there.
  Frames(140);
  EXPECT_EQ(world.activeSceneName(), "ClassicGarage");
  Frames(20);
  ASSERT_EQ(world.activeSceneName(), "City");

  // The run there ends; its score display pays the classic coins and its garage button leads back.
  prefs.SetInt("TotalCoins", 300);
  // A few frames in the new scene come before the run is ended, so its objects are up when the
  // event is raised.
  Frames(5);
  shared::GamePlayController.isGameEnded = true;
  shared::GamePlayController.distTraveled = shared::GamePlayController.distanceTravelled = 2;
  shared::GamePlayController.finalScore = 640;
  shared::CarController.gameEnded.Raise(nullptr);
  // Read after the raise because the score display works out the cash in answer to it. The coins
  // are checked with no frame between, so the payment has to happen within the raise itself.
  const int cash = shared::GamePlayController.totalCash;
  ASSERT_GT(cash, 0);
  EXPECT_EQ(Coins(), 300 + cash);
  // The garage button cannot be tapped before the score display has finished its sequence.
  Frames(200);  // until its buttons are back
  Tap("garage");
  Frames(2);
  EXPECT_EQ(world.activeSceneName(), "ClassicGarage");
  EXPECT_EQ(TextOf(world, "Coins/CoinsText"), std::to_string(300 + cash));
  EXPECT_EQ(prefs.GetInt("CityHighScore", 0), 640);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedClassicGarage, TheCoinKeyFillsTheCounterAtOnce) {
  Start();
  Frames(1);
  EXPECT_EQ(TextOf(world, "Coins/CoinsText"), "0");
  // Control and shift are pressed and not let go, so both are still held when R arrives a frame
  // later.
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::LeftControl, true));
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::LeftShift, true));
  Frames(1);
  Key(tw::Key::R);
  EXPECT_EQ(Coins(), 10000000);
  EXPECT_EQ(TextOf(world, "Coins/CoinsText"), "10000000");
}

TEST(LevelNames, EveryLevelButtonNamesALegacyLevel) {
  struct Case {
    const char* button;
    const char* level;
  };
  // The names are matched by exact case: "city" gives "City", while "City" itself gives nothing,
  // although "Desert" and "Snow" are spelled alike on both sides. A button that is no level, such
  // as "back", gives an empty name.
  for (const Case& c : {Case{"highway", "highway"}, Case{"city", "City"}, Case{"Desert", "Desert"},
                        Case{"japan", "Japan"}, Case{"Snow", "Snow"}, Case{"City", ""}, Case{"back", ""}})
    EXPECT_EQ(levelSelection::LevelOf(c.button), c.level) << c.button;
}

}  // namespace
}  // namespace legacy_test
