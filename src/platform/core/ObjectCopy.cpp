// Object tree copies and reference remapping, shared by instantiation and template instances.
#include "platform/core/ObjectCopy.h"

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

// Copies an object tree depth first, recording every original and its copy in a map, then walks a
// tree and moves references onto the copies. RemapReferences has to wait until CopyTree has
// returned for the whole tree, because a field can name an object that is copied later. A
// reference whose target is not in the map keeps its value.
GameObject* CopyTree(const GameObject& src, GameObject* parent, const MakeObjectFn& makeObject,
                     CopyMap& map, UncopyablePolicy policy) {
  GameObject* o = makeObject(src.name(), parent);
  map[&src] = o;
  o->SetTag(src.tag());
  o->SetLayer(src.layer());
  o->transform().SetLocalFrom(src.transform());
  for (auto& sc : src.components()) {
    if (sc->destroyPending()) continue;
    const TypeInfo* t = sc->typeInfo();
    if (!t || !t->makeComponent) {
      if (policy == UncopyablePolicy::Fail) throw UncopyableComponent{src.name()};
      Log::Error("cannot copy a component of an unregistered type on {}", src.name());
      continue;
    }
    std::unique_ptr<Component> c = t->makeComponent();
    TypeRegistry::SetType(c.get(), t);
    for (const FieldInfo* f : t->AllFields())
      f->type->copy(f->access(static_cast<void*>(c.get())),
                    f->access(static_cast<void*>(const_cast<Component*>(sc.get()))));
    c->SetEnabled(sc->enabled());
    // Recorded before the move below, which leaves `c` empty.
    map[sc.get()] = c.get();
    o->AddComponent(std::move(c));
  }
  for (Transform* ch : src.transform().children())
    CopyTree(*ch->gameObject(), o, makeObject, map, policy);
  // Applied last, once components and children are attached. It uses the object's own flag, so an
  // active child of an inactive parent stays active itself.
  if (!src.activeSelf()) o->SetActive(false);
  return o;
}

namespace {
// Recurses through containers down to single references: an array of records holding an object
// reference goes Array, Record, ObjectRef. Other kinds hold nothing to remap.
void RemapValue(void* v, const TypeDesc* d, const CopyMap& map) {
  switch (d->kind) {
    case Kind::ObjectRef:
    case Kind::ComponentRef:
    case Kind::ResourceRef: {
      Object* cur = d->getRef(v);
      if (!cur) return;
      if (auto it = map.find(cur); it != map.end()) d->setRef(v, it->second);
      return;
    }
    case Kind::Array: {
      const size_t n = d->arraySize(v);
      for (size_t i = 0; i < n; ++i) RemapValue(d->arrayAt(v, i), d->element, map);
      return;
    }
    case Kind::Record:
      for (auto& f : d->fields) RemapValue(f.access(v), f.type, map);
      return;
    case Kind::Callback:
      // An empty target finds nothing, as CopyTree never maps null. The cast holds because a
      // GameObject original is mapped to a GameObject copy.
      for (EventCall& call : static_cast<EventList*>(v)->calls)
        if (auto it = map.find(call.target.get()); it != map.end())
          call.target = Ref<GameObject>(static_cast<GameObject*>(it->second));
      return;
    default:
      return;
  }
}
}  // namespace

void RemapReferences(GameObject* root, const CopyMap& map) {
  for (auto& c : root->components()) {
    if (!c->typeInfo()) continue;
    for (const FieldInfo* f : c->typeInfo()->AllFields())
      RemapValue(f->access(static_cast<void*>(c.get())), f->type, map);
  }
  for (Transform* ch : root->transform().children()) RemapReferences(ch->gameObject(), map);
}

}  // namespace tw
