// Offscreen pictures of small scenes, checked by pixel regions: colours, sky, fog, the
// left-handed convention as the camera sees it, several cameras, materials and quality levels.
#include <stb/stb_image.h>

#include <filesystem>

#include "RenderFixture.h"
#include "platform/render/MeshBuilder.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Draws small worlds and judges them by their pixels: a test places cameras, lights and boxes,
// calls Frame() to get a PixelImage, then compares the mean colour of a patch with the expected
// one within a tolerance. Changes to the scene have to come before Frame(), because the image is a
// snapshot of that moment. The fixture's picture is 160 by 120 unless a test sets another size, so
// (80, 60) is the middle, and row 0 is the top. Later tests turn to quality levels, screenshots
// and the output surface, some of them on the Null backend, which has no picture to read.
TEST(RenderScene, RedBoxInTheCentreOverTheBackground) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1, 1));
  f.AddLight();
  f.AddBox(Vec3(0, 0, 0), Vec3(1), Color::Red());
  PixelImage img = f.Frame();
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 120);
  Color centre = RenderFixture::Mean(img, 80, 60);
  EXPECT_TRUE(Near(centre, Color::Red())) << Str(centre);
  Color corner = RenderFixture::Mean(img, 5, 5);
  EXPECT_TRUE(Near(corner, Color(0, 0, 1))) << Str(corner);
}

TEST(RenderScene, SkyGradientFillsTheBackground) {
  RenderFixture f;
  Camera* cam = f.AddCamera(Vec3(0, 0, 0), Vec3(0), CameraClear::Sky);
  // A wide view makes the first and last rows look well above and below the horizon, far enough
  // for the gradient to show.
  cam->fieldOfView = 90;
  auto* rs = f.world.CreateObject("Settings")->AddComponent<RenderSettings>();
  rs->skyTopColor = Color(0, 0, 1);
  rs->skyHorizonColor = Color(1, 1, 1);
  rs->skyGroundColor = Color(0, 1, 0);
  PixelImage img = f.Frame();
  Color top = RenderFixture::Mean(img, 80, 1, 1), middle = RenderFixture::Mean(img, 80, 60, 1),
        bottom = RenderFixture::Mean(img, 80, 118, 1);
  // Looking at the horizon: white in the middle, towards blue above and green below.
  EXPECT_TRUE(Near(middle, Color(1, 1, 1), 0.1f)) << Str(middle);
  // A blend from white (1, 1, 1) to blue (0, 0, 1) keeps blue at 1 while red falls, so b - r tells
  // how far the gradient has moved from the horizon colour. The green ground below works the same
  // way with g - r.
  EXPECT_GT(top.b, top.r + 0.2f) << Str(top);
  EXPECT_GT(bottom.g, bottom.r + 0.2f) << Str(bottom);
}

TEST(RenderScene, CameraLookingAwaySeesNothing) {
  RenderFixture f;
  // A yaw of 180 makes the camera at z = -5 look along -z, which leaves the box at the origin
  // behind it.
  f.AddCamera(Vec3(0, 0, -5), Vec3(0, 180, 0), CameraClear::SolidColor, Color(0, 0, 1, 1));
  f.AddLight();
  f.AddBox(Vec3(0, 0, 0), Vec3(1), Color::Red());
  PixelImage img = f.Frame();
  // A step of 7 samples the whole picture, 23 columns by 18 rows, so a stray box would be noticed
  // wherever it landed.
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7)
      ASSERT_TRUE(Near(img.At(x, y), Color(0, 0, 1))) << x << "," << y;
  // The pixels alone could not tell a culled box from one that was submitted and clipped; the
  // counter shows that it was never drawn.
  EXPECT_EQ(f.renderer->stats().objectsDrawn, 0);
}

struct SideCase {
  const char* name;
  Vec3 cameraEuler;  // camera at the origin
  Vec3 box;
  int expectX;  // -1 left half, 0 centre, 1 right half
  int expectY;  // -1 upper half, 0 centre, 1 lower half
};

class RenderConvention : public ::testing::TestWithParam<SideCase> {};

