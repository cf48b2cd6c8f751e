// Timed calls by name and the routine schedulers, driven once per frame by the World.
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw {

// Game time sums float steps in double: a wait of 0.1 ends on the fifth 0.02 step.
constexpr double kTimeEpsilon = 1e-5;

// ---- routine waits: record what the routine waits for; the scheduler checks it each frame.

static World& CurrentWorld() { return *World::Current(); }

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Seconds;
  wakeTime = CurrentWorld().time().time + w.seconds;
  waitFrame = CurrentWorld().time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = Wait::RealSeconds;
  wakeTime = CurrentWorld().time().realtimeSinceStartup + w.seconds;
  waitFrame = CurrentWorld().time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  waitFrame = CurrentWorld().time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  until = std::move(w.condition);
  waitFrame = CurrentWorld().time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
  child = r.Release();
  wait = Wait::Child;
  waitFrame = CurrentWorld().time().frameCount;
  // The child runs at once up to its first wait, like a routine that is started.
  if (child) child.resume();
  return {};
}

// ---- scheduler

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Invoke(Component* c, std::string method, float delay, float rate) {
  if (!c) return;
  timers_.push_back({Ref<Component>(c), c, std::move(method), world_.time().time + delay, rate});
}

void Scheduler::CancelInvoke(Component* c) {
  for (auto& t : timers_)
    if (t.key == c) t.cancelled = true;
}

void Scheduler::CancelInvoke(Component* c, const std::string& method) {
  for (auto& t : timers_)
    if (t.key == c && t.method == method) t.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* c) const {
  for (auto& t : timers_)
    if (t.key == c && !t.cancelled && t.target.get()) return true;
  return false;
}

bool Scheduler::IsInvoking(const Component* c, const std::string& method) const {
  for (auto& t : timers_)
    if (t.key == c && t.method == method && !t.cancelled && t.target.get()) return true;
  return false;
}

void Scheduler::RunTimers() {
  const double now = world_.time().time;
  // Calls made by a due method (new timers) are appended and checked from the next frame on.
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timers_[i].cancelled || timers_[i].due > now + kTimeEpsilon) continue;
    Component* c = timers_[i].target.get();
    if (!c) {
      timers_[i].cancelled = true;
      continue;
    }
    std::string method = timers_[i].method;  // the entry may move while the call runs
    if (timers_[i].rate > 0)
      timers_[i].due += timers_[i].rate;
    else
      timers_[i].cancelled = true;
    if (!TypeRegistry::Call(c, method))
      Log::Error("timed call: {} has no method {}", c->gameObject()->name(), method);
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

RoutineId Scheduler::Start(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return 0;
  RoutineId id = nextId_++;
  h.resume();  // run to the first wait
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Log::Error("routine failed: {}", e.what());
    } catch (...) {
      Log::Error("routine failed");
    }
    Destroy(h);
    return id;
  }
  if (h.done()) {
    Destroy(h);
    return id;
  }
  routines_.push_back({id, h, Ref<Component>(owner), owner, owner != nullptr});
  return id;
}

void Scheduler::Stop(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id) e.stopped = true;
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : routines_)
    if (e.hasOwner && e.key == owner) e.stopped = true;
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (auto& e : routines_)
    if (e.id == id && !e.stopped) return true;
  return false;
}

void Scheduler::Destroy(Routine::Handle h) {
  if (!h) return;
  if (h.promise().child) Destroy(h.promise().child);
  h.destroy();
}

bool Scheduler::Advance(Routine::Handle h) {
  auto& p = h.promise();
  const Time& t = world_.time();
  bool ready = false;
  switch (p.wait) {
    case Routine::Wait::None:
      ready = true;
      break;
    case Routine::Wait::Frame:
      ready = t.frameCount > p.waitFrame;
      break;
    case Routine::Wait::Seconds:
      ready = t.frameCount > p.waitFrame && t.time + kTimeEpsilon >= p.wakeTime;
      break;
    case Routine::Wait::RealSeconds:
      ready = t.frameCount > p.waitFrame && t.realtimeSinceStartup + kTimeEpsilon >= p.wakeTime;
      break;
    case Routine::Wait::Until:
      ready = t.frameCount > p.waitFrame && (!p.until || p.until());
      break;
    case Routine::Wait::Child:
      if (p.child && !p.child.done() && !Advance(p.child)) return false;
      Destroy(p.child);
      p.child = {};
      ready = true;
      break;
  }
  if (!ready) return false;
  p.wait = Routine::Wait::None;
  p.until = nullptr;
  h.resume();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Error("routine failed: {}", e.what());
    } catch (...) {
      Log::Error("routine failed");
    }
    return true;
  }
  return h.done();
}

void Scheduler::RunRoutines() {
  if (running_) return;
  running_ = true;
  // Routines started during this pass are appended and first advanced next frame.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped) continue;
    if (routines_[i].hasOwner && !routines_[i].owner.get()) {
      routines_[i].stopped = true;
      continue;
    }
    Routine::Handle h = routines_[i].handle;
    if (Advance(h)) routines_[i].stopped = true;
  }
  for (auto& e : routines_)
    if (e.stopped && e.handle) {
      Destroy(e.handle);
      e.handle = {};
    }
  std::erase_if(routines_, [](const Entry& e) { return e.stopped; });
  running_ = false;
}

void Scheduler::Clear() {
  timers_.clear();
  for (auto& e : routines_) Destroy(e.handle);
  routines_.clear();
}

}  // namespace tw
