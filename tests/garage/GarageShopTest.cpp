// The garage's sales: the upgrade cost rule and its examples, a balance exactly at the price and
// one short, the pop-up's text, confirming and declining, the keys a confirmed purchase writes
// with the money, paints and wheel sets chosen and bought, and the two panels.
#include <numeric>

#include "GarageFixture.h"

using garage_test::GarageFixture;

namespace {

TEST(UpgradeCost, TheRuleAndItsExamples) {
  struct Case {
    UpgradeTypes stat;
    int level, cost;
  };
  const Case cases[] = {
      {UpgradeTypes::Speed, 25, 1500},    {UpgradeTypes::Speed, 50, 6000},
      {UpgradeTypes::Speed, 95, 21500},   {UpgradeTypes::Speed, 10, 0},
      {UpgradeTypes::Handling, 15, 500},  {UpgradeTypes::Handling, 20, 1000},
      {UpgradeTypes::Handling, 21, 1000}, {UpgradeTypes::Handling, 50, 6000},
      {UpgradeTypes::Handling, 90, 19000}, {UpgradeTypes::Brakes, 15, 500},
      {UpgradeTypes::Brakes, 20, 1000},   {UpgradeTypes::Brakes, 90, 19000},
      // Far outside the catalogue's range (an edited save): no overflow, still a multiple of 500.
      {UpgradeTypes::Speed, 100000, 2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiMainMenu::UpgradeCost(c.stat, c.level), c.cost)
        << static_cast<int>(c.stat) << " at " << c.level;
  int ladder = 0;
  for (int v = 25; v < 100; v += 5) ladder += UiMainMenu::UpgradeCost(UpgradeTypes::Speed, v);
  EXPECT_EQ(ladder, 143000) << "the whole speed ladder 25 to 100";
}

class ShopTest : public GarageFixture {
 protected:
  void SetUp() override {
    GarageFixture::SetUp();
    Start();
    EnterSelection();
  }
  void ShowCar(int index) {
    while (UiMainMenu::carIndex != index) {
      Press("Btn_NextVehicle");
      WaitForPlatform();
    }
  }
};

TEST_F(ShopTest, ABalanceExactlyAtThePriceIsEnoughAndOneLessIsNot) {
  ShowCar(1);  // 20000
  struct Case {
    int bank;
    bool popUp;
  };
  for (const Case& c : {Case{20000, true}, Case{19999, false}}) {
    SCOPED_TRACE(c.bank);
    SetBank(c.bank);
    ui().Panels.Buy->SetActive(false);
    ui().Panels.FreeCash->SetActive(false);
    Press("Btn_BuyVehicle");
    EXPECT_EQ(Shown(ui().Panels.Buy), c.popUp);
    EXPECT_EQ(Shown(ui().Panels.FreeCash), !c.popUp);
    if (c.popUp) {
      EXPECT_EQ(ui().Texts.Cost->text, " 20000 $ ?");
      EXPECT_EQ(garage->ItemType, ItemTypes::Car);
      EXPECT_EQ(UiMainMenu::transactionCost, 20000);
    }
  }
  // A car too dear also closes an open pop-up.
  ui().Panels.Buy->SetActive(true);
  Press("Btn_BuyVehicle");
  EXPECT_FALSE(Shown(ui().Panels.Buy));
}

TEST_F(ShopTest, ConfirmingACarTakesTheMoneyAndWritesTheCarWithIt) {
  ShowCar(1);
  SetBank(25000);
  Press("Btn_BuyVehicle");
  Buy();
  EXPECT_TRUE(cars.ClsCars[1].Unlocked);
  EXPECT_EQ(cars.CurVehicleId, 1) << "a bought car that is shown is the selected car";
  EXPECT_EQ(garage->moneyInBank, 5000);
  EXPECT_EQ(ui().Texts.MoneyInBank->text, "5000");
  // In the store at once, both of them: the money and the car.
  EXPECT_EQ(prefs.GetInt("MoneyInBank", -1), 5000);
  EXPECT_EQ(prefs.GetInt("Beta", 0), 1);
  // Its level button, wheel tab and upgrades are offered in the same refresh.
  EXPECT_TRUE(Shown(ui().Buttons.LevelSelection));
  EXPECT_TRUE(Shown(ui().Buttons.Wheels));
  EXPECT_TRUE(Shown(ui().Buttons.UpgradeSpeed));
  EXPECT_FALSE(Shown(ui().OtherUi.PriceTag));
  EXPECT_EQ(garage->ItemType, ItemTypes::None);
  EXPECT_EQ(UiMainMenu::transactionCost, 0);
}

TEST_F(ShopTest, DecliningLeavesTheCashAndTheCatalogueAsTheyWere) {
  ShowCar(1);
  SetBank(25000);
  Press("Btn_BuyVehicle");
  Buy("Btn_BuyNo");
  EXPECT_FALSE(cars.ClsCars[1].Unlocked);
  EXPECT_EQ(garage->moneyInBank, 25000);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", -1), 25000);
  EXPECT_FALSE(prefs.HasKey("Beta"));
  EXPECT_EQ(garage->ItemType, ItemTypes::None);
  EXPECT_EQ(UiMainMenu::transactionCost, 0);
  // Confirming with nothing pending takes nothing and grants nothing.
  Buy();
  EXPECT_EQ(garage->moneyInBank, 25000);
  EXPECT_FALSE(cars.ClsCars[1].Unlocked);
}

TEST_F(ShopTest, UpgradesCostByTheRuleRaiseTheStatBy5AndWriteItsKeyWithTheMoney) {
  SetBank(1500);
  Press("Btn_UpgradeSpeed");  // level 25: 1500, exactly the balance
  ASSERT_TRUE(Shown(ui().Panels.Buy));
  EXPECT_EQ(ui().Texts.Cost->text, " 1500 $ ?");
  EXPECT_EQ(garage->UpgradeType, UpgradeTypes::Speed);
  Buy();
  EXPECT_EQ(cars.ClsCars[0].CurSpeed, 30);
  EXPECT_EQ(ui().Texts.Speed->text, "30 %");
  EXPECT_EQ(garage->moneyInBank, 0);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", -1), 0);
  // The raised level is in the store with the money.
  EXPECT_EQ(prefs.GetInt("car0Speed", -1), 30);
  // Whatever the key held before (an older garage's value): it now holds the car's own level, so
  // a process killed before the next save keeps what was paid for.
  prefs.SetInt("car0Handling", 40);
  SetBank(999);
  ui().Panels.Buy->SetActive(false);
  Press("Btn_UpgradeHandling");  // level 20: 1000
  EXPECT_TRUE(Shown(ui().Panels.FreeCash));
  EXPECT_FALSE(Shown(ui().Panels.Buy)) << "an upgrade too dear leaves the pop-up alone";
  SetBank(1000);
  Press("Btn_UpgradeHandling");
  Buy();
  EXPECT_EQ(cars.ClsCars[0].CurHandling, 25);
  EXPECT_EQ(prefs.GetInt("car0Handling", -1), 25);
  EXPECT_EQ(garage->moneyInBank, 0);
}

TEST_F(ShopTest, AnUpgradeCosting0IsGrantedForFree) {
  cars.ClsCars[0].CurSpeed = 10;  // 10 × 10 / 25 = 4; 4 × 60 / 500 = 0
  garage->FncShowCarInfo();
  SetBank(0);
  Press("Btn_UpgradeSpeed");
  ASSERT_TRUE(Shown(ui().Panels.Buy));
  EXPECT_EQ(ui().Texts.Cost->text, " 0 $ ?");
  Buy();
  EXPECT_EQ(cars.ClsCars[0].CurSpeed, 15);
  EXPECT_EQ(garage->moneyInBank, 0);
}

TEST_F(ShopTest, TheBankIsHeldToTheIntRange) {
  SetBank(-2147483647);
  cars.ClsCars[0].CurSpeed = 25;
  garage->moneyInBank = 2147483647;
  garage->FncChangeMoneyInBank(100);
  EXPECT_EQ(garage->moneyInBank, 2147483647);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 2147483647);
}

// ---- paints and wheels

class PaintTest : public ShopTest {
 protected:
  const std::vector<tw::Ref<tw::Material>>& BodyMaterials(int car) {
    return vehicles[static_cast<size_t>(car)]
        ->transform()
        .Find("CarBody/body")
        ->gameObject()
        ->GetComponent<tw::MeshRenderer>()
        ->materials;
  }
  tw::Material* Paint(int car, int p) { return materials[static_cast<size_t>(car * 3 + p)].get(); }
};

TEST_F(PaintTest, TheButtonsAreDressedForTheShownCar) {
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(paintButtons[static_cast<size_t>(p)]->ImgColor->color,
              colours[0]->ClsColors[static_cast<size_t>(p)].VehicleColor);
    EXPECT_EQ(paintButtons[static_cast<size_t>(p)]->PriceTag->activeSelf(), p != 0);
  }
  EXPECT_FALSE(wheelButtons[0]->PriceTag->activeSelf());
  EXPECT_TRUE(wheelButtons[1]->PriceTag->activeSelf());
  // The highlighted buttons are 0.3 larger than the others.
  EXPECT_FLOAT_EQ(paintButtons[0]->transform().localScale().x, 1.3f);
  // A car with a paint more than the row: the buttons keep the previous car's look.
  colours[0]->ClsColors.push_back({"Gold", tw::Color(1, 1, 0, 1), Paint(0, 0), 100, false});
  paintButtons[1]->ImgColor->color = tw::Color(0.5f, 0.5f, 0.5f, 1);
  garage->GetVehicleButtonColors();
  EXPECT_EQ(paintButtons[1]->ImgColor->color, tw::Color(0.5f, 0.5f, 0.5f, 1));
}

