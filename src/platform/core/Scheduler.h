// Delayed and repeating calls of a method by name, and the routine schedulers: routines owned
// by a component (stopped when it is destroyed or its object is deactivated) and the shared
// scheduler, whose routines belong to no object and run until they end or are stopped.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tw {

class Component;
class World;

using RoutineId = long;

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();

  // Calls `method` on `c` after `delay` seconds of game time (and then every `rate` seconds if
  // rate > 0). Unknown method names are logged as errors when the call falls due.
  void Invoke(Component* c, std::string method, float delay, float rate = -1.0f);
  void CancelInvoke(Component* c);                            // every call of c
  void CancelInvoke(Component* c, const std::string& method);  // calls of that method
  bool IsInvoking(const Component* c) const;
  bool IsInvoking(const Component* c, const std::string& method) const;

  // Starts a routine owned by `owner` (nullptr: the shared scheduler). It runs at once up to
  // its first wait.
  RoutineId Start(Component* owner, Routine r);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  size_t routineCount() const { return routines_.size(); }

  // Driven by the World once per frame, after the frame hooks: due timed calls, then routines.
  void RunTimers();
  void RunRoutines();
  // Drops everything (scene switch of the owners is handled by their destruction).
  void Clear();
  // Frees a routine frame and the chain of children it awaits.
  static void DestroyChain(Routine::Handle h);

 private:
  struct Timer {
    Ref<Component> target;
    const Component* key;
    std::string method;
    double due;
    float rate;
    bool cancelled = false;
  };
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    Ref<Component> owner;
    const Component* key;
    bool hasOwner;
    bool stopped = false;
  };
  // Resumes the innermost waiting routine if its wait is over; returns true when `h` finished
  // (normally or by throwing: its promise then holds the error).
  bool Advance(Routine::Handle h);

  World& world_;
  std::vector<Timer> timers_;
  std::string callName_;  // the method of the timed call being made
  std::vector<Entry> routines_;
  RoutineId nextId_ = 1;
  bool running_ = false;
};

}  // namespace tw
