// A scene object: name, tag, layer, active flag, transform and components. Owned by the World
// (live objects) or by the resource store (templates, which never run hooks).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace tw {

class World;

class GameObject : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World* world() const { return world_; }
  // Templates live outside the running scene; their components never receive hooks.
  bool isTemplate() const { return world_ == nullptr; }
  // Order of creation within its World (stable ordering of notifications).
  uint64_t creationIndex() const { return creationIndex_; }
  // Destruction was asked for; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  // Built ahead of a scene switch and not part of the scene yet (see StagedSceneBuild).
  bool staged() const { return staged_; }

  // Adds a component; on a live active object its created and enabled hooks run before this
  // returns. Ownership stays with the object.
  template <typename T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c), std::type_index(typeid(T)));
    return raw;
  }
  // Adds a component made elsewhere (by the type registry); `type` is its dynamic type.
  Component* AddComponent(std::unique_ptr<Component> c);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless includeInactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.parent() ? o->transform_.parent()->gameObject() : nullptr)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponentByTypeName(std::string_view typeName) const;

  // Calls the method of that name on every component of this object that registered one.
  // Returns true if any component had it. Needs no receiver.
  bool SendMessage(std::string_view method, const Value& arg = {});
  // The same on this object and every descendant.
  void BroadcastMessage(std::string_view method, const Value& arg = {});

 private:
  friend class World;
  friend class Transform;
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (Transform* ch : transform_.children())
      ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c, std::type_index type);
  void UpdateActiveInHierarchy(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;      // survives scene loads
  bool destroyPending_ = false;  // destruction requested, not yet done
  bool staged_ = false;          // built ahead of a scene switch, outside the indexes
  size_t worldIndex_ = 0;        // position in the World's object list
  uint64_t creationIndex_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::type_index> componentTypes_;
};

}  // namespace tw
