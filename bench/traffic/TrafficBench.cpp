// One headless frame of the traffic run (a physics step, the frame hooks, timers): a player
// driving at speed 20 and a road kept full of traffic cars with indicator lights, respawned
// ahead as they fall behind (the respawns are where the allocations come from). Prints the cost
// per step, the multiple of real time it allows and the heap allocations per step.
#include <benchmark/benchmark.h>
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "environment/LightChange.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "run/GamePlayController.h"
#include "run/trafficCar.h"
#include "vehicle/CarController.h"


namespace {

constexpr float kLanes[4] = {-3, -1, 1, 3};

// The player as the traffic sees it: drives ahead beside the road (touching nothing) and
// publishes the car's shared state every physics step.
class BenchPlayer : public tw::Component {
 public:
  void OnPhysicsStep() override {
    tw::Vec3 p = transform().position();
    p.z += 25 * world().time().deltaTime;
    transform().SetPosition(p);
    CarController::actualSpeed = 20;
    CarController::thisPosition = p;
    CarController::playerVelocity = {0, 0, 25};
  }
};

// Keeps `count` traffic cars on the road, spawning in a random lane ahead of the player.
class BenchSpawner : public tw::Component {
 public:
  tw::GameObject* original = nullptr;
  size_t count = 0;
  void OnPhysicsStep() override {
    tw::World& w = world();
    while (w.CountWithTag("trafficCar") < count) {
      const float lane = kLanes[w.random().Range(0, 4)];
      const float z = CarController::thisPosition.z + 30 + w.random().Range(0.0f, 150.0f);
      w.Instantiate(*original, {lane, 0, z}, tw::Quat(1, 0, 0, 0));
    }
  }
};

struct Road {
  tw::World world;
  std::vector<std::unique_ptr<tw::GameObject>> templates;

  Road(size_t cars, bool physics) {
    world.MakeCurrent();
    world.random().Seed(3);
    // Without a physics world the bodies do nothing: what is left is the traffic's own cost.
    if (physics) tw::InstallPhysics(world);
    GamePlayController::LanesForLaneChange.assign(std::begin(kLanes), std::end(kLanes));
    CarController::thisPosition = {0, 0, 0};
    CarController::carName = "Comet";

    tw::GameObject* player = world.CreateObject("PlayerCar");
    player->SetTag("Player");
    player->transform().SetPosition({12, 0, 0});
    if (physics) {
      player->AddComponent<tw::BoxCollider>()->size = {1.8f, 1.4f, 4};
      player->AddComponent<tw::Rigidbody>()->isKinematic = true;
    }
    player->AddComponent<BenchPlayer>();

    auto* tmpl = Keep("Sedan");
    tmpl->SetTag("trafficCar");
    tmpl->AddComponent<tw::BoxCollider>()->size = {1.8f, 1.4f, 4};
    auto* lights = tmpl->AddComponent<LightChange>();
    lights->LightLeft = Light(tmpl, "LeftLight");
    lights->LightRight = Light(tmpl, "RightLight");
    lights->Green_Activator = true;
    lights->OscilationFrequency = 6;
    auto* car = tmpl->AddComponent<trafficCar>();
    car->LaneChangeDelay = 1;
    car->CustomDelimiterInterval = 10;
    auto* spawner = world.CreateObject("Spawner")->AddComponent<BenchSpawner>();
    spawner->original = tmpl;
    spawner->count = cars;
  }
  tw::GameObject* Keep(const char* name) {
    templates.push_back(std::make_unique<tw::GameObject>(nullptr, name));
    return templates.back().get();
  }
  tw::GameObject* Light(tw::GameObject* parent, const char* name) {
    tw::GameObject* l = Keep(name);
    l->transform().SetParent(&parent->transform());
    l->AddComponent<tw::MeshRenderer>();
    return l;
  }
};

void BM_TrafficStep(benchmark::State& state) {
  Road road(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  for (int i = 0; i < 500; ++i) road.world.StepFrame();  // past the start, at steady state
  const long allocBefore = tw::test::AllocationCount();
  long steps = 0;
  for (auto _ : state) {
    road.world.StepFrame();
    ++steps;
  }
  const double allocs = static_cast<double>(tw::test::AllocationCount() - allocBefore);
  state.counters["allocs_per_step"] = benchmark::Counter(allocs / static_cast<double>(steps));
  // Game seconds per real second: each step is 0.02 s of game time.
  state.counters["x_real_time"] =
      benchmark::Counter(0.02 * static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["cars"] = static_cast<double>(road.world.CountWithTag("trafficCar"));
  state.SetLabel(state.range(1) ? "with physics" : "traffic logic only");
}
// Arguments: traffic cars kept on the road, physics world on (1) or off (0).
BENCHMARK(BM_TrafficStep)
    ->Args({0, 1})
    ->Args({30, 1})
    ->Args({60, 1})
    ->Args({30, 0})
    ->Args({60, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
