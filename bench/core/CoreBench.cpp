// Cost of one engine frame with 1,000 objects whose component has a physics-step and a frame
// hook, of a find by tag, and of copying a template.
#include <benchmark/benchmark.h>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace {
// Advances the angle in the physics step and writes it to the transform in the frame hook, so one
// object exercises both hooks and a transform update.
class Spinner : public tw::Component {
 public:
  float angle = 0;
  float speed = 1;
  void OnPhysicsStep() override { angle += speed * world().time().deltaTime; }
  void OnFrame() override { transform().SetLocalEulerAngles({0, angle, 0}); }
};
}  // namespace
TW_LOCAL_COMPONENT(Spinner) {
  t.Field("angle", &Spinner::angle);
  t.Field("speed", &Spinner::speed);
}

static void BM_FrameWith1000Objects(benchmark::State& state) {
  tw::World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject("Obj" + std::to_string(i))->AddComponent<Spinner>();
  // One step runs before timing, so whatever the first frame does for the 1,000 new objects stays
  // out of the figure.
  world.StepFrame();
  for (auto _ : state) world.StepFrame();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

static void BM_FindWithTag(benchmark::State& state) {
  tw::World world;
  // i % 10 is zero for 0, 10, ... 990, so 100 of the 1,000 objects match the search.
  for (int i = 0; i < 1000; ++i) world.CreateObject("Obj" + std::to_string(i))->SetTag(i % 10 ? "Scenery" : "trafficCar");
  for (auto _ : state) benchmark::DoNotOptimize(world.FindAllWithTag("trafficCar"));
}
BENCHMARK(BM_FindWithTag);

static void BM_InstantiateAndDestroy(benchmark::State& state) {
  tw::World world;
  tw::GameObject tpl(nullptr, "Car");
  tpl.AddComponent<Spinner>();
  for (auto _ : state) {
    tw::GameObject* g = world.Instantiate(tpl);
    world.Destroy(g);
    // The step is inside the timed loop, so the figure covers the copy, its destruction and a
    // frame together.
    world.StepFrame();
  }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
