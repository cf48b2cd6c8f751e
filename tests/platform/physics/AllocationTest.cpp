// A steady physics step (bodies moving, contacts held, triggers occupied, nothing added or
// removed) makes no heap allocation of its own.
#include <atomic>
#include "support/AllocationCounter.h"
#include <cstdlib>
#include <new>

#include "platform/physics/PhysicsTestSupport.h"


using namespace tw;
using namespace tw::test;

namespace {

TEST_F(PhysicsTest, SteadyStepsDoNotAllocate) {
  Box("Road", {0, -0.5f, 0}, {20, 1, 2000});
  Box("Zone", {0, 1, 50}, {20, 4, 100}, true);
  for (int i = 0; i < 10; ++i) {
    GameObject* car = Box("Traffic" + std::to_string(i), {static_cast<float>(i % 4) * 3 - 4.5f,
                                                          0.5f, 10.0f + static_cast<float>(i) * 6});
    car->SetTag("trafficCar");
    Body(car)->constraints = RigidbodyConstraints::FreezeAll;
    Listen(car);
  }
  GameObject* player = Box("Player", {0, 0.5f, 0});
  Body(player, true);
  Listen(player);
  player->AddComponent<Driver>()->velocity = {0, 0, 5};
  Steps(50);  // warm up: pairs found, notices delivered, buffers grown
  long before = tw::test::AllocationCount();
  for (int i = 0; i < 100; ++i) physics.Step(dt());
  long during = tw::test::AllocationCount() - before;
  EXPECT_EQ(during, 0);
}

// The boxes of a compound larger than any scratch size are gathered into storage that grew
// once, during the warm-up.
TEST_F(PhysicsTest, SteadyStepsWithALargeCompoundDoNotAllocate) {
  Box("Road", {0, -0.5f, 0}, {20, 1, 2000});
  Box("Zone", {0, 1, 50}, {20, 4, 200}, true);
  GameObject* train = world.CreateObject("Train");
  train->transform().SetPosition({0, 0.5f, 0});
  Body(train)->constraints = RigidbodyConstraints::FreezeAll;
  for (int i = 0; i < 200; ++i)
    Box("Car" + std::to_string(i), {0, 0, static_cast<float>(i) * 1.5f}, {1, 1, 1}, false,
        &train->transform());
  Listen(train);
  Steps(50);
  long before = tw::test::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    train->transform().Translate({0, 0, 0.1f});  // moved by its transform, as traffic is
    physics.Step(dt());
  }
  long during = tw::test::AllocationCount() - before;
  EXPECT_EQ(during, 0);
}

}  // namespace
