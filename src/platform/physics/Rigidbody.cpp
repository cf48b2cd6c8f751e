// Rigidbody: registration with the World's physics world and the velocity and pose accessors.
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {
namespace {

// Names every combination of the constraint flags, so that content can name any of them.
std::vector<std::pair<std::string, int>> ConstraintNames() {
  // Covers masks 0 to 63, the numeric range of the six flags. A group with its three bits set is
  // written as one word, otherwise each set axis gets its own word, joined by "|". For example
  // mask 58 has position bits 58 & 7 = 2 and rotation bits 58 >> 3 = 7, which gives
  // "FreezePositionY|FreezeRotation".
  std::vector<std::pair<std::string, int>> out;
  const char* axes[3] = {"X", "Y", "Z"};
  for (int mask = 0; mask <= static_cast<int>(RigidbodyConstraints::FreezeAll); ++mask) {
    std::string name;
    auto add = [&name](const std::string& part) { name += (name.empty() ? "" : "|") + part; };
    for (int group = 0; group < 2; ++group) {
      const char* word = group == 0 ? "FreezePosition" : "FreezeRotation";
      int bits = (mask >> (3 * group)) & 7;
      if (bits == 7) {
        add(word);
      } else {
        for (int a = 0; a < 3; ++a)
          if (bits & (1 << a)) add(std::string(word) + axes[a]);
      }
    }
    // No part was added for mask 0, so its name is still empty here. Mask 63 was built as
    // "FreezePosition|FreezeRotation" and is replaced by the single word on the next line.
    if (mask == 0) name = "None";
    if (mask == static_cast<int>(RigidbodyConstraints::FreezeAll)) name = "FreezeAll";
    out.emplace_back(name, mask);
  }
  return out;
}

bool FiniteVec(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool FiniteQuat(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

Rigidbody::Rigidbody() : serial_(NextPhysicsSerial()) {}

Rigidbody::~Rigidbody() {
  // Covers destruction while still registered: the body record points back at this component.
  // After OnDisabled physics_ is null, so nothing is unregistered twice.
  if (physics_) physics_->impl().Unregister(this);
}

void Rigidbody::OnEnabled() {
  PhysicsWorld* p = FindPhysics(world());
  if (!p) {
    ReportNoPhysics(*this);
    return;
  }
  // Set before Register and taken back if registered_ is still false afterwards. A non-null
  // physics_ then means there is a registration to undo, which OnDisabled and the destructor rely
  // on.
  physics_ = p;
  p->impl().Register(this);
  if (!registered_) physics_ = nullptr;
}

void Rigidbody::OnDisabled() {
  if (!physics_) return;
  physics_->impl().Unregister(this);
  physics_ = nullptr;
}

namespace {
// The body, brought up to date with registrations, when it is in the physics world.
BodyRec* Live(PhysicsWorld* p, BodyRec* const& rec) {
  if (!p) return nullptr;
  // Registrations still waiting are handled first. rec refers to the component's own rec_, so the
  // line below reads its value after Resolve, not the one it had at the call.
  p->impl().Resolve();
  return rec && rec->inWorld ? rec : nullptr;
}

// Shared tail of the authored setters, which store their field first so that ApplySettings finds
// the new value. Without a live body nothing happens here and the field simply keeps the value.
// When ApplySettings returns true the body is taken out of the world and added again.
void ApplyNow(PhysicsWorld* p, BodyRec* rec) {
  if (!p || !rec) return;
  auto& impl = p->impl();
  if (impl.ApplySettings(*rec, impl.lastStep)) {
    impl.RemoveFromWorld(*rec);
    impl.AddToWorld(*rec);
  }
}

// Pushes transform edits of this body to the simulation at once (setters use it).
void SyncTransform(PhysicsWorld* p, BodyRec* rec) {
  Transform& tr = rec->rb->transform();
  Vec3 pos = tr.position();
  Quat rot = tr.rotation();
  // Compared exactly with the last pose recorded for the body, so a setter that leaves the pose
  // unchanged causes no teleport.
  if (pos != rec->lastPosition || rot != rec->lastRotation)
    p->impl().Teleport(*rec, pos, rot, true);
}
}  // namespace

void Rigidbody::SetMass(float kg) {
  mass = kg;
  ApplyNow(physics_, Live(physics_, rec_));
}
void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  ApplyNow(physics_, Live(physics_, rec_));
}
void Rigidbody::SetKinematic(bool on) {
  isKinematic = on;
  ApplyNow(physics_, Live(physics_, rec_));
}
void Rigidbody::SetDrag(float perSecond) {
  drag = perSecond;
  ApplyNow(physics_, Live(physics_, rec_));
}
void Rigidbody::SetAngularDrag(float perSecond) {
  angularDrag = perSecond;
  ApplyNow(physics_, Live(physics_, rec_));
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints = c;
  ApplyNow(physics_, Live(physics_, rec_));
}

// A live body answers with its simulated velocity; otherwise the last value given to SetVelocity
// is returned. Despite being const, the call can process waiting registrations through Live.
Vec3 Rigidbody::velocity() const {
  if (BodyRec* r = Live(physics_, rec_)) return FromBt(r->body->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!FiniteVec(v)) {
    Log::Error("Rigidbody on '{}': velocity must be finite; ignored", name());
    return;
  }
  // Multiplied per axis, with factor 0 on frozen axes: under FreezePositionY, (3, 2, 1) becomes
  // (3, 0, 1).
  Vec3 kept = v * FromBt(LinearFactorOf(constraints));
  // Stored before the live check, so a value set while the body is out of the world is not lost.
  pendingVelocity_ = kept;
  if (BodyRec* r = Live(physics_, rec_)) {
    if (r->kinematic) return;
    r->body->setLinearVelocity(ToBt(kept));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect. A zero velocity leaves a resting body asleep.
    if (kept != Vec3(0, 0, 0)) r->body->activate();
  }
}

Vec3 Rigidbody::angularVelocity() const {
  // Bullet works in radians per second and this interface in degrees. pendingAngular_ is already
  // in degrees and is returned unconverted.
  if (BodyRec* r = Live(physics_, rec_)) return FromBt(r->body->getAngularVelocity()) * kRad2Deg;
  return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vec3& degreesPerSecond) {
  if (!FiniteVec(degreesPerSecond)) {
    Log::Error("Rigidbody on '{}': angular velocity must be finite; ignored", name());
    return;
  }
  Vec3 kept = degreesPerSecond * FromBt(AngularFactorOf(constraints));
  pendingAngular_ = kept;
  if (BodyRec* r = Live(physics_, rec_)) {
    if (r->kinematic) return;
    // Only the value handed to Bullet is converted: 90 degrees per second becomes about 1.571
    // radians per second.
    r->body->setAngularVelocity(ToBt(kept * kDeg2Rad));
    if (kept != Vec3(0, 0, 0)) r->body->activate();
  }
}

Vec3 Rigidbody::position() const {
  if (BodyRec* r = Live(physics_, rec_)) return FromBt(r->body->getWorldTransform().getOrigin());
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (BodyRec* r = Live(physics_, rec_)) return FromBt(r->body->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::SetPosition(const Vec3& p) {
  if (!FiniteVec(p)) {
    Log::Error("Rigidbody on '{}': position must be finite; ignored", name());
    return;
  }
  // The transform is written first because SyncTransform reads the target pose back from it.
  // Without a live body this write is the whole effect.
  transform().SetPosition(p);
  if (BodyRec* r = Live(physics_, rec_)) SyncTransform(physics_, r);
}

void Rigidbody::SetRotation(const Quat& q) {
  // A quaternion of length zero describes no rotation and could not be normalized, so it is
  // refused along with non-finite values.
  if (!FiniteQuat(q) || glm::length(q) == 0) {
    Log::Error("Rigidbody on '{}': rotation must be finite; ignored", name());
    return;
  }
  transform().SetRotation(q);
  if (BodyRec* r = Live(physics_, rec_)) SyncTransform(physics_, r);
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!FiniteVec(p)) {
    Log::Error("Rigidbody on '{}': position must be finite; ignored", name());
    return;
  }
  if (BodyRec* r = Live(physics_, rec_)) {
    // Only records the target for the next step; a second call before that step replaces the
    // first. Rotation has its own flag, so either can be moved alone.
    r->movePending = true;
    r->movePosition = p;
  } else {
    transform().SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!FiniteQuat(q) || glm::length(q) == 0) {
    Log::Error("Rigidbody on '{}': rotation must be finite; ignored", name());
    return;
  }
  if (BodyRec* r = Live(physics_, rec_)) {
    r->moveRotPending = true;
    r->moveRotation = glm::normalize(q);
  } else {
    transform().SetRotation(q);
  }
}

bool Rigidbody::IsSleeping() const {
  BodyRec* r = Live(physics_, rec_);
  // A body outside the physics world counts as awake, not asleep.
  return r && !r->body->isActive();
}

void Rigidbody::WakeUp() {
  // The true argument forces activation, which Bullet would otherwise skip for static and
  // kinematic objects.
  if (BodyRec* r = Live(physics_, rec_)) r->body->activate(true);
}

TW_COMPONENT(Rigidbody) {
  RegisterEnumType<RigidbodyConstraints>("RigidbodyConstraints", ConstraintNames());
  // These entries point at the members themselves, so writes through them bypass the Set...
  // methods and reach the simulation at the next physics step.
  t.Field("mass", &Rigidbody::mass);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("constraints", &Rigidbody::constraints);
  t.Method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace tw
