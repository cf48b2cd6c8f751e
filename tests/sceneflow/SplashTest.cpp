// The shipped splash scene: first in the build list, its logo fading in over a second, the
// garage after five seconds or at once at a touch or click, Escape quitting, the screen kept
// awake; and the same headless from the command line.
#include <gtest/gtest.h>

#include "SceneflowTestSupport.h"
#include "platform/tween/ColorAccess.h"
#include "platform/ui/Canvas.h"
#include "sceneflow/SpalshScreen.h"
#include "support/RunProgram.h"

namespace sceneflow_test {
namespace {

class SplashTest : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    ASSERT_TRUE(world.LoadSceneNow("Splash"));
    splash = world.FindObjectOfType<SpalshScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->logo.get(), nullptr);
  }
  float LogoAlpha() const {
    tw::Color c;
    EXPECT_TRUE(tw::ColorAccessors::Get(*splash->logo, &c));
    return c.a;
  }
  SpalshScreen* splash = nullptr;
};

TEST_F(SplashTest, IsTheFirstSceneAndHoldsTheSettingsHolder) {
  EXPECT_EQ(world.buildScenes().front(), "Splash");
  EXPECT_NE(world.Find("MainManager"), nullptr);
  EXPECT_EQ(splash->SceneLoadDelay, 5.0f);
  // The logo is a canvas group: its alpha fades every part of it together.
  EXPECT_NE(splash->logo->GetComponent<tw::CanvasGroup>(), nullptr);
}

TEST_F(SplashTest, TheLogoFadesInOverOneSecondAndTheScreenStaysAwake) {
  EXPECT_EQ(LogoAlpha(), 0.0f) << "authored transparent";
  float last = 0;
  for (int frame = 1; frame <= 50; ++frame) {
    Step();
    const float a = LogoAlpha();
    EXPECT_GE(a, last) << "frame " << frame;
    if (frame < 50) {
      EXPECT_LT(a, 1.0f) << "frame " << frame;
    }
    last = a;
  }
  // One frame of the tween's own start, then a second of game time.
  Step();
  EXPECT_EQ(LogoAlpha(), 1.0f);
  EXPECT_EQ(world.service<tw::Renderer>()->sleepTimeout(), tw::kSleepNever);
}

TEST_F(SplashTest, WithoutATouchTheGarageFollowsAfterFiveSeconds) {
  // Five seconds from the splash's first frame (its start hook), which is at 0.02 s.
  Step(250);
  EXPECT_EQ(world.activeSceneName(), "Splash");
  Step();
  EXPECT_EQ(world.activeSceneName(), "S1_MainMenu");
  // The screen stays awake in the next scene too.
  EXPECT_EQ(world.service<tw::Renderer>()->sleepTimeout(), tw::kSleepNever);
}

TEST_F(SplashTest, ATouchOrAClickDuringTheFadeLoadsTheGarageAtOnce) {
  for (const bool touch : {true, false}) {
    SCOPED_TRACE(touch ? "touch" : "click");
    ASSERT_TRUE(world.LoadSceneNow("Splash"));
    Step(15);
    splash = world.FindObjectOfType<SpalshScreen>();
    ASSERT_LT(LogoAlpha(), 1.0f) << "still fading in";
    if (touch)
      input().Inject(tw::InputEvent::TouchEvent(tw::InputEvent::Type::TouchBegin, 7, {640, 360}));
    else
      input().Inject(tw::InputEvent::PointerButtonEvent(0, true, {640, 360}));
    Step();
    EXPECT_EQ(world.activeSceneName(), "S1_MainMenu");
    input().Inject(touch ? tw::InputEvent::TouchEvent(tw::InputEvent::Type::TouchEnd, 7, {640, 360})
                         : tw::InputEvent::PointerButtonEvent(0, false, {640, 360}));
    Step();
    // The splash's pending delayed load went with it.
    Step(300);
    EXPECT_EQ(world.activeSceneName(), "S1_MainMenu");
    EXPECT_FALSE(world.quitRequested());
  }
}

TEST_F(SplashTest, EscapeQuits) {
  Step(10);
  input().Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, true));
  Step();
  EXPECT_TRUE(world.quitRequested());
}

TEST(SplashHeadless, SixSecondsFromTheSplashEndInTheGarage) {
  tw::test::TempDir data;
  for (const auto& [seconds, scene] : {std::pair{"4.9", "Splash"}, {"6", "S1_MainMenu"}}) {
    SCOPED_TRACE(seconds);
    auto r = tw::test::RunTorqway(
        {"sim", "--scene", "Splash", "--seconds", seconds, "--data-dir", data.str()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("{\"scene\":\"") + scene + "\"", 0), 0u) << r.out;
  }
}

}  // namespace
}  // namespace sceneflow_test
