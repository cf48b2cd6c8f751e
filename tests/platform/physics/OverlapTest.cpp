// Overlap of boxes that need no solving (triggers, frozen bodies) is decided by the boxes
// themselves, not their bounds: checked against a plain reference over many random poses.
#include <cmath>
#include <random>

#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

struct Obb {
  Vec3 center;
  Quat rotation;
  Vec3 half;
};

// Reference: the separating-axis test written out with world-space axes.
float ReferenceSeparation(const Obb& a, const Obb& b) {
  Vec3 ax[3] = {a.rotation * kRight, a.rotation * kUp, a.rotation * kForward};
  Vec3 bx[3] = {b.rotation * kRight, b.rotation * kUp, b.rotation * kForward};
  std::vector<Vec3> axes(ax, ax + 3);
  axes.insert(axes.end(), bx, bx + 3);
  for (auto& u : ax)
    for (auto& v : bx) axes.push_back(glm::cross(u, v));
  Vec3 d = b.center - a.center;
  float best = -1e30f;
  for (Vec3 axis : axes) {
    float len = glm::length(axis);
    if (len < 1e-3f) continue;
    axis /= len;
    float reach = 0;
    for (int i = 0; i < 3; ++i)
      reach += a.half[i] * std::fabs(glm::dot(axis, ax[i])) +
               b.half[i] * std::fabs(glm::dot(axis, bx[i]));
    best = std::max(best, std::fabs(glm::dot(axis, d)) - reach);
  }
  return best;
}

TEST_F(PhysicsTest, TriggerOverlapFollowsTheBoxesOverRandomPoses) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.3f, 2.5f), angle(0.0f, 360.0f);
  GameObject* zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
  Listener* zoneHears = Listen(zone);
  GameObject* probe = Box("Probe", {100, 0, 0});
  Rigidbody* rb = Body(probe);
  auto* zoneBox = zone->GetComponent<BoxCollider>();
  auto* probeBox = probe->GetComponent<BoxCollider>();
  int overlapping = 0, apart = 0, checked = 0;
  size_t heard = 0;
  for (int i = 0; i < 1500; ++i) {
    Obb a{{0, 0, 0},
          QuatFromEuler({angle(rng), angle(rng), angle(rng)}),
          {size(rng), size(rng), size(rng)}};
    Obb b{{unit(rng) * 3, unit(rng) * 3, unit(rng) * 3},
          QuatFromEuler({angle(rng), angle(rng), angle(rng)}),
          {size(rng), size(rng), size(rng)}};
    float sep = ReferenceSeparation(a, b);
    if (std::fabs(sep) < 0.03f) continue;  // too close to call within the touch tolerance
    ++checked;
    rb->SetPosition({100, 0, 0});  // apart first, so every overlap is a new entry
    world.StepFrame();
    heard = zoneHears->entered.size();
    zone->transform().SetRotation(a.rotation);
    zoneBox->size = a.half * 2.0f;
    probeBox->size = b.half * 2.0f;
    rb->SetPosition(b.center);
    rb->SetRotation(b.rotation);
    world.StepFrame();
    bool entered = zoneHears->entered.size() > heard;
    ASSERT_EQ(entered, sep < 0) << "case " << i << " separation " << sep;
    (sep < 0 ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 200);
  EXPECT_GT(apart, 200);
  EXPECT_GT(checked, 1000);
}

}  // namespace
