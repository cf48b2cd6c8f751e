// Timed calls by name and routines: game time, pausing, cancelling, ownership.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

using namespace tw;

namespace {
// Target for the timed calls in these tests. The tests read ticks to see how often Tick ran, and
// any component would do as the owner of a routine.
class Counter : public Component {
 public:
  int ticks = 0;
  void Tick() { ++ticks; }
};
}  // namespace

// Ties the text "Tick" to the member function. The tests pass that same text to Invoke,
// InvokeRepeating and IsInvoking, so a rename has to change both.
TW_LOCAL_COMPONENT(Counter) { t.Method("Tick", &Counter::Tick); }

TEST(Scheduler, InvokeFiresAfterDelayAndStandsStillWhilePaused) {
  World w;
  auto* c = w.CreateObject("A")->AddComponent<Counter>();
  c->Invoke("Tick", 0.1f);
  for (int i = 0; i < 4; ++i) w.StepFrame();  // 0.08 s
  EXPECT_EQ(c->ticks, 0);
  // The call still lacks 0.02 s of game time here. Fifty frames at scale 0 add none, so it must
  // neither fire nor be lost.
  w.time().timeScale = 0;
  for (int i = 0; i < 50; ++i) w.StepFrame();
  EXPECT_EQ(c->ticks, 0);
  w.time().timeScale = 1;
  // The fifth unpaused frame brings game time to 0.1 s, and the call is due in that very frame.
  w.StepFrame();
  EXPECT_EQ(c->ticks, 1);
  // Another second shows that Invoke fires once and does not repeat.
  for (int i = 0; i < 50; ++i) w.StepFrame();
  EXPECT_EQ(c->ticks, 1);
}

TEST(Scheduler, RepeatingAndCancelAll) {
  World w;
  auto* c = w.CreateObject("A")->AddComponent<Counter>();
  c->InvokeRepeating("Tick", 0.0f, 0.1f);
  for (int i = 0; i < 50; ++i) w.StepFrame();  // 1 s: calls at 0.02(first frame), 0.1, ... 
  // Calls fall due at 0, 0.1, ... 1.0, which makes 11. The last one lies right on the final frame,
  // so rounding of the summed time may leave it out; hence 10 is accepted too.
  EXPECT_GE(c->ticks, 10);
  EXPECT_LE(c->ticks, 11);
  EXPECT_TRUE(c->IsInvoking("Tick"));
  c->CancelInvoke();
  int before = c->ticks;
  for (int i = 0; i < 50; ++i) w.StepFrame();
  EXPECT_EQ(c->ticks, before);
}

TEST(Scheduler, DestroyedTargetDropsItsCalls) {
  World w;
  auto* o = w.CreateObject("A");
  auto* c = o->AddComponent<Counter>();
  c->Invoke("Tick", 0.05f);
  // Destroyed before the call is due at 0.05 s; the ten frames below run to 0.2 s, well past it.
  // Neither o nor c is used after this.
  w.Destroy(o);
  for (int i = 0; i < 10; ++i) w.StepFrame();  // must not touch freed memory
  EXPECT_EQ(w.Find("A"), nullptr);
}

namespace {
// Holds a reference to the vector across its waits, so the vector must outlive every resume.
Routine Steps(std::vector<int>& out) {
  out.push_back(1);
  co_await NextFrame{};
  out.push_back(2);
  co_await WaitSeconds{0.1f};
  out.push_back(3);
}
Routine Outer(std::vector<int>& out) {
  out.push_back(0);
  co_await Steps(out);
  out.push_back(4);
}
}  // namespace

TEST(Routines, RunToFirstWaitThenByFrameAndGameTime) {
  World w;
  auto* c = w.CreateObject("A")->AddComponent<Counter>();
  std::vector<int> out;
  c->StartRoutine(Outer(out));
  // StartRoutine runs the routine at once, through Outer and into Steps, up to the first co_await
  // that really waits. Both numbers are there before any frame.
  EXPECT_EQ(out, (std::vector<int>{0, 1}));
  w.StepFrame();
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2}));
  w.time().timeScale = 0;
  for (int i = 0; i < 30; ++i) w.StepFrame();
  EXPECT_EQ(out.size(), 3u);
  w.time().timeScale = 1;
  // The 0.1 s wait began in the frame that pushed 2. Four unpaused frames give only 0.08 s; the
  // paused ones gave nothing.
  for (int i = 0; i < 4; ++i) w.StepFrame();
  EXPECT_EQ(out.size(), 3u);
  // The fifth frame reaches 0.1 s and the sixth leaves room for rounding. When Steps ends, Outer
  // goes on and pushes 4.
  w.StepFrame();
  w.StepFrame();
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(w.scheduler().routineCount(), 0u);
}

