// Base class of every behaviour attached to a scene object, with its life-cycle hooks.
// The hooks are called by the World in the order written in docs/frame-order.md.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace tw {

class GameObject;
class UiBehaviour;
class World;
struct TypeInfo;
class Routine;

// What a contact-begin notification carries: the other object, its tag and the impact.
struct Collision {
  GameObject* other = nullptr;
  std::string otherTag;
  Vec3 relativeVelocity{0, 0, 0};
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // The component's own switch; it runs only while enabled and its object is active.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // The registry entry of this component's type (set when it is created through the registry
  // or AddComponent<T>).
  const TypeInfo* typeInfo() const { return type_; }

  // Timed calls and routines of this component (see Scheduler.h); game time.
  void Invoke(const std::string& method, float delaySeconds);
  void InvokeRepeating(const std::string& method, float delaySeconds, float rateSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  long StartRoutine(Routine r);
  void StopRoutine(long id);
  void StopAllRoutines();

  // Life-cycle hooks. Created and Destroyed run once; Start runs once before the component's
  // first physics step and first frame.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnContactBegin(const Collision&) {}
  virtual void OnTriggerEnter(GameObject* /*other*/) {}
  virtual void OnBecameInvisible() {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnQuit() {}

  // The canvas element this is, if any: the UI walks every component of its canvases each
  // frame, and a virtual call is far cheaper than a failed dynamic_cast.
  virtual UiBehaviour* AsUiBehaviour() { return nullptr; }
  // Removal was asked for; the component goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class GameObject;
  friend class World;
  friend class TypeRegistry;
  void MarkDestroyedForOwner() { MarkDestroyed(); }
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;      // OnCreated has run
  bool started_ = false;      // OnStart has run
  bool enabledCalled_ = false;  // OnEnabled ran more recently than OnDisabled
  bool destroyPending_ = false;
};

}  // namespace tw
