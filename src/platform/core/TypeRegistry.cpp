// The registry of component and asset types, and calls of methods by name.
#include "platform/core/TypeRegistry.h"

#include <unordered_map>

#include "platform/core/Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tw {
namespace {
// Holds a process-wide table of type descriptions and answers lookups by text name or by C++ type.
// Both indexes lead to the same TypeInfo: byName owns it and byType borrows the pointer.
// Registration fills an entry through Add; afterwards the create functions find it, run its
// factory and stamp the new object with its type, and Call uses that stamp to reach a method by
// name. Field and method searches climb the base links.
struct Store {
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
// Built on the first call, so registrations that run from static initialisers (TW_LOCAL_COMPONENT)
// find it ready.
Store& S() {
  static Store s;
  return s;
}
}  // namespace

// A miss returns 0, which may also be a real value; pass ok to tell them apart.
int TypeDesc::EnumValue(std::string_view n, bool* ok) const {
  for (auto& [name, v] : enumValues)
    if (name == n) {
      if (ok) *ok = true;
      return v;
    }
  if (ok) *ok = false;
  return 0;
}

// A value without a name comes back as digits: 7 gives "7".
std::string TypeDesc::EnumName(int v) const {
  for (auto& [name, value] : enumValues)
    if (value == v) return name;
  return std::to_string(v);
}

const FieldInfo* TypeDesc::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// The nearest type wins, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was collected derived first; walking it backwards puts base fields in front.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// Returns the existing entry if the name is known. TW_COMPONENT_BASED relies on this: it may add a
// base before that base is registered, and the pointer stays good when the base fills in its entry
// later.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index t) {
  auto& s = S();
  auto it = s.byName.find(name);
  if (it == s.byName.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = t;
    it = s.byName.emplace(name, std::move(info)).first;
  }
  it->second->cppType = t;
  s.byType[t] = it->second.get();
  return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& s = S();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) {
  auto& s = S();
  auto it = s.byType.find(t);
  return it == s.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : S().byName) out.push_back(t.get());
  return out;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) {
  const TypeInfo* t = Find(name);
  if (!t || !t->makeComponent) return nullptr;
  auto c = t->makeComponent();
  c->type_ = t;
  return c;
}

std::unique_ptr<Asset> TypeRegistry::CreateAsset(std::string_view name) {
  const TypeInfo* t = Find(name);
  if (!t || !t->makeAsset) return nullptr;
  auto a = t->makeAsset();
  a->type_ = t;
  return a;
}

void TypeRegistry::SetType(Component* c, const TypeInfo* t) { c->type_ = t; }

bool TypeRegistry::Call(Component* c, std::string_view method, const Value& arg) {
  if (!c) return false;
  const TypeInfo* t = c->typeInfo();
  // Objects made without the factory may carry no type entry, so the dynamic C++ type is looked up
  // instead.
  if (!t) t = Find(std::type_index(typeid(*c)));
  if (!t) return false;
  const MethodInfo* m = t->FindMethod(method);
  if (!m) return false;
  m->call(static_cast<void*>(c), arg);
  return true;
}

bool TypeRegistry::Call(Asset* a, std::string_view method, const Value& arg) {
  if (!a) return false;
  const TypeInfo* t = a->typeInfo();
  if (!t) t = Find(std::type_index(typeid(*a)));
  if (!t) return false;
  const MethodInfo* m = t->FindMethod(method);
  if (!m) return false;
  m->call(static_cast<void*>(a), arg);
  return true;
}

}  // namespace tw