TEST(Routines, StopWhenObjectDeactivatedButSharedOnesGoOn) {
  World w;
  auto* o = w.CreateObject("A");
  auto* c = o->AddComponent<Counter>();
  std::vector<int> owned, shared;
  c->StartRoutine(Steps(owned));
  // A null owner ties the routine to no object, so deactivating "A" cannot stop it.
  w.scheduler().Start(nullptr, Steps(shared));
  o->SetActive(false);
  for (int i = 0; i < 20; ++i) w.StepFrame();
  EXPECT_EQ(owned, (std::vector<int>{1}));
  EXPECT_EQ(shared, (std::vector<int>{1, 2, 3}));
}

namespace {
// A routine that throws either before its first wait or after it; `out` records how far it got.
Routine Thrower(bool beforeWait, std::vector<int>& out) {
  out.push_back(10);
  if (beforeWait) throw std::runtime_error("boom");
  co_await NextFrame{};
  out.push_back(11);
  throw std::runtime_error("boom");
}
Routine ParentOf(bool beforeWait, std::vector<int>& out) {
  out.push_back(0);
  co_await Thrower(beforeWait, out);
  out.push_back(1);  // never reached: the child's failure is the parent's
}
// The child's exception comes out of the co_await, inside the try. The next wait stands after the
// handler because C++ forbids co_await within a catch block.
Routine CatchingParent(std::vector<int>& out) {
  try {
    co_await Thrower(true, out);
  } catch (const std::exception&) {
    out.push_back(2);
  }
  co_await NextFrame{};
  out.push_back(3);
}
}  // namespace

TEST(Routines, AFailureEndsTheChainAndIsLoggedOnce) {
  struct Case {
    const char* name;
    bool asChild, beforeWait;
    std::vector<int> progress;
  };
  const Case cases[] = {
      {"top level, before its first wait", false, true, {10}},
      {"top level, after its first wait", false, false, {10, 11}},
      {"child, before its first wait", true, true, {0, 10}},
      {"child, after its first wait", true, false, {0, 10, 11}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel l, std::string_view s) {
      if (l == LogLevel::Error) errors.emplace_back(s);
    });
    World w;
    auto* c = w.CreateObject("A")->AddComponent<Counter>();
    std::vector<int> out;
    c->StartRoutine(k.asChild ? ParentOf(k.beforeWait, out) : Thrower(k.beforeWait, out));
    for (int i = 0; i < 5; ++i) w.StepFrame();
    // The sink refers to this pass's errors vector, so it is taken out before that vector goes
    // away.
    Log::SetSink({});
    EXPECT_EQ(out, k.progress);
    // Exactly one entry: a parent ended by its child's failure must not log it a second time.
    EXPECT_EQ(errors, (std::vector<std::string>{"routine failed: boom"}));
    EXPECT_EQ(w.scheduler().routineCount(), 0u);
  }
}

TEST(Routines, AParentCanCatchItsChildsFailure) {
  World w;
  auto* c = w.CreateObject("A")->AddComponent<Counter>();
  std::vector<int> out;
  c->StartRoutine(CatchingParent(out));
  EXPECT_EQ(out, (std::vector<int>{10, 2}));
  for (int i = 0; i < 3; ++i) w.StepFrame();
  EXPECT_EQ(out, (std::vector<int>{10, 2, 3}));
}

TEST(Routines, WaitsReadTheTimeOfTheirOwnWorld) {
  // A routine started while another world is current waits on its own world's clock.
  World a;
  auto* c = a.CreateObject("A")->AddComponent<Counter>();
  World b;  // current from here on
  // Puts b's clock at 4 s while a's is still at 0. A wait measured on b's clock would not end
  // within the few frames that a runs below.
  for (int i = 0; i < 200; ++i) b.StepFrame();
  std::vector<int> out;
  c->StartRoutine(Steps(out));
  EXPECT_EQ(out, (std::vector<int>{1}));
  a.StepFrame();
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  for (int i = 0; i < 6; ++i) a.StepFrame();
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
}
