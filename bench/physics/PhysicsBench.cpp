// One physics step of a full traffic run: a player car driven by velocity on the road, traffic
// cars moved by setting their positions, recycled road tiles and a few triggers (~30 bodies).
#include <benchmark/benchmark.h>
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"


namespace tw {
namespace {

class Contacts : public Component {
 public:
  long heard = 0;
  void OnContactBegin(const Collision&) override { ++heard; }
  void OnTriggerEnter(GameObject*) override { ++heard; }
};

// The traffic run in miniature. Traffic is either frozen dynamic bodies moved through their
// transforms (as the traffic behaviour does) or kinematic bodies moved with MovePosition.
struct Run {
  World world;
  PhysicsWorld& physics;
  GameObject* player = nullptr;
  Rigidbody* playerBody = nullptr;
  std::vector<GameObject*> traffic;
  std::vector<Rigidbody*> trafficBodies;
  std::vector<GameObject*> tiles;
  std::vector<GameObject*> gates;
  bool kinematicTraffic;
  static constexpr float kLanes[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
  static constexpr float kTileLength = 100.0f;

  explicit Run(bool kinematic, int trafficCount = 16, int tileCount = 9, int gateCount = 4)
      : physics(InstallPhysics(world)), kinematicTraffic(kinematic) {
    for (int i = 0; i < tileCount; ++i) {
      GameObject* tile = world.CreateObject("Road" + std::to_string(i));
      tile->transform().SetPosition({0, -0.5f, kTileLength * static_cast<float>(i)});
      tile->AddComponent<BoxCollider>()->size = {12, 1, kTileLength};
      GameObject* barrier = world.CreateObject("Barrier", &tile->transform());
      barrier->transform().SetLocalPosition({7, 1, 0});
      barrier->AddComponent<BoxCollider>()->size = {0.5f, 2, kTileLength};
      tiles.push_back(tile);
    }
    for (int i = 0; i < gateCount; ++i) {
      GameObject* gate = world.CreateObject("Checkpoint" + std::to_string(i));
      gate->transform().SetPosition({0, 1, 200.0f * static_cast<float>(i + 1)});
      auto* box = gate->AddComponent<BoxCollider>();
      box->size = {12, 3, 1};
      box->isTrigger = true;
      gates.push_back(gate);
    }
    player = world.CreateObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({0, 0.75f, 0});
    player->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
    playerBody = player->AddComponent<Rigidbody>();
    playerBody->constraints = RigidbodyConstraints::FreezeRotation;
    player->AddComponent<Contacts>();
    for (int i = 0; i < trafficCount; ++i) {
      GameObject* car = world.CreateObject("Traffic" + std::to_string(i));
      car->SetTag("trafficCar");
      car->transform().SetPosition({kLanes[i % 4], 0.75f, 20.0f + 12.0f * static_cast<float>(i)});
      car->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
      auto* rb = car->AddComponent<Rigidbody>();
      if (kinematic)
        rb->isKinematic = true;
      else
        rb->constraints = RigidbodyConstraints::FreezeAll;
      car->AddComponent<Contacts>();
      traffic.push_back(car);
      trafficBodies.push_back(rb);
    }
  }

  // What the game does each step before the physics world runs.
  void GameStep() {
    const float dt = world.time().fixedDeltaTime;
    playerBody->SetVelocity({0, 0, 20});
    const float playerZ = player->transform().position().z;
    for (size_t i = 0; i < traffic.size(); ++i) {
      Transform& t = traffic[i]->transform();
      Vec3 p = t.position();
      p.z += (8.0f + static_cast<float>(i % 4) * 2.0f) * dt;
      if (p.z < playerZ - 7) p.z += 12.0f * static_cast<float>(traffic.size());  // respawn ahead
      if (kinematicTraffic)
        trafficBodies[i]->MovePosition(p);
      else
        t.SetPosition(p);
    }
    for (GameObject* tile : tiles) {
      Transform& t = tile->transform();
      if (t.position().z + kTileLength < playerZ)
        t.SetPosition(t.position() + Vec3(0, 0, kTileLength * static_cast<float>(tiles.size())));
    }
    for (GameObject* gate : gates) {
      Transform& t = gate->transform();
      if (t.position().z + 10 < playerZ) t.SetPosition(t.position() + Vec3(0, 0, 800));
    }
  }
};

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(tw::test::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// The physics world's step alone (sync, simulate, write back, notify), with the game's moves.
void BM_PhysicsStep(benchmark::State& state) {
  Run run(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (int i = 0; i < 200; ++i) {  // warm up: every pair found, buffers grown
    run.GameStep();
    run.physics.Step(run.world.time().fixedDeltaTime);
  }
  long before = tw::test::AllocationCount();
  for (auto _ : state) {
    run.GameStep();
    run.physics.Step(run.world.time().fixedDeltaTime);
  }
  ReportAllocations(state, before);
  state.counters["bodies"] = run.physics.bodyCount();
  state.counters["static"] = run.physics.staticBoxCount();
  state.counters["triggers"] = run.physics.triggerCount();
  state.SetLabel(state.range(0) ? "kinematic traffic" : "frozen dynamic traffic");
}
// Arguments: kinematic traffic (0 or 1), number of traffic cars.
BENCHMARK(BM_PhysicsStep)
    ->Args({0, 16})
    ->Args({1, 16})
    ->Args({0, 29})
    ->Args({1, 29})
    ->Unit(benchmark::kMicrosecond);

// A whole headless frame holding one physics step (core frame loop plus physics).
void BM_FrameWithPhysics(benchmark::State& state) {
  Run run(false);
  for (int i = 0; i < 200; ++i) {
    run.GameStep();
    run.world.StepFrame();
  }
  long before = tw::test::AllocationCount();
  for (auto _ : state) {
    run.GameStep();
    run.world.StepFrame();
  }
  ReportAllocations(state, before);
  // Game seconds simulated per real second at this cost.
  state.counters["x_realtime"] =
      benchmark::Counter(run.world.time().fixedDeltaTime * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithPhysics)->Unit(benchmark::kMicrosecond);

// Ray casts as the opponents' sensors make them: nine short rays per car.
void BM_SensorRays(benchmark::State& state) {
  Run run(false);
  for (int i = 0; i < 50; ++i) {
    run.GameStep();
    run.physics.Step(run.world.time().fixedDeltaTime);
  }
  RaycastHit hit;
  long hits = 0;
  for (auto _ : state) {
    Vec3 from = run.player->transform().position();
    for (int r = 0; r < 9; ++r)
      hits += Physics::Raycast(run.world, from, {static_cast<float>(r - 4) * 0.1f, 0, 1}, 30,
                               ~(1u << 8), &hit);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SensorRays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