TEST_P(RenderConvention, ObjectAppearsWhereTheLeftHandedWorldPutsIt) {
  const SideCase& c = GetParam();
  RenderFixture f;
  f.AddCamera(Vec3(0), c.cameraEuler, CameraClear::SolidColor, Color::Black());
  // The light turns with the camera so that the face it sees is lit in each case. With ambient
  // light alone red would be about 0.4, under the 0.5 that counts as a red pixel below.
  f.AddLight(c.cameraEuler);
  f.AddBox(c.box, Vec3(0.6f), Color::Red());
  PixelImage img = f.Frame();
  // Centre of the red pixels.
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y).r > 0.5f) {
        sx += x;
        sy += y;
        ++n;
      }
  // This also guards the division by n that follows: with no red pixel there would be no centre to
  // compute.
  ASSERT_GT(n, 20) << "box not seen";
  // Offsets from the middle of the image: positive x is to the right and positive y is down,
  // because rows run from the top. An object above the camera's axis therefore gives a negative
  // cy.
  const double cx = sx / n - img.width / 2.0, cy = sy / n - img.height / 2.0;
  // Eight pixels either way still count as the centre, which absorbs perspective and the half
  // pixel between pixel indices and the true middle: a box exactly ahead averages x = 79.5, an
  // offset of -0.5.
  auto side = [](double v) { return v < -8 ? -1 : v > 8 ? 1 : 0; };
  EXPECT_EQ(side(cx), c.expectX) << cx;
  EXPECT_EQ(side(cy), c.expectY) << cy;
}

// After a yaw of +90 the camera's right is -z, so a box at z = +2 lands in the left half. In the
// pitch case the box lies atan(3.5 / 6), about 30.3 degrees, below the horizon, so a camera
// pitched down by 30 has it almost exactly in the middle.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderConvention,
    ::testing::Values(SideCase{"PlusXIsRight", Vec3(0), Vec3(2, 0, 6), 1, 0},
                      SideCase{"MinusXIsLeft", Vec3(0), Vec3(-2, 0, 6), -1, 0},
                      SideCase{"PlusYIsUp", Vec3(0), Vec3(0, 1.5f, 6), 0, -1},
                      SideCase{"AheadIsCentre", Vec3(0), Vec3(0, 0, 6), 0, 0},
                      // Yaw +90 turns the camera from +z to +x.
                      SideCase{"Yaw90LooksAlongPlusX", Vec3(0, 90, 0), Vec3(6, 0, 0), 0, 0},
                      SideCase{"Yaw90SeesMinusZOnTheLeft", Vec3(0, 90, 0), Vec3(6, 0, 2), -1, 0},
                      // Pitch +30 looks down.
                      SideCase{"PitchDownSeesTheGroundAhead", Vec3(30, 0, 0), Vec3(0, -3.5f, 6), 0,
                               0}),
    [](const ::testing::TestParamInfo<SideCase>& i) { return std::string(i.param.name); });

TEST(RenderScene, FogTurnsFarObjectsTowardsTheFogColour) {
  // The same scene is drawn without and with fog. The clear picture is the control: it proves that
  // the distant box is lit and inside the clip range, so the change of colour can only come from
  // the fog.
  Color withFog, without;
  for (bool fog : {false, true}) {
    RenderFixture f;
    f.AddCamera(Vec3(0, 0, 0), Vec3(0), CameraClear::SolidColor, Color::Black());
    f.AddLight();
    f.AddBox(Vec3(0, 0, 80), Vec3(20), Color::Red());
    auto* rs = f.world.CreateObject("Settings")->AddComponent<RenderSettings>();
    rs->fog = fog;
    rs->fogColor = Color(0, 1, 0);
    rs->fogStartDistance = 0;
    // The box is 20 deep and centred at z = 80, so its near face is at 70. A linear ramp from 0 to
    // 75 gives 70 / 75 = 0.93 fog there, close enough to pure green for the tolerance of 0.1.
    rs->fogEndDistance = 75;
    (fog ? withFog : without) = RenderFixture::Mean(f.Frame(), 80, 60);
  }
  EXPECT_TRUE(Near(without, Color::Red())) << Str(without);
  EXPECT_TRUE(Near(withFog, Color(0, 1, 0), 0.1f)) << Str(withFog);
}