// After a car change the rows show the new car's paints and which of them it owns: a swatch
// never shows one car's paint and sells another's.
TEST_F(PaintTest, TheButtonsAreDressedAgainForTheNextCar) {
  colours[1]->ClsColors[1].VehicleColor = tw::Color(0.2f, 0.9f, 0.3f, 1);
  colours[1]->ClsColors[2].Unlocked = true;
  ShowCar(1);
  EXPECT_EQ(paintButtons[1]->ImgColor->color, tw::Color(0.2f, 0.9f, 0.3f, 1));
  EXPECT_TRUE(paintButtons[1]->PriceTag->activeSelf());
  EXPECT_FALSE(paintButtons[2]->PriceTag->activeSelf()) << "owned on this car";
}

TEST_F(PaintTest, AnOwnedPaintRecoloursOnlyTheCarsOwnBodyMaterials) {
  colours[0]->ClsColors[1].Unlocked = true;
  garage->UiChangeVehicleColor(paintButtons[1]->gameObject(), 0);
  EXPECT_EQ(colours[0]->CurColorId, 1);
  EXPECT_EQ(garage->selectedColorId, 1);
  ASSERT_EQ(BodyMaterials(0).size(), 2u);
  EXPECT_EQ(BodyMaterials(0)[0].get(), Paint(0, 1));
  EXPECT_EQ(BodyMaterials(0)[1].get(), glass.get()) << "glass is not a paint slot";
  EXPECT_FLOAT_EQ(paintButtons[1]->transform().localScale().x, 1.3f);
  EXPECT_FLOAT_EQ(paintButtons[0]->transform().localScale().x, 1.0f);
  EXPECT_EQ(garage->moneyInBank, 0) << "an owned paint costs nothing";
  // A car whose materials do not carry its name shows no change.
  BodyMaterials(0);
  vehicles[0]->transform().Find("CarBody/body")->gameObject()->GetComponent<tw::MeshRenderer>()->materials =
      {glass.get()};
  garage->UiChangeVehicleColor(paintButtons[0]->gameObject(), 0);
  EXPECT_EQ(BodyMaterials(0)[0].get(), glass.get());
}

