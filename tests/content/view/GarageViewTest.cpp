// The shipped garage drawn offscreen at a landscape and a portrait window: every page and pop-up
// is photographed (build/garage-shots/, for people to look at), the showroom car stands in the
// middle of the view, and a paint bought for it shows on its body.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GarageSupport.h"
#include "ShippedContentSupport.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "shared/ClassWideState.h"
#include "state/Prefs.h"

namespace content_test {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {720, 1280}};

std::string ShotDir() {
  const std::string dir = tw::test::BinaryDir() + "/garage-shots";
  std::filesystem::create_directories(dir);
  return dir;
}

// The shipped garage with an offscreen renderer of one size.
class GarageView {
 public:
  std::string Start(Size s, int bank) {
    shared::ResetClassWideState();
    tw::PrefStore::SetCurrent(&prefs);
    prefs.SetInt(Prefs::MoneyInBank, bank);
    tw::Resources::SetRoots(ShippedRoots());
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallInput(world, {});
    tw::InstallUi(world);
    tw::RenderOptions o;
    o.backend = tw::RenderBackend::Offscreen;
    o.width = s.w;
    o.height = s.h;
    o.qualityLevel = 1;
    std::string error;
    renderer = tw::InstallRenderer(world, o, &error);
    if (!renderer) return error;
    tw::InstallTweens(world);
    if (!tw::Content::Install(world, &error)) return error;
    if (!world.LoadSceneNow("S1_MainMenu")) return "the garage did not load";
    for (int i = 0; i < 3; ++i) world.StepFrame();
    return "";
  }
  ~GarageView() {
    StopShippedScene(world);
    shared::ResetClassWideState();
  }
  tw::PixelImage Picture() {
    tw::PixelImage img;
    EXPECT_TRUE(renderer->ReadPixels(img));
    return img;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::Renderer* renderer = nullptr;
};

// The mean colour of a box of the picture (fractions of its width and height).
tw::Color Mean(const tw::PixelImage& img, float x0, float y0, float x1, float y1) {
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
    for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
      const tw::Color c = img.At(x, y);
      r += c.r;
      g += c.g;
      b += c.b;
      ++n;
    }
  return n ? tw::Color(float(r / n), float(g / n), float(b / n), 1) : tw::Color(0, 0, 0, 1);
}

TEST(GarageView, EveryPageIsPhotographedAtBothWindowShapes) {
  const std::string dir = ShotDir();
  for (const Size& s : kSizes)
    for (const GaragePage& page : GaragePages()) {
      SCOPED_TRACE(std::string(page.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      GarageView v;
      ASSERT_EQ(v.Start(s, page.bank), "");
      // The frames on the way are drawn small; only the last one is looked at.
      v.renderer->SetResolution(64, 64, false);
      ASSERT_EQ(OpenGaragePage(v.world, page), "");
      v.renderer->SetResolution(s.w, s.h, false);
      v.world.StepFrame();
      const std::string file =
          dir + "/" + page.name + "-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
      EXPECT_TRUE(v.renderer->Screenshot(file)) << file;
    }
}

// The first car stands red in the middle of the showroom; once a blue paint is bought for it, the
// same place of the picture turns blue.
TEST(GarageView, ABoughtPaintShowsOnTheShowroomCar) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    GarageView v;
    ASSERT_EQ(v.Start(s, 10000), "");
    ASSERT_EQ(OpenGaragePage(v.world, {"paints", {"Btn_VehicleSelection", "Btn_Paints"}}), "");
    const tw::Color before = Mean(v.Picture(), 0.45f, 0.4f, 0.55f, 0.55f);
    EXPECT_GT(before.r, before.b + 0.15f) << "the first paint is red";
    ASSERT_TRUE(PressButton(v.world, "Btn_Paint5"));  // blue, 7500
    v.world.StepFrame();
    ASSERT_TRUE(PressButton(v.world, "Btn_BuyYes"));
    for (int i = 0; i < 3; ++i) v.world.StepFrame();
    const tw::Color after = Mean(v.Picture(), 0.45f, 0.4f, 0.55f, 0.55f);
    EXPECT_GT(after.b, after.r + 0.1f) << "painted blue";
    EXPECT_EQ(v.prefs.GetInt(Prefs::MoneyInBank, -1), 2500);
  }
}

}  // namespace
}  // namespace content_test
