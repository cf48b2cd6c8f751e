// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Positions are scene units, angles degrees; the parent owns nothing (the World owns objects).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tw {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* gameObject() const { return owner_; }

  // Local values (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) {
    localRotation_ = QuatFromEuler(e);
    Touch();
  }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  // Takes another transform's local position, rotation and scale bit for bit (copies of objects:
  // a copy of a copy equals the original, however deep templates nest).
  void SetLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    Touch();
  }

  // World values.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
  // Cached: recomputed only when this transform or one above it changed.
  const Mat4& localToWorldMatrix() const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // keepWorld: keep the world position/rotation/scale (default), else keep the local values.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Direct child of this name, or a path "a/b/c" of children; nullptr if none.
  Transform* Find(std::string_view nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* root();
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();
  void Touch() { ++version_; }
  // A stamp that changes whenever the world matrix may have changed (validates the chain).
  uint64_t WorldStamp() const;
  void RefreshWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 1;                 // bumped by every local change
  mutable uint64_t cachedVersion_ = 0;   // version_ the cache was made from
  mutable uint64_t cachedParentStamp_ = 0;
  mutable const Transform* cachedParent_ = nullptr;
  mutable uint64_t stamp_ = 0;           // unique per recomputation
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace tw
