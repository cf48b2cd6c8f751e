// A steady physics step (bodies moving, contacts held, triggers occupied, nothing added or
// removed) makes no heap allocation of its own.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/physics/PhysicsTestSupport.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacement of the global allocation functions (malloc-backed, so free matches).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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
  long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) physics.Step(dt());
  long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
}

}  // namespace
