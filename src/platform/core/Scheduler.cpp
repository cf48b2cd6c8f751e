// Timed calls by name and the routine schedulers, driven once per frame by the World.
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw {

// Game time sums float steps in double: a wait of 0.1 ends on the fifth 0.02 step.

// ---- routine waits: record what the routine waits for; the scheduler checks it each frame.

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Seconds;
  wakeTime = world->time().time + w.seconds;
  waitFrame = world->time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = Wait::RealSeconds;
  wakeTime = world->time().realtimeSinceStartup + w.seconds;
  waitFrame = world->time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  waitFrame = world->time().frameCount;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  until = std::move(w.condition);
  waitFrame = world->time().frameCount;
  return {};
}

Routine::ChildAwait Routine::promise_type::await_transform(Routine&& r) {
  return ChildAwait{this, r.Release()};
}

bool Routine::ChildAwait::await_ready() {
  parent->wait = Wait::Child;
  parent->waitFrame = parent->world->time().frameCount;
  if (!child) return false;
  child.promise().world = parent->world;
  // The child runs at once up to its first wait, like a routine that is started.
  child.resume();
  if (child.promise().error) {
    // It failed before waiting: the parent fails at the same point, without suspending.
    parent->childError = child.promise().error;
    parent->wait = Wait::None;
    Scheduler::DestroyChain(child);
    return true;
  }
  // A child that finished or waits: the parent waits a frame for it either way.
  parent->child = child;
  return false;
}

void Routine::ChildAwait::await_resume() {
  if (auto e = std::exchange(parent->childError, nullptr)) std::rethrow_exception(e);
}

static void LogFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error("routine failed: {}", e.what());
  } catch (...) {
    Log::Error("routine failed");
  }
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
    // The entry may move while the call runs; the copy reuses one buffer from call to call.
    std::string& method = callName_;
    method = timers_[i].method;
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
  h.promise().world = &world_;
  h.resume();  // run to the first wait
  if (h.promise().error) LogFailure(h.promise().error);
  if (h.done()) {
    DestroyChain(h);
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

void Scheduler::DestroyChain(Routine::Handle h) {
  if (!h) return;
  if (h.promise().child) DestroyChain(h.promise().child);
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
      // The child's failure is the parent's: it is rethrown at the parent's co_await.
      if (p.child) p.childError = p.child.promise().error;
      DestroyChain(p.child);
      p.child = {};
      ready = true;
      break;
  }
  if (!ready) return false;
  p.wait = Routine::Wait::None;
  p.until = nullptr;
  h.resume();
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
    if (Advance(h)) {
      // Only a top-level routine reports a failure, once, whatever depth it came from.
      if (h.promise().error) LogFailure(h.promise().error);
      routines_[i].stopped = true;
    }
  }
  for (auto& e : routines_)
    if (e.stopped && e.handle) {
      DestroyChain(e.handle);
      e.handle = {};
    }
  std::erase_if(routines_, [](const Entry& e) { return e.stopped; });
  running_ = false;
}

void Scheduler::Clear() {
  timers_.clear();
  for (auto& e : routines_) DestroyChain(e.handle);
  routines_.clear();
}

}  // namespace tw
