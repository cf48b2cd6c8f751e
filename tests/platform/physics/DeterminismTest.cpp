// The same set-up gives bit-identical poses on two runs.
#include <cstring>

#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;

namespace {

// Builds a new world on every call, so nothing carries over between runs, and returns the final
// poses as a flat list of floats.
std::vector<float> RunScene() {
  World world;
  InstallPhysics(world);
  GameObject* ground = world.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 400};
  std::vector<GameObject*> movers;
  for (int i = 0; i < 12; ++i) {
    GameObject* o = world.CreateObject("Box" + std::to_string(i));
    // Four columns in three layers, with z cycling separately: box 11 starts at x 1.7, y 4.6, z
    // 1.4. The tilts and differing speeds make the boxes collide untidily.
    o->transform().SetPosition({static_cast<float>(i % 4) * 1.1f - 1.6f,
                                2.0f + static_cast<float>(i / 4) * 1.3f,
                                static_cast<float>(i % 3) * 0.7f});
    o->transform().SetEulerAngles({static_cast<float>(i) * 7.0f, static_cast<float>(i) * 13.0f, 0});
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetVelocity({0.3f * static_cast<float>(i % 5) - 0.6f, 0, 1.0f});
    movers.push_back(o);
  }
  GameObject* ram = world.CreateObject("Ram");
  ram->transform().SetPosition({0, 0.5f, -6});
  ram->AddComponent<BoxCollider>()->size = {4, 1, 1};
  auto* ramBody = ram->AddComponent<Rigidbody>();
  ramBody->isKinematic = true;
  for (int step = 0; step < 400; ++step) {
    // 400 moves of 0.04 take the ram from z = -6 to about 10, through the heap.
    ramBody->MovePosition(ramBody->position() + Vec3(0, 0, 0.04f));
    world.StepFrame();
  }
  std::vector<float> out;
  for (GameObject* o : movers) {
    Vec3 p = o->transform().position();
    Quat q = o->transform().rotation();
    // Seven floats per box, in creation order.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(PhysicsDeterminism, SameSetUpGivesBitIdenticalPoses) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, so even 0.0 against -0.0 counts as a difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Something did happen: the boxes fell, tumbled and were pushed.
  float maxMove = 0;
  // Index 2 is the first box's z, and a stride of 7 visits the z of each box.
  for (size_t i = 2; i < a.size(); i += 7) maxMove = std::max(maxMove, std::abs(a[i]));
  EXPECT_GT(maxMove, 3.0f);
}

}  // namespace
