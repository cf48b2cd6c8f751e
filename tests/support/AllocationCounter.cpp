// Replaces every form of operator new and delete, all on malloc and free (so sanitizers see one
// consistent allocator), counting the allocations.
#include "support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Sends the forms of operator new through one function that adds to an atomic count and then calls
// malloc or aligned_alloc, so a caller can read the count before and after some work and compare.
// A second counter holds how many coming allocations still print their stack. The throwing forms
// turn a null result into bad_alloc, while the nothrow forms hand it back.
std::atomic<long> g_allocations{0};
std::atomic<int> g_traced{0};
// Set while this thread takes a trace: an allocation made by the tracing itself is counted but
// does not trace again, which would recurse. Other threads are unaffected.
thread_local bool t_tracing = false;

// Writes the call stack of an allocation to standard error without allocating itself.
void TraceAllocation() {
  t_tracing = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  const char head[] = "allocation at:\n";
  (void)!write(2, head, sizeof head - 1);
  backtrace_symbols_fd(frames, n, 2);
  t_tracing = false;
}
}  // namespace

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
void* Allocate(std::size_t n, std::size_t align = 0) {
  ++g_allocations;
  // The plain load keeps the untraced path cheap; fetch_sub then claims a trace. If two threads
  // both load 1, one gets 1 back and traces, the other gets 0 and does not. The counter is then
  // -1, which still reads as off.
  if (g_traced.load(std::memory_order_relaxed) > 0 && !t_tracing &&
      g_traced.fetch_sub(1, std::memory_order_relaxed) > 0)
    TraceAllocation();
  // malloc(0) may return null, which the throwing forms would take for a failure.
  if (n == 0) n = 1;
  // malloc already serves alignments up to max_align_t. Above that the size is rounded up to a
  // multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
  void* p = align > alignof(std::max_align_t)
                ? std::aligned_alloc(align, (n + align - 1) / align * align)
                : std::malloc(n);
  return p;
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

long tw::test::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void tw::test::TraceNextAllocations(int count) {
  if (count > 0) {
    // backtrace() loads its unwinder on first use, which allocates: do that now.
    void* frame[1];
    // Keeps the warm-up call from using up traces left from an earlier request.
    t_tracing = true;
    backtrace(frame, 1);
    t_tracing = false;
  }
  // Replaces what was left of an earlier request instead of adding to it; a negative count stops
  // tracing.
  g_traced.store(count < 0 ? 0 : count, std::memory_order_relaxed);
}
