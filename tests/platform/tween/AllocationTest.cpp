// Tweens in the steady state allocate nothing: neither advancing them frame by frame nor
// starting new ones once earlier ones have freed their records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

// malloc and free behind new and delete are a matched pair here; the warning cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// Counting replacements of the global allocation functions (this test program only).
void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tw;

namespace {

class Counter : public Component {
 public:
  float last = 0;
  void ChangeCashText(float v) { last = v; }
};

struct Counting {
  Counting() {
    g_allocations = 0;
    g_counting = true;
  }
  ~Counting() { g_counting = false; }
};

}  // namespace

TW_LOCAL_COMPONENT(Counter) { t.Method("ChangeCashText", &Counter::ChangeCashText); }

namespace {

void StartBatch(Tweens& tweens, std::vector<GameObject*>& objects, int* completions) {
  for (size_t i = 0; i < objects.size(); ++i) {
    GameObject* o = objects[i];
    tweens.MoveTo(o, Vec3(static_cast<float>(i), 1, 0), 0.5f).Easing(Ease::InOutBounce).OnComplete([completions] {
      ++*completions;
    });
    tweens.ValueTo(o, 0, 100, 0.5f).OnUpdate(o, "ChangeCashText").OnComplete(o, "ChangeCashText");
    tweens.ShakePosition(o, Vec3(1, 1, 1), 0.5f);
    tweens.ColorTo([] { return Color::White(); }, [](const Color&) {}, Color::Red(), 0.5f, o);
  }
}

TEST(TweenAllocations, SteadyStateFramesAndRestartsAllocateNothing) {
  World w;
  Tweens& tweens = InstallTweens(w);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 50; ++i) {
    objects.push_back(w.CreateObject("O" + std::to_string(i)));
    objects.back()->AddComponent<Counter>();
  }
  int completions = 0;
  // Warm-up: the pool grows to its working size once.
  StartBatch(tweens, objects, &completions);
  for (int i = 0; i < 30; ++i) w.StepFrame();
  ASSERT_EQ(completions, 50);
  ASSERT_EQ(tweens.runningCount(), 0);

  {
    Counting c;
    StartBatch(tweens, objects, &completions);
  }
  EXPECT_EQ(g_allocations, 0) << "starting tweens in freed records";

  w.StepFrame();  // the frame the batch was started in is behind us
  long during = 0;
  for (int i = 0; i < 30; ++i) {
    Counting c;
    tweens.Update();
    during += g_allocations;
  }
  EXPECT_EQ(during, 0) << "advancing tweens";
  EXPECT_EQ(completions, 100);
  EXPECT_EQ(objects[3]->GetComponent<Counter>()->last, 100.0f);
}

}  // namespace
