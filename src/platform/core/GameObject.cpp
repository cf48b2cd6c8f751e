// Scene objects: naming, activation, components and messages by name.
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

// Marks every component before the member vector starts to destroy them, so all of them still
// exist during the loop.
GameObject::~GameObject() {
  for (auto& c : components_) c->MarkDestroyedForOwner();
}

void GameObject::SetName(std::string n) {
  if (n == name_) return;
  // The new name is stored before the World is told, so it can read that from the object and gets
  // the old one as an argument.
  std::string old = std::move(name_);
  name_ = std::move(n);
  if (world_) world_->OnObjectRenamed(this, old);
}

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  if (world_) world_->OnObjectRetagged(this, old);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Set before the World is called, so that it finds the new flag on the object.
  activeSelf_ = active;
  if (world_)
    world_->ApplyActiveChange(this);
  else
    activeInHierarchy_ = active && (!transform_.parent() || transform_.parent()->gameObject()->activeInHierarchy_);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The registered type is preferred; without type info the dynamic type is taken from the object
  // itself.
  std::type_index t = c->typeInfo() ? c->typeInfo()->cppType : std::type_index(typeid(*raw));
  Attach(std::move(c), t);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, std::type_index type) {
  Component* raw = c.get();
  raw->owner_ = this;
  if (!raw->type_) raw->type_ = TypeRegistry::Find(type);
  // Owner, type and list entry are in place before the World is told, because hooks that run then
  // may look the component up. The raw pointer stays valid, as only the unique_ptr moves.
  components_.push_back(std::move(c));
  componentTypes_.push_back(type);
  if (world_) world_->OnComponentAttached(raw, type);
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const TypeInfo* t = TypeRegistry::Find(typeName);
  for (auto& c : components_) {
    if (c->destroyPending_) continue;
    // A registered name also matches whatever its isInstance accepts; an unregistered one must
    // equal the component's own type name.
    if (t ? t->isInstance(c.get()) : (c->typeInfo() && c->typeInfo()->name == typeName)) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Value& arg) {
  bool any = false;
  // Copy: a called method may add components.
  std::vector<Ref<Component>> targets;
  targets.reserve(components_.size());
  // Held as Ref, so a component destroyed by an earlier call is skipped.
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && !c->destroyPending_)
      any |= TypeRegistry::Call(c, method, arg);
  return any;
}

void GameObject::BroadcastMessage(std::string_view method, const Value& arg) {
  SendMessage(method, arg);
  std::vector<Ref<GameObject>> kids;
  // Listed after this object's own components ran, so children they added or moved are taken into
  // account.
  for (Transform* t : transform_.children()) kids.emplace_back(t->gameObject());
  for (auto& k : kids)
    if (GameObject* g = k.get()) g->BroadcastMessage(method, arg);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  // Under an inactive parent the result is false while activeSelf_ stays true, so the object
  // returns with its parent.
  activeInHierarchy_ = parentActive && activeSelf_;
  for (Transform* t : transform_.children()) t->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

}  // namespace tw