TEST(RenderScene, ExponentialFogDependsOnDistance) {
  // Returns the green at the middle of a red box at distance z. The box has no green of its own,
  // so the value is the fog fraction itself.
  auto greenAt = [](float z) {
    RenderFixture f;
    f.AddCamera(Vec3(0), Vec3(0), CameraClear::SolidColor, Color::Black());
    f.AddLight();
    // Scaling the box with its distance keeps its apparent size, so the sampled patch stays on the
    // face. The near face is at z - z / 8: 8.75 for z = 10 and 52.5 for z = 60.
    f.AddBox(Vec3(0, 0, z), Vec3(z / 4), Color::Red());
    auto* rs = f.world.CreateObject("Settings")->AddComponent<RenderSettings>();
    rs->fog = true;
    rs->fogMode = FogMode::Exponential;
    rs->fogColor = Color(0, 1, 0);
    rs->fogDensity = 0.02f;
    return RenderFixture::Mean(f.Frame(), 80, 60).g;
  };
  const float nearG = greenAt(10), farG = greenAt(60);
  EXPECT_LT(nearG, farG);
  // The expected value is 1 - exp(-1.05), about 0.65; at the nearer box the same formula gives
  // about 0.16.
  EXPECT_NEAR(farG, 1.0f - std::exp(-0.02f * 52.5f), 0.1f);
}

TEST(RenderScene, DirectionalLightShadesFacesAwayFromIt) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color::Black());
  // The light shines towards the camera: the face the camera sees is unlit (ambient only).
  f.AddLight(Vec3(0, 180, 0));
  f.AddBox(Vec3(0), Vec3(1), Color::White());
  Color c = RenderFixture::Mean(f.Frame(), 80, 60);
  // A white material leaves the light's colour unchanged, so the pixel reads the default ambient
  // colour directly.
  EXPECT_TRUE(Near(c, Color(0.4f, 0.4f, 0.45f), 0.05f)) << Str(c);
}

TEST(RenderScene, MaterialListReplacementShows) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5));
  f.AddLight();
  MeshRenderer* r = f.AddBox(Vec3(0), Vec3(1), Color::Red(), "Comet");
  // A frame is drawn before the swap so that the second picture also shows that nothing remembered
  // from the first one keeps the old material in use.
  EXPECT_TRUE(Near(RenderFixture::Mean(f.Frame(), 80, 60), Color::Red()));
  auto blue = f.MakeMaterial("Blue", Color(0, 0, 1));
  // The list is a local copy: assigning to its element changes nothing on the renderer until
  // SetMaterials hands the list back.
  std::vector<Ref<Material>> list = r->GetMaterials();
  ASSERT_EQ(list.size(), 1u);
  list[0] = blue.get();
  r->SetMaterials(list);
  Color c = RenderFixture::Mean(f.Frame(), 80, 60);
  EXPECT_TRUE(Near(c, Color(0, 0, 1))) << Str(c);
}

TEST(RenderScene, OwnMaterialCopyChangesOnlyThatRenderer) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -6));
  f.AddLight();
  auto shared = f.MakeMaterial("Shared", Color::Red());
  MeshRenderer* left = f.AddBox(Vec3(-1.5f, 0, 0), Vec3(1), Color::Red());
  MeshRenderer* right = f.AddBox(Vec3(1.5f, 0, 0), Vec3(1), Color::Red());
  left->materials = {shared.get()};
  right->materials = {shared.get()};
  // The first call to material() gives this renderer its own copy of the shared material and puts
  // it in the shared one's place, so later edits through it do not reach the left box.
  Material* own = right->material();
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(right->material(), own) << "the copy is made once";
  own->SetColor("_Color", Color(0, 1, 0));
  PixelImage img = f.Frame();
  // The points lie on the front faces, half a unit nearer than the box centres. Screen points are
  // in pixels and index the image directly.
  Vec3 lp = f.world.FindObjectOfType<Camera>()->WorldToScreenPoint(Vec3(-1.5f, 0, -0.5f));
  Vec3 rp = f.world.FindObjectOfType<Camera>()->WorldToScreenPoint(Vec3(1.5f, 0, -0.5f));
  EXPECT_TRUE(Near(RenderFixture::Mean(img, int(lp.x), int(lp.y)), Color::Red()));
  EXPECT_TRUE(Near(RenderFixture::Mean(img, int(rp.x), int(rp.y)), Color(0, 1, 0)));
  EXPECT_TRUE(Near(shared->color, Color::Red()));
}

