// Camera conversions and culling math without drawing anything.
#include "RenderFixture.h"
#include "platform/render/Bounds.h"
#include "platform/render/MeshBuilder.h"

namespace tw::test {
namespace {

TEST(CameraMath, ScreenRaysAndScreenPointsAgree) {
  RenderFixture f(RenderBackend::Null, 640, 360);
  Camera* cam = f.AddCamera(Vec3(1, 2, 3), Vec3(10, 30, 0));
  // The middle of a 640 by 360 view, so this ray must run straight along the camera's forward
  // axis.
  Ray centre = cam->ScreenPointToRay(Vec2(320, 180));
  EXPECT_NEAR(glm::distance(centre.direction, cam->transform().forward()), 0, 1e-4f);
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_NEAR(glm::distance(centre.origin, cam->transform().position() +
                                               cam->transform().forward() * cam->nearClipPlane),
              0, 1e-3f);
  const Vec3 world(4, 1, 20);
  Vec3 s = cam->WorldToScreenPoint(world);
  EXPECT_GT(s.z, 0);
  Ray r = cam->ScreenPointToRay(Vec2(s.x, s.y));
  // The world point lies on the ray through its own screen point.
  Vec3 toPoint = world - r.origin;
  // With a unit direction, the length of this cross product is the point's distance from the ray's
  // line.
  EXPECT_NEAR(glm::length(glm::cross(toPoint, r.direction)), 0, 1e-2f);
  EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(s), world), 0, 1e-2f);
  // Screen y grows downwards: a point above the view centre has a smaller y.
  Camera* level = f.AddCamera(Vec3(0));
  EXPECT_LT(level->WorldToScreenPoint(Vec3(0, 1, 10)).y, 180);
  EXPECT_GT(level->WorldToScreenPoint(Vec3(1, 0, 10)).x, 320);
  // A point behind the camera is told apart only by its negative z, so check z before using x and
  // y.
  EXPECT_LT(level->WorldToScreenPoint(Vec3(0, 0, -10)).z, 0);
}

TEST(CameraMath, FieldOfViewIsVertical) {
  RenderFixture f(RenderBackend::Null, 200, 100);
  Camera* cam = f.AddCamera(Vec3(0));
  // Half of 90 degrees has a tangent of 1, so at depth 10 the view reaches 10 units up. Were the
  // angle horizontal, this 2:1 view would reach only 5 and the point would land at y = -50.
  cam->fieldOfView = 90;
  // At 45 degrees up the point sits on the top edge.
  EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0, 10, 10)).y, 0, 1e-3f);
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
  // The right half of the 200 by 100 target: 100 by 100 pixels starting at x = 100.
  cam->rect = Vec4(0.5f, 0, 0.5f, 1);
  EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
  EXPECT_NEAR(cam->pixelRect().x, 100, 1e-4f);
}

TEST(CameraMath, MainCameraIsFoundByTag) {
  RenderFixture f(RenderBackend::Null);
  f.AddCamera(Vec3(0));
  EXPECT_EQ(Camera::main(f.world), nullptr);
  Camera* c = f.AddCamera(Vec3(0));
  c->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(f.world), c);
  // The untagged camera is still enabled here, yet it is not used as a fallback.
  c->SetEnabled(false);
  EXPECT_EQ(Camera::main(f.world), nullptr);
}

TEST(BoundsMath, RotatedBoxAndFrustum) {
  Bounds unit{Vec3(0), Vec3(0.5f)};
  Bounds turned = unit.Transformed(ComposeMatrix(Vec3(10, 0, 0), Vec3(0, 45, 0), Vec3(1)));
  EXPECT_NEAR(turned.center.x, 10, 1e-5f);
  // The box around a square turned by 45 degrees reaches 0.5 * cos 45 + 0.5 * sin 45 = 0.707 along
  // x; turning about y leaves the height alone.
  EXPECT_NEAR(turned.extents.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(turned.extents.y, 0.5f, 1e-5f);
  Mat4 vp = glm::perspectiveLH_NO(60 * kDeg2Rad, 1.0f, 0.3f, 100.0f);
  Frustum fr(vp);
  EXPECT_TRUE(fr.Intersects(Bounds{Vec3(0, 0, 10), Vec3(1)}));
  EXPECT_FALSE(fr.Intersects(Bounds{Vec3(0, 0, -10), Vec3(1)}));
  EXPECT_FALSE(fr.Intersects(Bounds{Vec3(0, 0, 150), Vec3(1)}));
  // The box spans z = 90 to 210 and so crosses the far plane at 100, although its centre is
  // outside.
  EXPECT_TRUE(fr.Intersects(Bounds{Vec3(0, 0, 150), Vec3(60)})) << "reaching back into the view";
  EXPECT_FALSE(fr.Intersects(Bounds{Vec3(30, 0, 10), Vec3(1)}));
}

}  // namespace
}  // namespace tw::test