TEST_F(PaintTest, APaintNotOwnedIsOfferedAtExactlyItsPriceAndBoughtWithItsKey) {
  SetBank(3999);
  garage->UiChangeVehicleColor(paintButtons[2]->gameObject(), 0);  // 4000
  EXPECT_TRUE(Shown(ui().Panels.FreeCash));
  EXPECT_FALSE(Shown(ui().Panels.Buy));
  ui().Panels.FreeCash->SetActive(false);
  SetBank(4000);
  garage->UiChangeVehicleColor(paintButtons[2]->gameObject(), 0);
  ASSERT_TRUE(Shown(ui().Panels.Buy));
  EXPECT_EQ(ui().Texts.Cost->text, " 4000 $ ?");
  EXPECT_EQ(garage->paintId, 2);
  Buy();
  EXPECT_TRUE(colours[0]->ClsColors[2].Unlocked);
  EXPECT_EQ(colours[0]->CurColorId, 2);
  EXPECT_EQ(BodyMaterials(0)[0].get(), Paint(0, 2));
  EXPECT_FALSE(paintButtons[2]->PriceTag->activeSelf());
  EXPECT_EQ(prefs.GetInt("MoneyInBank", -1), 0);
  EXPECT_EQ(prefs.GetInt("AlphaGreen", 0), 1) << "the paint is in the store with the money";
  EXPECT_EQ(garage->paintId, 2) << "kept after the sale";
}