TEST(RenderScene, DestroyedMaterialFallsBackToTheDefault) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5));
  MeshRenderer* r = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  f.materials.clear();  // the only owner of the red material lets it go
  // Renderers refer to materials without owning them, so the reference reads as null once the
  // owner is gone instead of dangling. A test that assigns a material has to keep its owner alive
  // until the last frame.
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  // No light: the default grey times the default ambient.
  const Color d = DefaultMaterial()->color;
  Color c = RenderFixture::Mean(f.Frame(), 80, 60);
  EXPECT_TRUE(Near(c, Color(d.r * 0.4f, d.g * 0.4f, d.b * 0.45f), 0.03f)) << Str(c);
}

TEST(RenderScene, BuiltMeshDrawsEachSlotWithItsMaterial) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -6));
  f.AddLight();
  MeshBuilder b;
  b.AddBox(Vec3(-1, 0, 0), Vec3(1));
  // Geometry added from here on goes to slot 1, including the mirrored box below, which is why
  // that one is expected to be blue too.
  b.NextSubmesh();
  b.AddBox(Vec3(1, 0, 0), Vec3(1));
  // A mirrored part keeps its front faces outwards.
  b.Add(*PrimitiveMesh(PrimitiveShape::Box),
        ComposeMatrix(Vec3(1, 1.2f, 0), Vec3(0), Vec3(-1, 1, 1)));
  auto* r = f.world.CreateObject("Car")->AddComponent<MeshRenderer>();
  r->SetMesh(b.Build("Car"));
  r->SetMaterial(0, f.MakeMaterial("A", Color::Red()));
  r->SetMaterial(1, f.MakeMaterial("B", Color(0, 0, 1)));
  PixelImage img = f.Frame();
  Camera* cam = f.world.FindObjectOfType<Camera>();
  // Reads the picture where a world point lands. The points passed in are on the front faces at z
  // = -0.5, so nothing of the same mesh hides them.
  auto at = [&](Vec3 w) {
    Vec3 s = cam->WorldToScreenPoint(w);
    return RenderFixture::Mean(img, int(s.x), int(s.y), 1);
  };
  EXPECT_TRUE(Near(at(Vec3(-1, 0, -0.5f)), Color::Red()));
  EXPECT_TRUE(Near(at(Vec3(1, 0, -0.5f)), Color(0, 0, 1)));
  // A scale of -1 on x reverses the winding of the triangles. Unless the builder turns them back,
  // back-face culling would remove the front and show the inside.
  EXPECT_TRUE(Near(at(Vec3(1, 1.2f, -0.5f)), Color(0, 0, 1))) << "mirrored box culled inside out";
  // Three boxes share two slots, so the geometry of a slot has to go out in one call and not box
  // by box.
  EXPECT_LE(f.renderer->stats().drawCalls, 2);
}

