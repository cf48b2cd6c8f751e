// Timed routines written as C++20 coroutines. A routine waits with
//   co_await WaitSeconds{s};    // seconds of game time (stands still while the time scale is 0)
//   co_await WaitRealSeconds{s};
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};
//   co_await OtherRoutine();    // runs it to its end
// and is driven by the Scheduler once per frame, after the frame hooks.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tw {

class World;

struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  enum class Wait { None, Frame, Seconds, RealSeconds, Child, Until };

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Awaiting a routine runs it at once up to its first wait; a failure of the child is
  // rethrown in the parent at the co_await, so it fails the whole chain like a call would.
  struct ChildAwait {
    promise_type* parent;
    Handle child;
    bool await_ready();
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume();
  };

  struct promise_type {
    Wait wait = Wait::None;
    double wakeTime = 0;
    long waitFrame = 0;
    Handle child;
    std::function<bool()> until;
    std::exception_ptr error;       // what the routine threw; it ended there
    std::exception_ptr childError;  // what the awaited child threw, rethrown on resume
    World* world = nullptr;         // the world of the scheduler that drives the routine

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    ChildAwait await_transform(Routine&& r);
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

}  // namespace tw
