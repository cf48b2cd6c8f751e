// A headless step (one frame of `torqway sim`) of every level of the build list, driven by the
// autosteer driver at full throttle round traffic, measured once the traffic has filled up:
// the cost of a step, the multiple of real time it allows, and the heap allocations per step,
// over all steps and over the steady ones (nothing made or destroyed in them or in the step
// before, where new objects' start hooks run). A crash ends the stretch being timed; the level
// is loaded again off the clock. Then the frame that switches to each level, from the garage and
// as a replay (the old level with its traffic at its limit), split into the old scene's teardown
// and the new one's build. Race scenes run race level 4 (every opponent). Prints figures only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run/GamePlayController.h"
#include "shared/CarControllerState.h"
#include "shared/UiMainMenuState.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace {

constexpr int kWarmSteps = 750;  // 15 s: the traffic reaches its limit

struct Level {
  std::unique_ptr<tw::test::HeadlessGame> game;
  std::string error;
  void Start(const std::string& scene, unsigned long long seed, bool drive = true) {
    game = std::make_unique<tw::test::HeadlessGame>(TW_SOURCE_DIR "/content",
                                                    TW_BINARY_DIR "/generated", seed);
    shared::UiMainMenu.levelNumber = 4;
    error = game->Load(scene);
    if (error.empty() && drive) error = game->Apply({"controls 1", "accel on", "autosteer on"});
    for (int i = 0; i < kWarmSteps && error.empty(); ++i) game->world().StepFrame();
  }
  bool Driving() const { return !shared::CarController.hasCrashed && !GamePlayController::isGameEnded; }
};

