// Transform maths and hierarchy edits. World values are derived from the parent chain on read.
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tw {

namespace {
// Stores local position, rotation and scale, and derives world values through the parent chain,
// caching the matrix and rotation. World setters convert their input to local values using the
// current parent. Each rebuild of a cache takes a new number from this counter, shared by all
// transforms, so a change higher up reaches a child as a different parent stamp. Counting starts
// at 1 because stamp 0 means never built.
uint64_t g_nextStamp = 1;
}

uint64_t Transform::WorldStamp() const {
  RefreshWorld();
  return stamp_;
}

void Transform::RefreshWorld() const {
  // Asking for the parent's stamp refreshes the whole chain above first, so the parent's cached
  // values read below are current.
  uint64_t parentStamp = parent_ ? parent_->WorldStamp() : 0;
  if (cachedVersion_ == version_ && cachedParent_ == parent_ && cachedParentStamp_ == parentStamp && stamp_ != 0)
    return;
  // Applied right to left: scale, rotation, translation. With scale 2 and position 5 on x and no
  // rotation, local 1 becomes 7.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->world_ * local : local;
  worldRotation_ = parent_ ? glm::normalize(parent_->worldRotation_ * localRotation_) : localRotation_;
  cachedVersion_ = version_;
  cachedParent_ = parent_;
  cachedParentStamp_ = parentStamp;
  stamp_ = g_nextStamp++;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  const Mat4& m = parent_->localToWorldMatrix();
  return Vec3(m * Vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  RefreshWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

// Multiplies per axis and ignores rotation, so under a rotated, unevenly scaled chain it is only
// an approximation.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

// Undoes the ancestors from the root down, then this transform's translation, rotation and scale:
// world 7 at position 5 with scale 2 gives 1. An axis with scale 0 yields 0 instead of dividing by
// zero.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = glm::inverse(localRotation_) * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

const Mat4& Transform::localToWorldMatrix() const {
  RefreshWorld();
  return world_;
}

void Transform::Translate(const Vec3& d, Space space) {
  // The offset is turned by the rotation but not scaled, so its length is in world units.
  if (space == Space::Self)
    SetPosition(position() + rotation() * d);
  else
    SetPosition(position() + d);
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat q = QuatFromEuler(e);
  // Multiplying on the right turns about the local axes, on the left about the world axes.
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = QuatAngleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target at nearly the same point gives no direction, so the rotation is kept.
  if (glm::length(d) > 1e-9f) SetRotation(QuatLookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values must be read before the parent changes, since they derive from it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    // World scale 6 under a parent scale of 2 becomes local 3.
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  Touch();
  // Reported last, when links and local values are final.
  if (World* w = owner_->world()) w->OnParentChanged(owner_);
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Takes the first child matching each name and never backtracks to a later namesake. An empty path
// returns this transform, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (World* w = owner_->world()) {
      const auto& r = w->roots();
      for (size_t i = 0; i < r.size(); ++i)
        if (r[i] == owner_) return static_cast<int>(i);
    }
    // Also the answer for a root without a world or not in its list.
    return 0;
  }
  const auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i] == this) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Values out
  // of range go to the nearest end.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
  sib.insert(sib.begin() + static_cast<long>(at), this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

}  // namespace tw
