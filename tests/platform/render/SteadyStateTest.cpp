// A steady frame of the renderer allocates no memory: meshes, text, trails, particles and the
// overlay all reuse what earlier frames made.
#include <atomic>
#include <cstdlib>
#include <new>

#include "RenderFixture.h"
#include "support/AllocationCounter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace tw::test {
namespace {

TEST(RenderSteadyState, FramesAllocateNothingOnceWarm) {
  RenderFixture f(RenderBackend::Null);
  Camera* cam = f.AddCamera(Vec3(0, 2, -8));
  cam->gameObject()->SetTag("MainCamera");
  f.AddLight();
  for (int i = 0; i < 40; ++i)
    f.AddBox(Vec3(float(i % 4) * 3 - 4.5f, 0, float(i) * 4), Vec3(1), Color::Red());
  auto* text = f.world.CreateObject("Text")->AddComponent<TextMesh>();
  text->text = "+500";
  GameObject* wheel = f.world.CreateObject("Wheel");
  auto* trail = wheel->AddComponent<TrailRenderer>();
  trail->maxPoints = 32;
  auto* ps = f.world.CreateObject("Nitro")->AddComponent<ParticleSystem>();
  ps->maxParticles = 50;
  const std::vector<TextRun> runs{{"Speed 120", Color::White(), false}};
  auto frame = [&](int i) {
    wheel->transform().SetPosition(Vec3(0, 0, 0.5f * float(i % 200)));  // keeps adding trail points
    f.renderer->draw2D().Quad(Rect{0, 0, 10, 10}, Color::White());
    f.renderer->draw2D().Text(Rect{0, 0, 100, 20}, runs, 14, TextAlign::Left, TextVAlign::Top,
                              false);
    f.world.Frame(1.0 / 60);
  };
  for (int i = 0; i < 120; ++i) frame(i);  // warm up: trail ring full, particles at their cap
  ASSERT_GT(trail->positionCount(), 0);
  ASSERT_GT(ps->particleCount(), 0);
  const long before = AllocationCount();
  ASSERT_GT(before, 0) << "the counting hook is live";
  for (int i = 120; i < 180; ++i) frame(i);
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace tw::test