void BM_LevelStep(benchmark::State& state, const std::string& scene) {
  Level level;
  unsigned long long seed = 1;
  level.Start(scene, seed);
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  long steps = 0, allocs = 0, steadySteps = 0, steadyAllocs = 0;
  bool changedBefore = true;
  for (auto _ : state) {
    if (!level.Driving()) {
      state.PauseTiming();
      level.Start(scene, ++seed);
      changedBefore = true;
      state.ResumeTiming();
      if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        break;
      }
    }
    tw::World& w = level.game->world();
    const size_t objects = w.objectCount(), components = w.liveComponents().size();
    const unsigned long births = tw::Object::madeCount();
    const long before = tw::test::AllocationCount();
    w.StepFrame();
    const long made = tw::test::AllocationCount() - before;
    ++steps;
    allocs += made;
    const bool changed = w.objectCount() != objects || w.liveComponents().size() != components ||
                         tw::Object::madeCount() != births;
    if (!changed && !changedBefore) {
      ++steadySteps;
      steadyAllocs += made;
    }
    changedBefore = changed;
  }
  const double n = static_cast<double>(std::max(1L, steps));
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
  state.counters["allocs_per_steady_step"] =
      static_cast<double>(steadyAllocs) / static_cast<double>(std::max(1L, steadySteps));
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(0.02 * static_cast<double>(steps), benchmark::Counter::kIsRate);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The frame in which the scene switches to `scene` (asked for as the replay and garage buttons
// ask: at the end of the frame), from `from` (the level itself: a replay), once the old scene has
// run `warmSteps`. The scene builder is wrapped to see when the old scene is gone.
void BM_SceneSwitch(benchmark::State& state, const std::string& from, const std::string& scene,
                    int warmSteps) {
  Level level;
  level.Start(from, 1, from == scene);
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  tw::World& w = level.game->world();
  Clock::time_point builtFrom;
  tw::World::SceneBuilder build = w.sceneBuilder();
  w.SetSceneBuilder([&](tw::World& world, const std::string& name) {
    builtFrom = Clock::now();
    return build(world, name);
  });
  double teardown = 0, total = 0, worst = 0;
  long objects = 0;
  for (auto _ : state) {
    objects += static_cast<long>(w.objectCount());
    shared::UiMainMenu.levelNumber = 4;  // the garage's start clears it
    w.LoadScene(scene);
    const Clock::time_point start = Clock::now();
    w.StepFrame();
    const Clock::time_point end = Clock::now();
    if (w.TakeSceneLoadFailure() || w.activeSceneName() != scene) {
      state.SkipWithError("the scene did not load");
      break;
    }
    state.SetIterationTime(Seconds(end - start));
    teardown += Seconds(builtFrom - start);
    total += Seconds(end - start);
    worst = std::max(worst, Seconds(end - start));
    // Back to where the next switch starts from, off the clock.
    if (from != scene && !w.LoadSceneNow(from)) {
      state.SkipWithError("the first scene did not load again");
      break;
    }
    if (from == scene && level.game->Apply({"controls 1", "accel on", "autosteer on"}) != "") {
      state.SkipWithError("the driver could not be set up again");
      break;
    }
    for (int i = 0; i < warmSteps && level.Driving(); ++i) w.StepFrame();
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["teardown_ms"] = 1000 * teardown / n;
  state.counters["build_ms"] = 1000 * (total - teardown) / n;
  state.counters["worst_ms"] = 1000 * worst;
  state.counters["objects_before"] = static_cast<double>(objects) / n;
}

// The canvas layout alone (the pointer pass's share of a headless step), on the level's HUD.
void BM_UiLayout(benchmark::State& state, const std::string& scene) {
  Level level;
  level.Start(scene, 1);
  tw::UiSystem* ui = level.game ? level.game->world().service<tw::UiSystem>() : nullptr;
  if (!level.error.empty() || !ui) {
    state.SkipWithError(level.error.empty() ? "no UI" : level.error.c_str());
    return;
  }
  for (auto _ : state) ui->Layout();
}

// The levels: scenes of the build list whose objects include a run controller once loaded.
std::vector<std::string> Levels() {
  std::ifstream in(TW_SOURCE_DIR "/content/scenes.json");
  nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> out;
  if (!list.is_object() || !list["scenes"].is_array()) return out;
  for (const auto& s : list["scenes"]) {
    if (!s.is_string()) continue;
    tw::test::HeadlessGame game(TW_SOURCE_DIR "/content", TW_BINARY_DIR "/generated", 1);
    if (game.Load(s.get<std::string>()).empty() &&
        game.world().FindObjectOfType<GamePlayController>())
      out.push_back(s.get<std::string>());
  }
  return out;
}

}  // namespace

// LEVEL_BENCH_TRACE=SCENE: writes where the allocations of that level's steps come from (call
// stacks on standard error, each step marked steady or not) until ten steady steps have
// allocated or 3000 steps have run, then exits.
int TraceSteadySteps(const std::string& scene) {
  Level level;
  level.Start(scene, 1);
  if (!level.error.empty()) {
    std::fprintf(stderr, "%s\n", level.error.c_str());
    return 1;
  }
  tw::World& w = level.game->world();
  // Ten steady steps that allocate, or as many as 3000 steps show.
  bool changedBefore = true;
  for (int traced = 0, tries = 0; traced < 10 && tries < 3000 && level.Driving(); ++tries) {
    const size_t objects = w.objectCount(), components = w.liveComponents().size();
    const unsigned long births = tw::Object::madeCount();
    const long before = tw::test::AllocationCount();
    tw::test::TraceNextAllocations(200);
    std::fprintf(stderr, "---- step\n");
    w.StepFrame();
    tw::test::TraceNextAllocations(0);
    const bool changed = w.objectCount() != objects || w.liveComponents().size() != components ||
                         tw::Object::madeCount() != births;
    const bool steady = !changed && !changedBefore;
    changedBefore = changed;
    std::fprintf(stderr, "---- end of step: %ld allocations, %s\n", tw::test::AllocationCount() - before,
                 steady ? "steady" : "objects came or went");
    traced += steady && tw::test::AllocationCount() - before > 0;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (const char* scene = std::getenv("LEVEL_BENCH_TRACE")) return TraceSteadySteps(scene);
  for (const std::string& scene : Levels())
    benchmark::RegisterBenchmark(("BM_LevelStep/" + scene).c_str(), BM_LevelStep, scene)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
  for (const std::string& scene : Levels())
    benchmark::RegisterBenchmark(("BM_UiLayout/" + scene).c_str(), BM_UiLayout, scene)
        ->Unit(benchmark::kMicrosecond);
  for (const std::string& scene : Levels()) {
    benchmark::RegisterBenchmark(("BM_SceneSwitch/garage_to/" + scene).c_str(), BM_SceneSwitch,
                                 "S1_MainMenu", scene, 5)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark(("BM_SceneSwitch/replay/" + scene).c_str(), BM_SceneSwitch,
                                 scene, scene, kWarmSteps)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
