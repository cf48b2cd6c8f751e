// The became-invisible notice: once per visible-to-invisible transition, for every camera, the
// same with a GPU and headless.
#include "RenderFixture.h"
#include "platform/core/TypeRegistry.h"

namespace tw::test {
namespace {

// Follows an object's visibility through whole frames: the renderer compares what the cameras see
// with the state of the frame before and calls OnBecameInvisible on the object's components when
// it goes from seen to unseen. The two small components here listen for that call, one counting,
// the other destroying its object. The RenderVisibility tests run on both the Offscreen and the
// Null backend and expect equal results. A frame has to be drawn after each move, since
// isVisible() and the counters change only then. The last tests cover joining the renderer,
// unwatched objects and the type registry.
class InvisibleCounter : public Component {
 public:
  int count = 0;
  void OnBecameInvisible() override { ++count; }
};

// Asks for destruction from inside the notice, while the renderer is still handling the frame, so
// the renderer has to cope with objects going away because of its own call.
class DestroyWhenInvisible : public Component {
 public:
  void OnBecameInvisible() override { world().Destroy(gameObject()); }
};

class RenderVisibility : public ::testing::TestWithParam<RenderBackend> {};

TEST_P(RenderVisibility, FiresOnceWhenTheObjectLeavesTheView) {
  RenderFixture f(GetParam());
  f.AddCamera(Vec3(0, 0, -5));
  MeshRenderer* box = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  auto* counter = box->gameObject()->AddComponent<InvisibleCounter>();
  f.Frame();
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(counter->count, 0);
  box->transform().SetPosition(Vec3(0, 0, -20));  // behind the camera
  // Five frames out of view must still give one notice: it marks the change, not the state.
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(counter->count, 1);
  box->transform().SetPosition(Vec3(0));
  // Being seen again arms the notice anew; without this frame the next move would be from unseen
  // to unseen and the count would stay at 1.
  f.Frame();
  box->transform().SetPosition(Vec3(100, 0, 0));
  f.Frame();
  f.Frame();
  EXPECT_EQ(counter->count, 2);
}

TEST_P(RenderVisibility, SeenByAnyCameraCountsAsVisible) {
  RenderFixture f(GetParam());
  f.AddCamera(Vec3(0, 0, -5));
  f.AddCamera(Vec3(0, 0, 30), Vec3(0, 180, 0));  // looks back along -z
  MeshRenderer* box = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  auto* counter = box->gameObject()->AddComponent<InvisibleCounter>();
  f.Frame();
  box->transform().SetPosition(
      Vec3(0, 0, 20));  // out of the first camera's view only... no: ahead of both
  f.Frame();
  // The first camera, at z = -5, has lost the box, but the second, at z = 30, sees it 40 ahead, so
  // no notice is due.
  box->transform().SetPosition(Vec3(0, 0, -10));  // behind the first, still ahead of the second
  f.Frame();
  EXPECT_EQ(counter->count, 0);
  box->transform().SetPosition(Vec3(0, 0, 40));  // behind the second, far ahead of the first
  // The box is now 45 ahead of the first camera, so a far plane at 30 cuts it off there too. Index
  // 0 is taken to be the camera added first.
  f.world.FindObjectsOfType<Camera>()[0]->farClipPlane = 30;
  f.Frame();
  EXPECT_EQ(counter->count, 1);
}

TEST_P(RenderVisibility, NeverSeenNeverFiresAndDisablingIsSilent) {
  RenderFixture f(GetParam());
  f.AddCamera(Vec3(0, 0, -5));
  MeshRenderer* hidden = f.AddBox(Vec3(0, 0, -50), Vec3(1), Color::Red());
  auto* hc = hidden->gameObject()->AddComponent<InvisibleCounter>();
  MeshRenderer* shown = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  auto* sc = shown->gameObject()->AddComponent<InvisibleCounter>();
  f.Frame();
  // Disabling a visible renderer clears isVisible() without a notice: the call is for leaving the
  // view, not for being switched off.
  shown->SetEnabled(false);
  f.Frame();
  f.Frame();
  EXPECT_EQ(hc->count, 0);
  EXPECT_EQ(sc->count, 0);
  EXPECT_FALSE(shown->isVisible());
}

TEST_P(RenderVisibility, LayerOutsideTheCullingMaskIsNotSeen) {
  RenderFixture f(GetParam());
  Camera* cam = f.AddCamera(Vec3(0, 0, -5));
  // Every layer bit is set except bit 5, the layer the box is put on below. The box stands in full
  // view, so the mask alone hides it.
  cam->cullingMask = ~(1 << 5);
  MeshRenderer* box = f.AddBox(Vec3(0), Vec3(1), Color::Red());
  box->gameObject()->SetLayer(5);
  f.Frame();
  EXPECT_FALSE(box->isVisible());
}

TEST_P(RenderVisibility, HandlerMayDestroyTheObject) {
  RenderFixture f(GetParam());
  f.AddCamera(Vec3(0, 0, -5));
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 3; ++i) {
    boxes.push_back(f.AddBox(Vec3(float(i) - 1, 0, 0), Vec3(0.5f), Color::Red(), "Traffic"));
    boxes.back()->gameObject()->AddComponent<DestroyWhenInvisible>();
  }
  f.Frame();
  for (MeshRenderer* b : boxes) b->transform().SetPosition(Vec3(0, 0, -30));
  f.Frame();  // notices sent; destruction at the end of the frame
  f.Frame();
  // The three boxes share one name, so a null result means that each of them is gone. The pointers
  // in boxes are dangling by now and must not be used.
  EXPECT_EQ(f.world.Find("Traffic"), nullptr);
  // The destroyed renderers have also left the renderer's own list, where a stale entry would be
  // visited in the next frame.
  EXPECT_EQ(f.renderer->renderableCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderVisibility,
                         ::testing::Values(RenderBackend::Offscreen, RenderBackend::Null),
                         [](const ::testing::TestParamInfo<RenderBackend>& i) {
                           return std::string(i.param == RenderBackend::Null ? "Null"
                                                                             : "Offscreen");
                         });

TEST(RenderRegistration, ComponentsMadeBeforeTheRendererJoinIt) {
  World world;
  GameObject* g = world.CreateObject("Box");
  auto* r = g->AddComponent<MeshRenderer>();
  r->primitive = PrimitiveShape::Box;
  // Headless, visibility is kept for objects that listen for becoming invisible.
  g->AddComponent<InvisibleCounter>();
  GameObject* c = world.CreateObject("Camera");
  c->transform().SetPosition(Vec3(0, 0, -5));
  c->AddComponent<Camera>();
  RenderOptions o;
  o.backend = RenderBackend::Null;
  // Installed last on purpose: it has to pick up the components that are already in the world.
  Renderer* renderer = InstallRenderer(world, o);
  ASSERT_NE(renderer, nullptr);
  // Counts the box alone; the camera is not a renderable.
  EXPECT_EQ(renderer->renderableCount(), 1u);
  world.Frame(1.0 / 60);
  EXPECT_TRUE(r->isVisible());
}

TEST(RenderRegistration, HeadlessFramesSkipRenderersNobodyWatches) {
  World world;
  RenderOptions o;
  o.backend = RenderBackend::Null;
  ASSERT_NE(InstallRenderer(world, o), nullptr);
  GameObject* c = world.CreateObject("Camera");
  c->transform().SetPosition(Vec3(0, 0, -5));
  c->AddComponent<Camera>();
  GameObject* watched = world.CreateObject("Watched");
  watched->AddComponent<MeshRenderer>()->primitive = PrimitiveShape::Box;
  auto* counter = watched->AddComponent<InvisibleCounter>();
  GameObject* plain = world.CreateObject("Plain");
  auto* plainRenderer = plain->AddComponent<MeshRenderer>();
  plainRenderer->primitive = PrimitiveShape::Box;
  world.Frame(1.0 / 60);
  watched->transform().SetPosition(Vec3(0, 0, -50));  // behind the camera
  plain->transform().SetPosition(Vec3(0, 0, -50));
  world.Frame(1.0 / 60);
  // The first frame saw the box and the second did not, so the listener gets its notice with no
  // picture drawn at all.
  EXPECT_EQ(counter->count, 1);
  EXPECT_FALSE(plainRenderer->isVisible());
}

TEST(RenderRegistration, RegistryKnowsTheComponentsAndTheirFields) {
  for (const char* name : {"MeshRenderer", "Camera", "Light", "RenderSettings", "TextMesh",
                           "TrailRenderer", "ParticleSystem"}) {
    const TypeInfo* t = TypeRegistry::Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_NE(t->makeComponent, nullptr) << name;
  }
  const TypeInfo* mr = TypeRegistry::Find("MeshRenderer");
  const FieldInfo* mats = mr->FindField("materials");
  ASSERT_NE(mats, nullptr);
  EXPECT_EQ(mats->type->kind, Kind::Array);
  EXPECT_EQ(mats->type->element->kind, Kind::ResourceRef);
  const FieldInfo* prim = mr->FindField("primitive");
  ASSERT_NE(prim, nullptr);
  // Starts as false so that the check below proves the lookup reported success, and not merely
  // that a number matched.
  bool ok = false;
  EXPECT_EQ(prim->type->EnumValue("Cylinder", &ok), static_cast<int>(PrimitiveShape::Cylinder));
  EXPECT_TRUE(ok);
  EXPECT_NE(TypeRegistry::Find("ParticleSystem")->FindMethod("Play"), nullptr);
}

}  // namespace
}  // namespace tw::test
