// The loading screen: the progress ÷ 0.9 rule and its percentages, the bar, image and text
// following the platform's load frame by frame until the switch, the screen shown by a load by
// name, and build indexes the build does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "sceneflow/UiLoading.h"
#include "shared/ClassWideState.h"

namespace {

// Checks UiLoading first as plain arithmetic and then against real loads in a world with two
// scenes. The fixture hangs a bar, a filled image and a text under a hidden screen in the menu
// scene, and the tests start loads through the component's different entry points, then step the
// world until the scene switches. The screen belongs to the scene being left, so after the switch
// only the world, the load operation and the class-wide last percentage can still be read.
TEST(UiLoadingRule, ProgressOverNinetyPercentAsAWholePercentage) {
  struct Case {
    float raw;
    float shown;
    int percent;
  };
  // The percentage is cut off, not rounded: 0.6 / 0.9 = 0.667 shows 66, and 0.899 / 0.9 = 0.99889
  // shows 99, so 100 appears only once the load reaches 0.9. Outside that span the result is held:
  // 1.0 / 0.9 = 1.11 becomes 1, and -0.2 becomes 0.
  const Case cases[] = {{0.0f, 0.0f, 0},  {0.3f, 1 / 3.0f, 33}, {0.45f, 0.5f, 50},
                        {0.6f, 2 / 3.0f, 66}, {0.899f, 0.99889f, 99}, {0.9f, 1.0f, 100},
                        {1.0f, 1.0f, 100}, {-0.2f, 0.0f, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(UiLoading::Displayed(c.raw), c.shown, 1e-5f) << c.raw;
    EXPECT_EQ(UiLoading::Percentage(c.raw), c.percent) << c.raw;
  }
  EXPECT_EQ(UiLoading::Displayed(0.45f), 0.5f) << "exactly half a bar";
}

class UiLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last shown percentage is static and outlives a test; without this reset the check for -1
    // in the synchronous test would depend on which test ran before.
    shared::ResetClassWideState();
    world.MakeCurrent();
    world.SetBuildScenes({"Menu", "Level"});
    world.SetSceneBuilder([this](tw::World& w, const std::string& scene) {
      built.push_back(scene);
      w.CreateObject(scene + "Root");
      return true;
    });
    // The menu has to be loaded before the screen is made, because a load replaces the objects of
    // the scene before it.
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    screen = world.CreateObject("LoadingScreen");
    screen->SetActive(false);
    loading = screen->AddComponent<UiLoading>();
    slider = world.CreateObject("Bar", &screen->transform())->AddComponent<tw::Slider>();
    image = world.CreateObject("Fill", &screen->transform())->AddComponent<tw::Image>();
    image->type = tw::ImageType::Filled;
    image->fillAmount = 0;
    text = world.CreateObject("Percent", &screen->transform())->AddComponent<tw::Text>();
    loading->Sdr_LoadingBar = slider;
    loading->Img_LoadingBar = image;
    loading->Txt_LoadingBar = text;
  }
  void TearDown() override {
    world.Shutdown();
    shared::ResetClassWideState();
  }

  tw::World world;
  std::vector<std::string> built;
  tw::GameObject* screen = nullptr;
  UiLoading* loading = nullptr;
  tw::Slider* slider = nullptr;
  tw::Image* image = nullptr;
  tw::Text* text = nullptr;
};

TEST_F(UiLoadingTest, ALoadByNameShowsTheScreenAndFollowsTheLoadUntilTheSwitch) {
  loading->UiLoad(std::string("Level"));
  EXPECT_TRUE(screen->activeSelf()) << "a load by name shows the screen";
  EXPECT_EQ(text->text, "0%") << "shown at once, in the same step";
  EXPECT_TRUE(loading->operation()->allowSceneActivation);
  std::vector<int> shown;
  // A shared pointer of its own keeps the operation readable after the switch has destroyed the
  // component that started it.
  std::shared_ptr<tw::SceneLoadOperation> op = loading->operation();
  // The bound turns a load that never finishes into a failed assertion below instead of an endless
  // loop.
  for (int frame = 0; frame < 50; ++frame) {
    // The load's progress changes at the end of a frame: this is what the screen reads next.
    const float progress = op->progress;
    world.StepFrame();
    // This must come before the reads below: once the load is done, text, slider and image point
    // to destroyed components.
    if (op->isDone) break;  // the screen went with its scene
    EXPECT_EQ(text->text, std::to_string(UiLoading::Percentage(progress)) + "%");
    EXPECT_FLOAT_EQ(slider->value, UiLoading::Displayed(progress));
    EXPECT_FLOAT_EQ(image->fillAmount, UiLoading::Displayed(progress));
    shown.push_back(UiLoading::Percentage(progress));
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(world.activeSceneName(), "Level");
  EXPECT_EQ(built, (std::vector<std::string>{"Menu", "Level"}));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar never goes back";
  // Full in the frame of the switch, and kept across it.
  EXPECT_EQ(UiLoading::lastPercentage, 100);
}

TEST_F(UiLoadingTest, ALoadByIndexNeedsTheScreenShownAndAnIndexOfTheBuild) {
  // Unlike a load by name, a load by index does not show the screen itself, so the test shows it
  // first.
  screen->SetActive(true);
  tw::GameObject* other = world.CreateObject("Other");
  other->SetActive(false);
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel l, std::string_view s) {
    if (l == tw::LogLevel::Error) errors.emplace_back(s);
  });
  loading->UiLoad(7);
  loading->UiLoadAny(tw::Value(-1));
  tw::Log::SetSink({});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("build index 7"), std::string::npos) << errors[0];
  // Several frames pass so that a load wrongly queued by either bad index would have time to
  // switch the scene.
  for (int i = 0; i < 5; ++i) world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "Menu");
  loading->UiLoadAny(tw::Value(1));
  for (int i = 0; i < 5; ++i) world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "Level");
}

TEST_F(UiLoadingTest, AScreenWithoutBarImageOrTextStillLoads) {
  loading->Sdr_LoadingBar = nullptr;
  loading->Img_LoadingBar = nullptr;
  loading->Txt_LoadingBar = nullptr;
  loading->UiLoadScene(std::string("Level"), true, false);  // activation on whatever it says
  for (int i = 0; i < 5; ++i) world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "Level");
}

// With false as the second argument the load is synchronous, yet still queued: the menu stays
// active until the frame ends. This path never writes a percentage, so the reset value -1 remains.
TEST_F(UiLoadingTest, ASynchronousLoadSwitchesAtTheEndOfTheFrame) {
  loading->UiLoadScene(1, false, false);
  EXPECT_EQ(world.activeSceneName(), "Menu");
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "Level");
  EXPECT_EQ(UiLoading::lastPercentage, -1) << "nothing was shown";
}

}  // namespace
