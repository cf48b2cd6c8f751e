// Shared fixture of the physics tests: a World with physics and helpers to build boxes and bodies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace tw::test {

// Records every contact and trigger notification its object hears, into a shared log too.
class Listener : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::vector<Collision> contacts;
  std::vector<GameObject*> entered;
  void OnContactBegin(const Collision& c) override {
    contacts.push_back(c);
    if (log) log->push_back("contact " + name() + " <- " + c.other->name());
  }
  void OnTriggerEnter(GameObject* other) override {
    entered.push_back(other);
    if (log) log->push_back("trigger " + name() + " <- " + other->name());
  }
};

// Sets its body's velocity before every physics step and records where the body stood then.
class Driver : public Component {
 public:
  Vec3 velocity{0, 0, 0};
  std::vector<Vec3> positions;
  void OnPhysicsStep() override {
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    positions.push_back(transform().position());
    rb->SetVelocity(velocity);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(InstallPhysics(world)) {}

  GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size = {1, 1, 1},
                  bool trigger = false, Transform* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    if (parent)
      o->transform().SetLocalPosition(position);
    else
      o->transform().SetPosition(position);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  Rigidbody* Body(GameObject* o, bool gravity = false, bool kinematic = false) {
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    rb->isKinematic = kinematic;
    return rb;
  }
  Listener* Listen(GameObject* o, std::vector<std::string>* log = nullptr) {
    auto* l = o->AddComponent<Listener>();
    l->log = log;
    return l;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  float dt() const { return world.time().fixedDeltaTime; }

  World world;
  PhysicsWorld& physics;
};

}  // namespace tw::test
