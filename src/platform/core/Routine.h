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

  struct promise_type {
    Wait wait = Wait::None;
    double wakeTime = 0;
    long waitFrame = 0;
    std::coroutine_handle<promise_type> child;
    std::function<bool()> until;
    std::exception_ptr error;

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
    std::suspend_always await_transform(Routine&& r);
  };
  using Handle = std::coroutine_handle<promise_type>;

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
