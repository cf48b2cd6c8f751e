// The dispatcher and the panel helpers authored in content by their field and enum names, and a
// wrong enum name reported in one line.
#include <string>

#include "GarageTestSupport.h"
#include "garage/GoEnableDisableHandler.h"
#include "garage/UiButtonHandler.h"
#include "garage/tweens.h"
#include "platform/content/Resources.h"

using garage_test::GarageTest;

namespace {

class AuthoredContentTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    tw::Resources::SetRoots({std::string(TW_SOURCE_DIR) + "/tests/garage/fixtures"});
  }
  void TearDown() override {
    tw::Resources::SetRoots({});
    GarageTest::TearDown();
  }
};

TEST_F(AuthoredContentTest, FieldsAndListsLoadByName) {
  std::string error;
  auto* menu = tw::Resources::TryLoad<tw::GameObject>("GarageButtons", &error);
  ASSERT_NE(menu, nullptr) << error;
  tw::GameObject* live = world.Instantiate(*menu);
  auto* h = live->transform().Find("Btn_Quality")->gameObject()->GetComponent<UiButtonHandler>();
  tw::GameObject* shop = live->transform().Find("Shop")->gameObject();
  tw::GameObject* home = live->transform().Find("Home")->gameObject();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->EnumActionType, EnumActionTypes::PointerClick);
  EXPECT_EQ(h->EnumFunctionToCall, EnumTargetScripts::MainMenu);
  EXPECT_EQ(h->EnumTargetFunction, EnumTargetFunctions::UiChangeQuality);
  EXPECT_EQ(h->ControlType, ControlTypes::Steering);
  EXPECT_EQ(h->QualityLevel, QualityLevels::Ultra);
  EXPECT_FLOAT_EQ(h->ActionDelay, 0.5f);
  EXPECT_EQ(h->TargetCanvas, "Shop");
  // The copy's references point into the copy.
  ASSERT_EQ(h->ClsEnableDisableGos.EnableGos.size(), 1u);
  EXPECT_EQ(h->ClsEnableDisableGos.EnableGos[0].get(), shop);
  EXPECT_EQ(h->ClsEnableDisableGos.DisableGos[0].get(), home);

  auto* slide = shop->GetComponent<tweens>();
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->buttonTween, Tweenbuttons::bringToTop);
  auto* helper = shop->GetComponent<GoEnableDisableHandler>();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->EnableDisableAt, EnableDisablePoints::Disabled);

  // The page switch as authored: the shop opens (sliding from 40 above), the home page closes;
  // closing the shop again hides home through the helper.
  h->EnumFunctionToCall = EnumTargetScripts::None;  // no garage controller in this fixture
  h->ActionDelay = 0;
  home->SetActive(true);
  h->Click();
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_FALSE(home->activeSelf());
  EXPECT_FLOAT_EQ(shop->transform().localPosition().y, 40.0f);
  home->SetActive(true);
  shop->SetActive(false);
  EXPECT_FALSE(home->activeSelf());
}

TEST_F(AuthoredContentTest, UnknownEnumNameIsReportedWithWhere) {
  std::string error;
  auto* bad = tw::Resources::TryLoad<tw::GameObject>("BadButton", &error);
  EXPECT_EQ(bad, nullptr);
  EXPECT_NE(error.find("BadButton.json"), std::string::npos) << error;
  EXPECT_NE(error.find("EnumFunctionToCall"), std::string::npos) << error;
  EXPECT_NE(error.find("Garage"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
