// The shipped garage drawn offscreen at 1280x720 on two software-rendering threads (the GPU is
// waited for every frame): the frame time of its main page and of its vehicle-selection page with
// the paint row open, and the time from a level button's press to the level's first frame.
// Prints figures only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/GameTypes.h"
#include "garage/UiMainMenu.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"

namespace {

// The shipped garage in a World of its own, as the game sets one up.
struct Garage {
  tw::PrefStore prefs;
  tw::World world;
  tw::Renderer* renderer = nullptr;
  std::string problem;

  explicit Garage(int quality) {
    shared::ResetClassWideState();
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots({std::string(TW_SOURCE_DIR) + "/content", std::string(TW_BINARY_DIR) + "/generated"});
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallInput(world, {});
    tw::InstallUi(world);
    tw::RenderOptions o;
    o.backend = tw::RenderBackend::Offscreen;
    o.width = 1280;
    o.height = 720;
    o.qualityLevel = quality;
    renderer = tw::InstallRenderer(world, o, &problem);
    tw::InstallTweens(world);
    if (renderer && tw::Content::Install(world, &problem) && !world.LoadSceneNow("S1_MainMenu"))
      problem = "the garage did not load";
    // The garage applies the saved quality at its start: keep the one asked for.
    if (SO_MainManager* s = SO_MainManager::Instance()) s->QualityLevel = quality;
    Frame();
  }
  ~Garage() {
    world.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::Resources::Clear();
    tw::PrefStore::SetCurrent(nullptr);
  }
  void Frame() {
    world.StepFrame();
    if (renderer) renderer->Finish();
  }
  bool Press(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    return g && g->SendMessage("Click");
  }
};

void GarageFrame(benchmark::State& state, bool selectionPage) {
  Garage g(static_cast<int>(state.range(0)));
  if (!g.problem.empty()) {
    state.SkipWithError(g.problem.c_str());
    return;
  }
  if (selectionPage) {
    g.Press("Btn_VehicleSelection");
    g.Frame();
    g.Press("Btn_Paints");
  }
  for (int i = 0; i < 10; ++i) g.Frame();
  for (auto _ : state) g.Frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void BM_GarageMainPageFrame(benchmark::State& state) { GarageFrame(state, false); }
void BM_GarageSelectionPageFrame(benchmark::State& state) { GarageFrame(state, true); }

// From the press of a level button on the level page to the first frame of the level drawn.
void BM_MenuToLevelSwitch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Garage>(static_cast<int>(state.range(0)));
    if (!g->problem.empty()) {
      state.SkipWithError(g->problem.c_str());
      return;
    }
    g->Press("Btn_LevelSelection");
    g->Frame();
    int frames = 0;
    state.ResumeTiming();
    g->Press("Btn_S2_Highway");
    while (g->world.activeSceneName() != "S2_Highway" && frames < 600) {
      g->Frame();
      ++frames;
    }
    g->Frame();  // the level's first frame
    state.PauseTiming();
    state.counters["frames"] = frames + 1;
    g.reset();
    state.ResumeTiming();
  }
}

// Quality 0 (Low, a fresh install's) and 2 (High).
BENCHMARK(BM_GarageMainPageFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GarageSelectionPageFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MenuToLevelSwitch)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Two software-rendering threads, as on a small machine; set before the first GL context.
  setenv("LP_NUM_THREADS", "2", 0);
  RegisterGameTypes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