TEST_F(PaintTest, AWheelSetBoughtIsMountedAtOnceWithItsPriceTagGone) {
  tw::GameObject* before = menuCarWheels::eachCarCurrentWheels[0].get();
  ASSERT_NE(before, nullptr);
  SetBank(2999);
  garage->UiChangeVehicleWheels(wheelButtons[1]->gameObject(), 0);  // 3000
  EXPECT_TRUE(Shown(ui().Panels.FreeCash));
  SetBank(3000);
  garage->UiChangeVehicleWheels(wheelButtons[1]->gameObject(), 0);
  ASSERT_TRUE(Shown(ui().Panels.Buy));
  EXPECT_EQ(ui().Texts.Cost->text, " 3000 $ ?");
  Buy();
  tw::GameObject* mounted = menuCarWheels::eachCarCurrentWheels[0].get();
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->name(), "Alpha_WS_2(Clone)");
  EXPECT_EQ(mounted->transform().parent(), &vehicles[0]->transform());
  EXPECT_EQ(vehicles[0]->transform().childCount(), 2) << "the old set is gone: one set per car";
  EXPECT_EQ(wheels[0]->CurWheelsId, 1);
  EXPECT_FALSE(wheelButtons[1]->PriceTag->activeSelf());
  EXPECT_EQ(prefs.GetInt("AlphaAlpha_WS_2", 0), 1);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", -1), 0);
  // The front wheels' holders are turned to appear steered; the rear wheels are not.
  const tw::Vec3 front = mounted->transform().Find("LeftFrontWheelParent")->eulerAngles();
  EXPECT_NEAR(front.y, 260.0f, 1e-3f);  // -100° reported in [0, 360)
  EXPECT_NEAR(mounted->transform().Find("LeftBackWheel")->localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(PaintTest, OpeningOnePanelClosesTheOtherAndColoursTheTabs) {
  Press("Btn_Wheels");
  EXPECT_TRUE(Shown(ui().Panels.Wheels));
  EXPECT_EQ(ui().Texts.Wheels->color, ui().Texts.SelectedColor);
  Press("Btn_Paints");
  EXPECT_TRUE(Shown(ui().Panels.Paints));
  EXPECT_FALSE(Shown(ui().Panels.Wheels)) << "the wheel panel closes first";
  EXPECT_EQ(ui().Texts.Paints->color, ui().Texts.SelectedColor);
  EXPECT_EQ(ui().Texts.Wheels->color, ui().Texts.NormalColor);
  Press("Btn_Paints");
  EXPECT_FALSE(Shown(ui().Panels.Paints));
  EXPECT_EQ(ui().Texts.Paints->color, ui().Texts.NormalColor);
}

TEST_F(PaintTest, APaintButtonPastTheCarsCatalogueIsRefusedWithoutHarm) {
  tw::GameObject* extra = world.CreateObject("Btn_Paint4", &paintRow->transform());
  garage_test::ErrorLog errors;
  garage->UiChangeVehicleColor(extra, 0);
  EXPECT_FALSE(Shown(ui().Panels.Buy));
  EXPECT_EQ(errors.lines.size(), 1u);
}

}  // namespace
