// Trail points: recorded as the object moves, dropped when older than the trail's time.
#include "platform/render/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {


// Keeps each trail as a ring buffer in which head_ is the oldest point and count_ the number
// alive. Simulate sizes the buffer, drops expired points and then records the current position
// through Push; WorldBounds and GetPosition read what is left.
TW_REGISTRATION(TrailEnums) {
  RegisterEnumType<TrailAlignment>("TrailAlignment", {{"View", 0}, {"Flat", 1}});
}

TW_COMPONENT(TrailRenderer) {
  t.Field("time", &TrailRenderer::time);
  t.Field("startWidth", &TrailRenderer::startWidth);
  t.Field("endWidth", &TrailRenderer::endWidth);
  t.Field("startColor", &TrailRenderer::startColor);
  t.Field("endColor", &TrailRenderer::endColor);
  t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  t.Field("emitting", &TrailRenderer::emitting);
  t.Field("alignment", &TrailRenderer::alignment);
  t.Field("material", &TrailRenderer::material);
  t.Field("maxPoints", &TrailRenderer::maxPoints);
  t.Method("Clear", &TrailRenderer::Clear);
}

// Starting empty keeps the trail from joining the place where the object was disabled to the one
// where it reappears.
void TrailRenderer::OnEnabled() {
  Renderable::OnEnabled();
  Clear();
  lastEmitting_ = false;
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

Vec3 TrailRenderer::GetPosition(int i) const {
  if (i < 0 || i >= count_) return Vec3(0);
  return point(i).position;
}

void TrailRenderer::Push(const Point& p) {
  const int cap = static_cast<int>(points_.size());
  // The buffer has no size until the first Simulate, and the modulo below needs a non-zero one.
  if (cap == 0) return;
  if (count_ == cap) {  // full: the oldest point goes
    head_ = (head_ + 1) % cap;
    --count_;
  }
  // Example with cap 4, head_ 3 and a full buffer: head_ becomes 0, count_ 3, and the new point
  // takes slot 3, the one just freed.
  points_[static_cast<size_t>((head_ + count_) % cap)] = p;
  ++count_;
}

void TrailRenderer::Simulate(double now) {
  const int cap = std::max(2, maxPoints);
  // Changing maxPoints at run time discards the whole trail, since the indices fit only the old
  // size.
  if (static_cast<int>(points_.size()) != cap) {
    points_.assign(static_cast<size_t>(cap), Point{});
    Clear();
  }
  // Points are stored in order of age, so the search ends at the first one still young enough.
  while (count_ > 0 && now - point(0).born > static_cast<double>(time)) {
    head_ = (head_ + 1) % cap;
    --count_;
  }
  const Transform& t = gameObject()->transform();
  const Vec3 pos = t.position();
  if (emitting) {
    // A new stretch after a pause is not joined to the old one.
    const bool resumed = !lastEmitting_;
    // The first point after a pause is recorded however short the distance, because it carries the
    // gap mark.
    if (count_ == 0 || resumed ||
        glm::distance(point(count_ - 1).position, pos) >= minVertexDistance)
      Push({pos, t.up(), now, resumed && count_ > 0});
  }
  lastEmitting_ = emitting;
}

bool TrailRenderer::WorldBounds(Bounds& out) const {
  if (count_ < 2) return false;
  out = Bounds{point(0).position, Vec3(0)};
  for (int i = 1; i < count_; ++i) out.Encapsulate(point(i).position);
  // Widened on all axes by half the larger width, as the ribbon may face any direction.
  out.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
  return true;
}

}  // namespace tw
