// A real pointer click on a canvas element reaches its UiButtonHandler through the UI system, and
// a press that ends elsewhere does not.
#include "GarageTestSupport.h"
#include "garage/UiButtonHandler.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

using garage_test::GarageTest;

namespace {

class ClickWiringTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    input = tw::InstallInput(world, {});
    ui = tw::InstallUi(world);
    ui->SetScreenSize({1280, 720});
    tw::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<tw::Canvas>();
    // A 200 x 100 element in the middle of the screen.
    tw::GameObject* b = world.CreateObject("Btn_Open", &canvas->transform());
    auto* r = b->AddComponent<tw::UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {200, 100};
    b->AddComponent<tw::Image>();
    handler = b->AddComponent<UiButtonHandler>();
    handler->EnumFunctionToCall = EnumTargetScripts::None;
    page = world.CreateObject("Page");
    page->SetActive(false);
    handler->ClsEnableDisableGos.EnableGos = {page};
  }
  void Press(tw::Vec2 p, bool down) {
    input->Inject(tw::InputEvent::PointerMoveEvent(p));
    input->Inject(tw::InputEvent::PointerButtonEvent(0, down, p));
    Step();
  }

  tw::Input* input = nullptr;
  tw::UiSystem* ui = nullptr;
  UiButtonHandler* handler = nullptr;
  tw::GameObject* page = nullptr;
};

TEST_F(ClickWiringTest, ReleaseOverTheButtonPerformsItsAction) {
  Press({640, 360}, true);
  EXPECT_FALSE(page->activeSelf());  // on release, not on press
  Press({640, 360}, false);
  EXPECT_TRUE(page->activeSelf());
}

TEST_F(ClickWiringTest, ReleaseElsewhereDoesNothing) {
  Press({640, 360}, true);
  Press({50, 50}, false);
  EXPECT_FALSE(page->activeSelf());
}

}  // namespace