TEST(RenderScene, MainTextureIsMappedAcrossTheFace) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -3));
  MeshRenderer* r = f.AddBox(Vec3(0), Vec3(1), Color::White());
  auto tex = std::make_shared<Texture>();
  tex->width = 2;
  tex->height = 1;
  // One row of two RGBA texels of four bytes each: opaque red on the left, opaque blue on the
  // right.
  tex->rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  r->materials[0]->mainTexture = tex;
  // There is no light in this scene; unlit, the texel colours reach the picture without shading.
  r->materials[0]->lit = false;
  PixelImage img = f.Frame();
  Camera* cam = f.world.FindObjectOfType<Camera>();
  // Texel centres: u = 0.25 (red) and 0.75 (blue).
  Vec3 left = cam->WorldToScreenPoint(Vec3(-0.25f, 0, -0.5f)),
       right = cam->WorldToScreenPoint(Vec3(0.25f, 0, -0.5f));
  EXPECT_TRUE(Near(RenderFixture::Mean(img, int(left.x), int(left.y), 1), Color::Red()))
      << Str(RenderFixture::Mean(img, int(left.x), int(left.y), 1)) << " at " << left.x << ","
      << left.y;
  EXPECT_TRUE(Near(RenderFixture::Mean(img, int(right.x), int(right.y), 1), Color(0, 0, 1)));
}

TEST(RenderScene, GlossyMaterialShowsAHighlight) {
  // Indexed by the loop variable: 0 holds the matt ball, 1 the glossy one.
  float centre[2];
  for (int glossy : {0, 1}) {
    RenderFixture f;
    f.AddCamera(Vec3(0, 0, -4));
    f.AddLight();
    GameObject* g = f.world.CreateObject("Ball");
    auto* r = g->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveShape::Sphere;
    auto m = f.MakeMaterial("Paint", Color(0.3f, 0.3f, 0.3f));
    m->SetFloat("_Metallic", 1.0f);
    m->SetFloat("_Glossiness", glossy ? 0.8f : 0.0f);
    r->materials = {m.get()};
    // The brightest pixel near the middle, where the light reflects towards the camera.
    PixelImage img = f.Frame();
    float best = 0;
    // Takes the maximum over 11 by 11 pixels, not a mean, because a highlight can be small and an
    // average would dilute it.
    for (int y = 55; y <= 65; ++y)
      for (int x = 75; x <= 85; ++x) best = std::max(best, img.At(x, y).r);
    centre[glossy] = best;
  }
  EXPECT_GT(centre[1], centre[0] + 0.2f) << centre[0] << " vs " << centre[1];
}

TEST(RenderScene, CamerasDrawInDepthOrderIntoTheirViewports) {
  RenderFixture f;
  // The overlay is created first but has the higher depth. If cameras drew in creation order, the
  // full-size main camera would clear over it and the right half would be blue.
  Camera* overlay = f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 1, 0));
  overlay->depth = 1;
  // The rect is in fractions of the surface: the right half, pixels 80 to 159. The blue at x = 20
  // then also proves that the overlay's clear stays inside its viewport.
  overlay->rect = Vec4(0.5f, 0, 0.5f, 1);
  Camera* main = f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1));
  main->depth = 0;
  PixelImage img = f.Frame();
  EXPECT_TRUE(Near(img.At(20, 60), Color(0, 0, 1)));
  EXPECT_TRUE(Near(img.At(140, 60), Color(0, 1, 0)));
  EXPECT_EQ(f.renderer->stats().cameras, 2);
}

TEST(RenderScene, TransparentMaterialBlendsWithWhatIsBehind) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1));
  MeshRenderer* r = f.AddBox(Vec3(0), Vec3(1), Color(1, 0, 0, 0.5f));
  r->materials[0]->lit = false;
  r->materials[0]->blend = BlendMode::Transparent;
  Color c = RenderFixture::Mean(f.Frame(), 80, 60);
  // Half red over blue gives (0.5, 0, 0.5). Blending the box's back face as well would give (0.75,
  // 0, 0.25), so the check also shows that a single layer is drawn.
  EXPECT_TRUE(Near(c, Color(0.5f, 0, 0.5f), 0.06f)) << Str(c);
}

class RenderQuality : public ::testing::TestWithParam<int> {};

