// References of a content file, resolved once its whole tree exists: object paths from the
// file's roots, components by the field's type, resources by "res:" path, event-list targets.
#include <fmt/format.h>

#include "platform/content/ContentReader.h"
#include "platform/core/Events.h"

namespace tw::content {

// Turns the queued references and event calls into pointers once the objects exist. Resolve drains
// both queues and ResolveSome does so within a budget; they share the positions nextRef_ and
// nextCall_, so one can go on where the other stopped. Object paths are looked up in roots, not
// createdRoots, so roots must be filled first. Failures go to FailAt with the place stored at
// reading time, because path no longer points there.
GameObject* ContentReader::FindPath(std::string_view p) const {
  std::string_view first = p.substr(0, p.find('/'));
  std::string_view rest = first.size() < p.size() ? p.substr(first.size() + 1) : std::string_view();
  // "A/B/C" is split into "A" and "B/C". Roots may share a name: if the first "A" has nothing at
  // "B/C", the next "A" is tried.
  for (GameObject* r : roots) {
    if (r->name() != first) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform().Find(rest)) return t->gameObject();
  }
  return nullptr;
}

void ContentReader::Resolve() {
  // Resolving may load more resources; those loads append nothing here.
  for (; nextRef_ < refs_.size(); ++nextRef_) ResolveRef(refs_[nextRef_]);
  for (; nextCall_ < calls_.size(); ++nextCall_) ResolveCall(calls_[nextCall_]);
  refs_.clear();
  calls_.clear();
  nextRef_ = nextCall_ = 0;
}

// With 10 references of which 4 are done, and 3 calls not yet begun, this is 10 - 4 + 3 - 0 = 9.
std::size_t ContentReader::unresolvedCount() const {
  return refs_.size() - nextRef_ + calls_.size() - nextCall_;
}

std::size_t ContentReader::ResolveSome(std::size_t budget) {
  std::size_t spent = 0;
  // The first reference goes through whatever the budget, so a call with work left makes progress.
  // Cost is added afterwards: with budget 10 and 9 spent, a load of 8 still runs and 17 is
  // returned.
  while (nextRef_ < refs_.size() && (spent == 0 || spent < budget)) {
    const PendingRef& r = refs_[nextRef_];
    std::size_t cost = 1;
    if (r.text.rfind("res:", 0) == 0) {
      std::string_view rp = std::string_view(r.text).substr(4);
      const std::type_index type =
          r.desc->kind == Kind::ResourceRef ? r.desc->cppType : std::type_index(typeid(GameObject));
      if (!store_.IsLoaded(rp, type)) cost = kLoadUnits;
    }
    ResolveRef(r);
    ++nextRef_;
    spent += cost;
  }
  // Calls wait until the last reference is resolved, the order Resolve keeps too.
  while (nextRef_ == refs_.size() && nextCall_ < calls_.size() && (spent == 0 || spent < budget)) {
    ResolveCall(calls_[nextCall_++]);
    ++spent;
  }
  // The queues are emptied only when both are done, since the positions index into them.
  if (unresolvedCount() == 0) {
    refs_.clear();
    calls_.clear();
    nextRef_ = nextCall_ = 0;
  }
  return spent;
}

void ContentReader::ResolveRef(const PendingRef& r) {
  const TypeDesc& d = *r.desc;
  if (r.text.rfind("res:", 0) == 0) {
    std::string rp = r.text.substr(4);
    if (d.kind == Kind::ResourceRef) {
      LoadResult lr = store_.Load(rp, d.cppType);
      if (lr.status == LoadStatus::Missing)
        FailAt(r.where, fmt::format("no resource {} in the content", Quote(rp)));
      if (lr.status == LoadStatus::WrongKind)
        FailAt(r.where, fmt::format("resource {} is a template, expected a {}", Quote(rp),
                                    TypeName(d.cppType)));
      if (!d.setRef(r.dst, lr.object))
        FailAt(r.where, fmt::format("resource {} is a {}, expected a {}", Quote(rp),
                                    DynamicTypeName(lr.object), TypeName(d.cppType)));
      return;
    }
    if (store_.IsInProgress(rp))
      FailAt(
          r.where,
          fmt::format(
              "template {} is still being built: a template cannot refer to one it is part of ({})",
              Quote(rp), ContentStore::ChainText(store_.templatesInProgress(), "")));
    LoadResult lr = store_.LoadTemplate(rp);
    if (lr.status == LoadStatus::Missing)
      FailAt(r.where, fmt::format("no template {} in the content", Quote(rp)));
    if (lr.status == LoadStatus::WrongKind)
      FailAt(r.where, fmt::format("resource {} is not a template", Quote(rp)));
    auto* root = static_cast<GameObject*>(lr.object);
    if (d.kind == Kind::ObjectRef) {
      // The field gets the root of the loaded template itself, not a copy of it.
      d.setRef(r.dst, root);
      return;
    }
    // setRef reports whether the component suits the field, so the first one it accepts wins.
    // Components on the template's child objects are not tried.
    for (auto& c : root->components())
      if (d.setRef(r.dst, c.get())) return;
    FailAt(r.where,
           fmt::format("template {} has no {} on its root object", Quote(rp), TypeName(d.cppType)));
  }
  GameObject* o = FindPath(r.text);
  if (!o) FailAt(r.where, fmt::format("no object at path {} in this file", Quote(r.text)));
  if (d.kind == Kind::ObjectRef) {
    d.setRef(r.dst, o);
    return;
  }
  for (auto& c : o->components())
    if (d.setRef(r.dst, c.get())) return;
  FailAt(r.where, fmt::format("object {} has no {} component", Quote(r.text), TypeName(d.cppType)));
}

void ContentReader::ResolveCall(const PendingCall& pc) {
  GameObject* o = FindPath(pc.target);
  if (!o)
    FailAt(pc.where + "/target",
           fmt::format("no object at path {} in this file", Quote(pc.target)));
  EventCall& call = pc.list->calls[pc.index];
  call.target = Ref<GameObject>(o);
  const MethodInfo* m = nullptr;
  if (!call.component.empty()) {
    Component* c = o->GetComponentByTypeName(call.component);
    if (!c)
      FailAt(pc.where + "/component",
             fmt::format("object {} has no {} component", Quote(pc.target), call.component));
    if (c->typeInfo()) m = c->typeInfo()->FindMethod(call.method);
    if (!m)
      FailAt(pc.where + "/method",
             fmt::format("{} has no method {}", call.component, Quote(call.method)));
  } else {
    // Handled before the component search, so a component's method of this name is reached only
    // when "component" names its type.
    if (call.method == kObjectSetActive) {  // an operation of the object itself
      if (!pc.hasArg || !std::holds_alternative<bool>(call.arg))
        FailAt(pc.where, fmt::format("method {} needs a true or false argument (\"arg\")", Quote(call.method)));
      return;
    }
    // The first component with such a method supplies m for the argument checks below;
    // call.component stays empty.
    for (auto& c : o->components())
      if (c->typeInfo() && (m = c->typeInfo()->FindMethod(call.method))) break;
    if (!m)
      FailAt(pc.where + "/method", fmt::format("no component of object {} has a method {}",
                                               Quote(pc.target), Quote(call.method)));
  }
  if (m->arity == 0 && pc.hasArg)
    FailAt(pc.where + "/arg", fmt::format("method {} takes no argument", Quote(call.method)));
  if (m->arity == 1 && !pc.hasArg)
    FailAt(pc.where, fmt::format("method {} needs an argument (\"arg\")", Quote(call.method)));
}

}  // namespace tw::content
