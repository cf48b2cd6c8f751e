// Every catalogue car template carries what the run and the garage rely on (tag, body and
// collider, controller references, the paintable "body", skid marks, optional nitrous), stays
// within the drawing budget of a traffic-heavy road, and its wheel sets sit on the road and in
// its wheel arches.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ShippedContentSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Bounds.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/CarController.h"
#include "vehicle/wheelSetsScript.h"

namespace content_test {
namespace {

// About 40 cars on screen at 60 frames per second on the software renderer.
constexpr int kMaxPartsPerCar = 40;
constexpr size_t kMaxTrianglesPerCar = 2000;

struct Budget {
  int parts = 0;
  size_t triangles = 0;
};

Budget Measure(const tw::GameObject& root) {
  Budget b;
  for (tw::MeshRenderer* r : root.GetComponentsInChildren<tw::MeshRenderer>(true)) {
    ++b.parts;
    if (const tw::Mesh* m = r->activeMesh()) b.triangles += m->triangleCount();
  }
  return b;
}

// Bounds of a renderer's mesh in the space of the template root it belongs to (templates stand
// at the origin, so their world space is their own).
bool RootSpaceBounds(const tw::MeshRenderer& r, tw::Bounds& out) {
  const tw::Mesh* m = r.activeMesh();
  if (!m) return false;
  out = m->bounds().Transformed(r.gameObject()->transform().localToWorldMatrix());
  return true;
}

class CarTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::Resources::SetRoots(ShippedRoots());
    std::string error;
    cars = tw::Resources::TryLoad<SO_PlayerVehicles>("SO_PlayerVehicles", &error);
    ASSERT_NE(cars, nullptr) << error;
  }
  void TearDown() override { tw::Resources::Clear(); }

  std::vector<tw::GameObject*> WheelSets(const ClassCars& car) const {
    std::vector<tw::GameObject*> sets;
    for (const ClassWheels& w : car.SO_VehicleWheels->ClsWheels) sets.push_back(w.GO_Wheel.get());
    return sets;
  }

  SO_PlayerVehicles* cars = nullptr;
};

TEST_F(CarTemplateTest, TemplatesCarryWhatTheRunNeeds) {
  int withNitrous = 0;
  for (const ClassCars& entry : cars->ClsCars) {
    ASSERT_TRUE(entry.PlayerCar);
    const tw::GameObject& car = *entry.PlayerCar;
    const std::string name = car.name();
    SCOPED_TRACE(name);
    // Found by its template path (the garage and the tests load it that way).
    EXPECT_EQ(tw::Resources::LoadTemplate("Cars/" + name), &car);
    EXPECT_EQ(car.tag(), "Player");
    // The run takes the start height from the template's own height: the road is at 0.
    EXPECT_EQ(car.transform().localPosition().y, 0.0f);

    auto* body = car.GetComponent<tw::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->constraints & tw::RigidbodyConstraints::FreezeRotation,
              tw::RigidbodyConstraints::FreezeRotation)
        << "the car must not tip over on a contact";
    auto* box = car.GetComponent<tw::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    EXPECT_GT(box->size.x, 0.5f);
    EXPECT_GT(box->size.z, box->size.x) << "longer than wide";

    auto* ctl = car.GetComponent<CarController>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_GT(ctl->turnSpeed, 0) << "a zero multiplier leaves the car standing";
    ASSERT_TRUE(ctl->carBody);
    EXPECT_EQ(ctl->carBody->transform().parent(), &car.transform());
    tw::GameObject* paintable = Child(ctl->carBody.get(), "body");
    ASSERT_NE(paintable, nullptr) << "carBody needs a child named body";
    auto* renderer = paintable->GetComponent<tw::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->mesh);
    EXPECT_EQ(renderer->materials.size(), static_cast<size_t>(renderer->mesh->submeshCount()));
    int paintSlots = 0;
    for (const tw::Ref<tw::Material>& m : renderer->materials) {
      ASSERT_TRUE(m);
      if (m->name.find(name + "_") != std::string::npos) ++paintSlots;
    }
    EXPECT_GE(paintSlots, 1) << "no body material follows the naming rule " << name << "_...";
    EXPECT_LT(paintSlots, static_cast<int>(renderer->materials.size()))
        << "glass and lights must not be repainted";
    // Unpainted, the car shows its first paint.
    const tw::Material* firstPaint =
        entry.SO_VehicleColors->ClsColors.front().AssociatedMaterial.get();
    EXPECT_NE(std::find_if(renderer->materials.begin(), renderer->materials.end(),
                           [&](const tw::Ref<tw::Material>& m) { return m.get() == firstPaint; }),
              renderer->materials.end());

    for (const auto& [mark, side] :
         {std::pair{&ctl->leftSkidMark, -1.0f}, {&ctl->rightSkidMark, 1.0f}}) {
      ASSERT_TRUE(*mark);
      EXPECT_TRUE(IsInTree(mark->get(), &car));
      auto* trail = (*mark)->GetComponent<tw::TrailRenderer>();
      ASSERT_NE(trail, nullptr);
      EXPECT_FALSE(trail->emitting) << "marks start switched off";
      const tw::Vec3 p = (*mark)->transform().localPosition();
      EXPECT_GT(p.x * side, 0.2f) << "a mark per back wheel";
      EXPECT_LT(p.z, 0.0f) << "at the back wheels";
    }
    if (ctl->particleParent) {
      ++withNitrous;
      EXPECT_TRUE(IsInTree(ctl->particleParent.get(), &car));
      EXPECT_NE(ctl->particleParent->GetComponentInChildren<tw::ParticleSystem>(true), nullptr);
    }
  }
  EXPECT_GE(withNitrous, 1) << "some cars show a nitrous flame";
}

