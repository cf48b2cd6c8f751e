// A renderer's fade: the share of a mesh's pixels drawn (what is behind shows through the rest,
// depth stays exact), nothing at 0, effects' alpha scaled, and visibility left as it was.
#include "RenderFixture.h"
#include "platform/render/TextMesh.h"

namespace tw::test {
namespace {

// Share of the pixels of a rectangle that are closer to `c` than to anything else tested.
double Share(const PixelImage& img, int x0, int y0, int x1, int y1, const Color& c) {
  int n = 0, hit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n)
      if (Near(img.At(x, y), c, 0.2f)) ++hit;
  return n ? static_cast<double>(hit) / n : 0;
}

class InvisibleCounter : public Component {
 public:
  int count = 0;
  void OnBecameInvisible() override { ++count; }
};

TEST(RenderFade, KeepsThatShareOfTheMeshAndShowsWhatIsBehind) {
  struct Case {
    float fade;
    double red, green;  // shares of the box's middle
  };
  const Case cases[] = {{1, 1, 0}, {0.75f, 0.75, 0.25}, {0.5f, 0.5, 0.5},
                        {0.25f, 0.25, 0.75}, {0, 0, 1}, {-2, 0, 1}, {3, 1, 0}};
  for (const Case& c : cases) {
    RenderFixture f;
    f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1, 1));
    MeshRenderer* front = f.AddBox(Vec3(0), Vec3(1.5f), Color::Red(), "Front");
    MeshRenderer* back = f.AddBox(Vec3(0, 0, 3), Vec3(20, 20, 1), Color::Green(), "Back");
    for (MeshRenderer* r : {front, back}) r->materials[0]->lit = false;
    front->fade = c.fade;
    PixelImage img = f.Frame();
    // The middle of the front box, away from its edges.
    EXPECT_NEAR(Share(img, 64, 44, 96, 76, Color::Red()), c.red, 0.03) << "fade " << c.fade;
    EXPECT_NEAR(Share(img, 64, 44, 96, 76, Color::Green()), c.green, 0.03) << "fade " << c.fade;
    // Nothing else changes: the corner still shows the back box.
    EXPECT_TRUE(Near(RenderFixture::Mean(img, 4, 4), Color::Green())) << "fade " << c.fade;
  }
}

TEST(RenderFade, FadedAndPlainCopiesOfOneMeshDrawSideBySide) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1, 1));
  // Same mesh and material: they would share one instanced draw if fade were not kept apart.
  MeshRenderer* left = f.AddBox(Vec3(-1.2f, 0, 0), Vec3(1), Color::Red(), "Left");
  MeshRenderer* right = f.AddBox(Vec3(1.2f, 0, 0), Vec3(1), Color::Red(), "Right");
  right->materials = left->materials;
  left->materials[0]->lit = false;
  right->fade = 0.5f;
  PixelImage img = f.Frame();
  const int lx = 80 - 30, rx = 80 + 30;  // about 1.2 units either side at this distance
  EXPECT_NEAR(Share(img, lx - 6, 54, lx + 6, 66, Color::Red()), 1.0, 0.02);
  EXPECT_NEAR(Share(img, rx - 6, 54, rx + 6, 66, Color::Red()), 0.5, 0.05);
}

TEST(RenderFade, TextAlphaFollowsTheFade) {
  for (float fade : {1.0f, 0.0f}) {
    RenderFixture f;
    f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color::Black());
    auto* t = f.world.CreateObject("Label")->AddComponent<TextMesh>();
    t->text = "MMMM";
    t->color = Color::White();
    t->characterSize = 0.5f;
    t->fade = fade;
    PixelImage img = f.Frame();
    float brightest = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) brightest = std::max(brightest, img.At(x, y).r);
    if (fade > 0)
      EXPECT_GT(brightest, 0.8f);
    else
      EXPECT_LT(brightest, 0.05f);
  }
}

class RenderFadeVisibility : public ::testing::TestWithParam<RenderBackend> {};

// Traffic removes itself when no camera sees it: hiding it for the player's sake must not.
TEST_P(RenderFadeVisibility, FadedOutStillCountsAsSeen) {
  RenderFixture f(GetParam());
  f.AddCamera(Vec3(0, 0, -5));
  MeshRenderer* box = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  auto* counter = box->gameObject()->AddComponent<InvisibleCounter>();
  f.Frame();
  box->fade = 0;
  for (int i = 0; i < 3; ++i) f.Frame();
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(counter->count, 0);
  box->transform().SetPosition(Vec3(0, 0, -20));  // behind the camera: the notice comes as ever
  f.Frame();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(counter->count, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderFadeVisibility,
                         ::testing::Values(RenderBackend::Offscreen, RenderBackend::Null),
                         [](const ::testing::TestParamInfo<RenderBackend>& i) {
                           return std::string(i.param == RenderBackend::Null ? "Null"
                                                                             : "Offscreen");
                         });

}  // namespace
}  // namespace tw::test
