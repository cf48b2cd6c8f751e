// Ray casts: nearest hit, maximum distance, layer masks, triggers, compound children, every
// hit in order, and rays that make no sense.
#include <cmath>

#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

// Checks Physics::Raycast and RaycastAll against boxes whose distances can be worked out by hand.
// SetUp lays three static boxes along +z, and a hit is expected on the face the ray meets first,
// at the box's centre minus half its depth. The nearest box is put on layer 8, so a mask can take
// it out of the ray's way without moving anything. Tests that need a trigger, a compound or a
// turned box add it to the same world, placed so that the three standing boxes do not disturb the
// result.
class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // Depth is 1 for all three boxes, so a ray from the origin along +z meets Ignored at 4.5, Near
    // at 9.5 and Far at 19.5.
    near_ = Box("Near", {0, 0, 10});
    far_ = Box("Far", {0, 0, 20}, {4, 4, 1});
    ignored_ = Box("Ignored", {0, 0, 5});
    ignored_->SetLayer(8);
  }
  GameObject* near_;
  GameObject* far_;
  GameObject* ignored_;
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out as 4.5 and not 2.25: it is measured
  // in world units, not in multiples of the direction.
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 2}, 100, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject, ignored_);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.collider, ignored_->GetComponent<BoxCollider>());
  // A box without a body above it reports no rigidbody.
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastTest, LayerMaskSkipsLayers) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, ~(1u << 8), &hit));
  EXPECT_EQ(hit.gameObject, near_);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, 1u << 8, &hit));
  EXPECT_EQ(hit.gameObject, ignored_);
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, 1u << 3, &hit));
}

struct DistanceCase {
  float maxDistance;
  bool hits;
};
class RaycastDistance : public RaycastTest, public ::testing::WithParamInterface<DistanceCase> {};
TEST_P(RaycastDistance, MaxDistanceLimitsTheRay) {
  // The mask leaves only layer 0, so Ignored at 4.5 cannot answer for the short rays; the first
  // face in reach is Near's at 9.5.
  EXPECT_EQ(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, GetParam().maxDistance, 1u << 0),
            GetParam().hits);
}
// 9.4 stops just short of the face at 9.5 and 9.6 just passes it. An infinite length is a valid
// ray, while zero, negative and NaN lengths hit nothing.
INSTANTIATE_TEST_SUITE_P(Cases, RaycastDistance,
                         ::testing::Values(DistanceCase{9.4f, false}, DistanceCase{9.6f, true},
                                           DistanceCase{INFINITY, true}, DistanceCase{0, false},
                                           DistanceCase{-1, false}, DistanceCase{NAN, false}));

TEST_F(RaycastTest, RaysThatMakeNoSenseHitNothing) {
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 0}, 100));
  EXPECT_FALSE(Physics::Raycast(world, {0, NAN, 0}, {0, 0, 1}, 100));
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {INFINITY, 0, 1}, 100));
  World bare;  // no physics installed
  EXPECT_FALSE(Physics::Raycast(bare, {0, 0, 0}, {0, 0, 1}, 100));
  EXPECT_TRUE(Physics::RaycastAll(bare, {0, 0, 0}, {0, 0, 1}).empty());
}

TEST_F(RaycastTest, RayStartingInsideABoxDoesNotHitIt) {
  RaycastHit hit;
  // The ray starts at the centre of Near and must pass out through its far side without reporting
  // it.
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 10}, {0, 0, 1}, 100, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject, far_);
}

TEST_F(RaycastTest, AllHitsNearestFirst) {
  std::vector<RaycastHit> hits;
  int n = Physics::RaycastAll(world, {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hits);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(hits[0].gameObject, ignored_);
  EXPECT_EQ(hits[1].gameObject, near_);
  EXPECT_EQ(hits[2].gameObject, far_);
  EXPECT_NEAR(hits[2].distance, 19.5f, 1e-3f);
  // The same vector is used again with three hits still in it, so the call must replace its
  // content. Length 15 cuts off Far at 19.5 and the mask drops Ignored, which leaves Near alone.
  n = Physics::RaycastAll(world, {0, 0, 0}, {0, 0, 1}, 15, ~(1u << 8), hits);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(hits[0].gameObject, near_);
}

TEST_F(RaycastTest, TriggersAreSeenOnlyWhenAsked) {
  // The gate's front face is at 1.75, nearer than Ignored's at 4.5, so only the trigger setting
  // decides which of the two is hit.
  GameObject* gate = Box("Gate", {0, 0, 2}, {4, 4, 0.5f}, true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject, ignored_);
  ASSERT_TRUE(
      Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, &hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.gameObject, gate);
}

TEST_F(RaycastTest, CompoundChildrenAreHitAsTheirOwnBoxesAndLayers) {
  GameObject* car = world.CreateObject("Car");
  car->transform().SetPosition({10, 0, 0});
  Rigidbody* rb = Body(car);
  // Child positions are local to the car. Front spans z 0.5 to 1.5, so a ray coming down from z =
  // 10 meets it after 8.5; Back spans -1.5 to -0.5 and is met after 10.5.
  GameObject* front = Box("Front", {0, 0, 1}, {1, 1, 1}, false, &car->transform());
  GameObject* back = Box("Back", {0, 0, -1}, {1, 1, 1}, false, &car->transform());
  front->SetLayer(8);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {10, 0, 10}, {0, 0, -1}, 100, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject, front);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(world, {10, 0, 10}, {0, 0, -1}, 100, ~(1u << 8), &hit));
  EXPECT_EQ(hit.gameObject, back);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
}

TEST_F(RaycastTest, RotatedAndScaledBoxes) {
  GameObject* o = Box("Turned", {0, 0, 0}, {1, 1, 1}, false);
  o->transform().SetPosition({-20, 0, 0});
  o->transform().SetLocalScale({2, 2, 2});
  o->transform().SetEulerAngles({0, 45, 0});
  o->GetComponent<BoxCollider>()->center = {0, 0, 0};
  Steps(1);
  RaycastHit hit;
  // The ray runs 0.1 beside the centre line, because straight through the centre it would strike
  // the diamond's corner, where the normal could belong to either face. Each unit sideways brings
  // the surface one unit closer, hence sqrt(2) - 0.1.
  ASSERT_TRUE(Physics::Raycast(world, {-19.9f, 0, -10}, {0, 0, 1}, 100, kAllLayers, &hit));
  // A 2×2 square turned by 45 degrees is a diamond reaching sqrt(2) from its centre.
  EXPECT_NEAR(hit.point.z, -(std::sqrt(2.0f) - 0.1f), 1e-3f);
  EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-2f);
}

}  // namespace