TEST_P(RenderQuality, EveryLevelDrawsTheSameSceneAndCullsByItsDistance) {
  const int level = GetParam();
  RenderFixture f(RenderBackend::Offscreen, 160, 120, level);
  Camera* cam = f.AddCamera(Vec3(0, 0, -5));
  // Moves the camera's own clip plane out of the way, so that the draw distance of the level
  // decides what is culled.
  cam->farClipPlane = 5000;
  f.AddLight(Vec3(40, 20, 0));
  f.AddBox(Vec3(0), Vec3(1), Color::Red());
  // Far boxes beyond some levels' draw distance.
  f.AddBox(Vec3(0, 30, 500), Vec3(10), Color::Red());
  f.AddBox(Vec3(0, 30, 900), Vec3(10), Color::Red());
  PixelImage img = f.Frame();
  EXPECT_EQ(img.width, 160) << "output stays at the surface size whatever the 3D resolution";
  // The bound is loose because the light meets the front face at a slant, so full red is not
  // expected.
  EXPECT_GT(RenderFixture::Mean(img, 80, 60).r, 0.6f);
  const float dist = QualityLevelSettings(level).drawDistance;
  // The camera stands at z = -5, which puts the far boxes 505 and 905 ahead. A draw distance of
  // 600, for example, would leave the near box and the first far one: 2 objects.
  const int expected = 1 + (dist >= 505 ? 1 : 0) + (dist >= 905 ? 1 : 0);
  EXPECT_EQ(f.renderer->stats().objectsDrawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, RenderQuality, ::testing::Values(0, 1, 2, 3));

TEST(RenderQualityLevel, OutOfRangeIsClamped) {
  RenderFixture f(RenderBackend::Null);
  f.renderer->SetQualityLevel(7);
  EXPECT_EQ(f.renderer->qualityLevel(), 3);
  f.renderer->SetQualityLevel(-1);
  EXPECT_EQ(f.renderer->qualityLevel(), 0);
}

TEST(RenderQualityLevel, ShadowsDarkenTheGroundBehindABox) {
  // Draws the same scene at a given level and returns the red of the ground under the roof. Level
  // 1 serves as the picture without shadows, level 2 as the one with them.
  auto groundUnderBox = [](int level) {
    RenderFixture f(RenderBackend::Offscreen, 160, 120, level);
    f.AddCamera(Vec3(0, 6, -8), Vec3(35, 0, 0));
    f.AddLight(Vec3(90, 0, 0));  // straight down
    f.AddBox(Vec3(0, -0.5f, 0), Vec3(20, 0.1f, 20), Color::White());
    f.AddBox(Vec3(0, 2, 0), Vec3(2, 0.2f, 2), Color::White());  // a roof over the ground
    PixelImage img = f.Frame();
    // The ground's top is at -0.5 + 0.05 = -0.45. The line of sight to this point passes the
    // roof's height at about z = -3.2, well in front of the roof's near edge at z = -1, so the
    // camera sees ground and not roof.
    Vec3 s = f.world.FindObjectOfType<Camera>()->WorldToScreenPoint(Vec3(0, -0.45f, -0.2f));
    return RenderFixture::Mean(img, int(s.x), int(s.y), 1).r;
  };
  const float lit = groundUnderBox(1), shadowed = groundUnderBox(2);
  EXPECT_GT(lit, 0.9f);
  EXPECT_LT(shadowed, 0.6f);
}

TEST(RenderScreenshot, WritesAPngOfTheLastFrame) {
  TempDir dir;
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0, 0, 1));
  f.AddLight();
  f.AddBox(Vec3(0), Vec3(1), Color::Red());
  // Screenshot writes the last drawn frame, so one has to be drawn first.
  f.Frame();
  const std::string path = (dir.path() / "ScreenShot-160X120-0.png").string();
  ASSERT_TRUE(f.renderer->Screenshot(path));
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels fixes the layout at four bytes per pixel whatever the file stores, which
  // the offsets below rely on.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  // Byte offset is (row * width + column) * 4: row 60, column 80 gives 9680 * 4 = 38720.
  const unsigned char* centre = px + (60 * 160 + 80) * 4;
  const unsigned char* corner = px + (2 * 160 + 2) * 4;
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[2], 50);
  EXPECT_GT(corner[2], 200) << "rows are top first";
  stbi_image_free(px);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "ScreenShot-160X120-0.png");  // no temporary file is left
}

