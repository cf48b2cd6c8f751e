// Events with owner-aware handlers, and authored event lists called through the registry.
#include "platform/core/Events.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

// Ids count up from 1 and Clear does not reset them, so a stale id cannot remove a later handler.
int Event::Add(Handler h, Object* owner) {
  int id = nextId_++;
  // hasOwner tells a handler without an owner from one whose owner is gone, since the weak pointer
  // fails to lock in both cases.
  handlers_.push_back({id, std::move(h), owner ? std::weak_ptr<Object*>(owner->Token()) : std::weak_ptr<Object*>(),
                       owner != nullptr});
  return id;
}

void Event::Remove(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void Event::Raise(Object* sender) {
  // Handlers may add or remove handlers; call a snapshot.
  auto snapshot = handlers_;
  // A handler removed during this raise still runs if its turn is yet to come, and one added waits
  // for the next raise.
  for (auto& e : snapshot) {
    if (e.hasOwner) {
      auto s = e.owner.lock();
      if (!s || !*s) {
        Remove(e.id);
        continue;
      }
    }
    e.fn(sender);
  }
}

void EventList::Invoke() const {
  for (const EventCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target) continue;
    if (call.component.empty()) {
      if (call.method == kObjectSetActive) {
        // An argument that is not a bool leaves the target unchanged, with no log line.
        if (auto* on = std::get_if<bool>(&call.arg)) target->SetActive(*on);
        continue;
      }
      target->SendMessage(call.method, call.arg);
      continue;
    }
    Component* c = target->GetComponentByTypeName(call.component);
    if (!c || !TypeRegistry::Call(c, call.method, call.arg))
      Log::Error("event list: {} has no {}.{}", target->name(), call.component, call.method);
  }
  // Copied because a listener may add or remove listeners while the loop runs.
  auto listeners = listeners_;
  for (auto& l : listeners) l();
}

}  // namespace tw
