// Notifications: payload-free events with many handlers, single-slot notifications whose
// listener is skipped once its owner is gone, and authored event lists called by name.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace tw {

class GameObject;

// An event without payload. Handlers receive the sender; raising with no handler does nothing.
// Handlers tied to an owner are skipped (and dropped) once that owner is destroyed.
class Event {
 public:
  using Handler = std::function<void(Object* sender)>;
  int Add(Handler h, Object* owner = nullptr);
  void Remove(int id);
  void Clear() { handlers_.clear(); }
  void Raise(Object* sender = nullptr);
  size_t size() const { return handlers_.size(); }

 private:
  struct Entry {
    int id;
    Handler fn;
    std::weak_ptr<Object*> owner;
    bool hasOwner;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

// One listener at a time: setting replaces the previous one; nobody unregisters. A listener
// whose owner has been destroyed is never called.
template <typename... Args>
class Slot {
 public:
  void Set(std::function<void(Args...)> fn, Object* owner = nullptr) {
    fn_ = std::move(fn);
    hasOwner_ = owner != nullptr;
    owner_ = owner ? std::weak_ptr<Object*>(owner->Token()) : std::weak_ptr<Object*>();
  }
  bool HasListener() const {
    if (!fn_) return false;
    if (!hasOwner_) return true;
    auto s = owner_.lock();
    return s && *s;
  }
  // Calls the listener if there is a live one; returns whether it did.
  bool Call(Args... a) const {
    if (!HasListener()) return false;
    fn_(a...);
    return true;
  }
  void Clear() { fn_ = nullptr; }

 private:
  std::function<void(Args...)> fn_;
  std::weak_ptr<Object*> owner_;
  bool hasOwner_ = false;
};

// The one object-level operation an event list can call (with a bool argument).
inline constexpr const char* kObjectSetActive = "SetActive";

// One authored call of an event list: a method by name on a target object, with an argument.
struct EventCall {
  Ref<GameObject> target;
  std::string component;  // type name; empty: every component of the target that has the method,
                          // or the object's own SetActive
  std::string method;
  Value arg;
};

// An authored event list (content) plus listeners added at run time.
class EventList {
 public:
  std::vector<EventCall> calls;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Authored calls first, in order, then run-time listeners. Missing targets are skipped.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace tw