TEST(RenderScreenshot, UnwritablePathFailsAndLeavesNothing) {
  TempDir dir;
  RenderFixture f;
  f.AddCamera(Vec3(0));
  f.Frame();
  // A folder where the file should be.
  const auto path = dir.path() / "taken";
  std::filesystem::create_directories(path);
  EXPECT_FALSE(f.renderer->Screenshot(path.string()));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // A folder that does not exist is not made.
  EXPECT_FALSE(f.renderer->Screenshot((dir.path() / "shots" / "a.png").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shots"));
  // The one entry is the folder made above, so the failed writes left no partial or temporary file
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(RenderScreenshot, HeadlessRendererReportsThatItHasNoImage) {
  TempDir dir;
  RenderFixture f(RenderBackend::Null);
  f.AddCamera(Vec3(0));
  f.Frame();
  const auto path = dir.path() / "x.png";
  EXPECT_FALSE(f.renderer->Screenshot(path.string()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RenderSurface, ResolutionChangeResizesTheOutput) {
  RenderFixture f;
  f.AddCamera(Vec3(0));
  f.renderer->SetResolution(64, 48, false);
  PixelImage img = f.Frame();
  EXPECT_EQ(img.width, 64);
  EXPECT_EQ(img.height, 48);
  EXPECT_EQ(f.renderer->screenSize(), Vec2(64, 48));
  // The call returns the new state: true on entering fullscreen, false on leaving it again.
  EXPECT_TRUE(f.renderer->ToggleFullscreen());
  EXPECT_TRUE(f.renderer->fullscreen());
  EXPECT_FALSE(f.renderer->ToggleFullscreen());
}

TEST(RenderSurface, WindowWithoutADisplayIsAClearError) {
  // Forcing the invisible driver stands in for a machine with no display.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  World world;
  RenderOptions o;
  o.backend = RenderBackend::Window;
  std::string error;
  Renderer* r = InstallRenderer(world, o, &error);
  // Cleared before the checks so that tests running later in this process do not inherit the
  // forced driver.
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(world.service<Renderer>(), nullptr);
  EXPECT_EQ(error, "render: no display to open a window on (SDL video driver 'offscreen')");
}

TEST(RenderSurface, SleepTimeoutIsKept) {
  for (RenderBackend b : {RenderBackend::Null, RenderBackend::Offscreen}) {
    RenderFixture f(b);
    EXPECT_EQ(f.renderer->sleepTimeout(), kSleepSystemSetting);
    f.renderer->SetSleepTimeout(kSleepNever);
    EXPECT_EQ(f.renderer->sleepTimeout(), kSleepNever);
  }
}

class RenderOffscreenPath : public ::testing::TestWithParam<OffscreenPath> {};

TEST_P(RenderOffscreenPath, EachWayOfGoingOffscreenDraws) {
  World world;
  RenderOptions o;
  o.backend = RenderBackend::Offscreen;
  o.width = 64;
  o.height = 48;
  // The path has to be in the options before InstallRenderer, so this test builds its world by
  // hand.
  o.offscreenPath = GetParam();
  std::string error;
  Renderer* r = InstallRenderer(world, o, &error);
  ASSERT_NE(r, nullptr) << error;
  GameObject* cam = world.CreateObject("Camera");
  cam->transform().SetPosition(Vec3(0, 0, -5));
  cam->AddComponent<Camera>()->clearFlags = CameraClear::SolidColor;
  world.CreateObject("Light")->AddComponent<Light>();
  auto* box = world.CreateObject("Box")->AddComponent<MeshRenderer>();
  box->primitive = PrimitiveShape::Box;
  // This pointer is what keeps the material alive while the box refers to it during the frame.
  auto red = std::make_shared<Material>("Red");
  red->color = Color::Red();
  box->materials = {red.get()};
  world.Frame(1.0 / 60);
  PixelImage img;
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_TRUE(Near(img.At(32, 24), Color::Red())) << r->deviceDescription();
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderOffscreenPath,
                         ::testing::Values(OffscreenPath::Auto, OffscreenPath::Sdl,
                                           OffscreenPath::Egl));

}  // namespace
}  // namespace tw::test