TEST_F(CarTemplateTest, CarsStayWithinTheDrawingBudget) {
  for (const ClassCars& entry : cars->ClsCars) {
    SCOPED_TRACE(entry.KeyName());
    const Budget body = Measure(*entry.PlayerCar);
    for (tw::GameObject* set : WheelSets(entry)) {
      SCOPED_TRACE(set->name());
      const Budget wheels = Measure(*set);
      EXPECT_LE(body.parts + wheels.parts, kMaxPartsPerCar);
      EXPECT_LE(body.triangles + wheels.triangles, kMaxTrianglesPerCar);
    }
  }
}

TEST_F(CarTemplateTest, WheelsStandOnTheRoadUnderTheBody) {
  for (const ClassCars& entry : cars->ClsCars) {
    const std::string name = entry.KeyName();
    SCOPED_TRACE(name);
    auto* ctl = entry.PlayerCar->GetComponent<CarController>();
    ASSERT_NE(ctl, nullptr);
    tw::Bounds body;
    auto* bodyRenderer = Child(ctl->carBody.get(), "body")->GetComponent<tw::MeshRenderer>();
    ASSERT_TRUE(RootSpaceBounds(*bodyRenderer, body));
    EXPECT_NEAR(body.center.x, 0, 0.01f) << "the body is centred on the car";
    std::set<std::tuple<const tw::Mesh*, const tw::Material*, float>> looks;
    for (tw::GameObject* set : WheelSets(entry)) {
      SCOPED_TRACE(set->name());
      // The car keeps the set's offsets: a set must stand at the car's origin.
      EXPECT_EQ(set->transform().localPosition(), tw::Vec3(0, 0, 0));
      auto* script = set->GetComponent<wheelSetsScript>();
      ASSERT_NE(script, nullptr);
      for (const tw::Ref<tw::GameObject>* wheel :
           {&script->RightFrontWheel, &script->LeftFrontWheel, &script->RightBackWheel,
            &script->LeftBackWheel}) {
        ASSERT_TRUE(*wheel);
        SCOPED_TRACE((*wheel)->name());
        auto* r = (*wheel)->GetComponent<tw::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        tw::Bounds b;
        ASSERT_TRUE(RootSpaceBounds(*r, b));
        EXPECT_NEAR(b.min().y, 0.0f, 0.01f) << "the tyre touches the road";
        EXPECT_LE(std::abs(b.center.x) + b.extents.x, body.extents.x + 0.04f)
            << "sticks out of the body";
        EXPECT_GE(std::abs(b.center.x) - b.extents.x, 0.1f) << "wheels overlap across the car";
        EXPECT_GT(b.min().z, body.min().z) << "behind the rear bumper";
        EXPECT_LT(b.max().z, body.max().z) << "ahead of the front bumper";
        EXPECT_LT(b.max().y, body.max().y) << "taller than the car";
        // A wheel spins about its own x axis: it must not be turned on its object.
        EXPECT_EQ((*wheel)->transform().localEulerAngles(), tw::Vec3(0, 0, 0));
      }
      EXPECT_GT(script->RightFrontWheel->transform().position().z, 0.0f);
      EXPECT_LT(script->RightBackWheel->transform().position().z, 0.0f);
      EXPECT_GT(script->RightFrontWheel->transform().position().x, 0.0f);
      EXPECT_LT(script->LeftFrontWheel->transform().position().x, 0.0f);
      auto* r = script->RightFrontWheel->GetComponent<tw::MeshRenderer>();
      ASSERT_GE(r->materials.size(), 2u);
      looks.insert({r->activeMesh(), r->materials[1].get(),
                    script->RightFrontWheel->transform().localScale().x});
    }
    EXPECT_EQ(looks.size(), 3u) << "each wheel set must look different (rim style, colour or size)";
  }
}

}  // namespace
}  // namespace content_test
