// A ribbon left behind a moving point (skid marks), fading along its length and over time.
// Points are recorded as the object moves while emitting is on; each lives `time` seconds of
// game time. Memory is fixed at `maxPoints` per trail.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Renderable.h"

namespace tw {

enum class TrailAlignment {
  View,  // the ribbon turns its face to the camera
  Flat,  // the ribbon lies in the plane of the object's up axis (marks on the road)
};

class TrailRenderer : public Renderable {
 public:
  TrailRenderer() : Renderable(RenderableKind::Trail) {}
  float time = 2.0f;        // seconds a point lives
  float startWidth = 0.3f;  // scene units at the newest point
  float endWidth = 0.3f;    // at the oldest
  Color startColor{0.1f, 0.1f, 0.1f, 0.8f};
  Color endColor{0.1f, 0.1f, 0.1f, 0.0f};
  float minVertexDistance = 0.1f;  // scene units between recorded points
  bool emitting = true;
  TrailAlignment alignment = TrailAlignment::Flat;
  Ref<Material> material;  // optional: texture and blend mode; default alpha-blended
  int maxPoints = 256;

  void Clear();
  int positionCount() const { return count_; }
  // Point i, 0 the oldest.
  Vec3 GetPosition(int i) const;

  bool WorldBounds(Bounds& out) const override;
  void OnEnabled() override;

  // Advances the trail to game time `now`. The renderer calls it once a frame.
  void Simulate(double now);

  struct Point {
    Vec3 position;
    Vec3 up;
    double born;     // game time it was recorded
    bool gapBefore;  // emitting was off between the previous point and this one
  };
  const Point& point(int i) const { return points_[(head_ + i) % points_.size()]; }

 private:
  void Push(const Point& p);
  std::vector<Point> points_;  // ring buffer
  int head_ = 0, count_ = 0;
  bool lastEmitting_ = false;
};

}  // namespace tw
