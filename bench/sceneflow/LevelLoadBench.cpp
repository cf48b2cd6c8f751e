// Frames of every level's load from the garage, headless: an asynchronous load timed frame by
// frame (each frame holds one slice of the build, the last one the switch), with the resource
// cache cold (the first load of the process) and warm (a second load), and the one long frame
// of a synchronous load of the same level for comparison. Prints figures; asserts nothing.
//   level_load_bench [repeats]      (TW_BENCH_FRAMES=1 also prints every frame of the loads)
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/audio/AudioService.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Scenes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Session {
  tw::PrefStore prefs;
  std::unique_ptr<tw::World> world;
  Session() {
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots(
        {std::string(TW_SOURCE_DIR) + "/content", std::string(TW_BINARY_DIR) + "/generated"});
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    world = std::make_unique<tw::World>();
    tw::World& w = *world;
    w.random().Seed(1);
    tw::InstallPhysics(w);
    tw::InputOptions in;
    in.backend = tw::InputBackendKind::Scripted;
    tw::InstallInput(w, in);
    tw::InstallUi(w);
    tw::RenderOptions ro;
    ro.backend = tw::RenderBackend::Null;
    ro.recordOverlay = false;
    tw::InstallRenderer(w, ro);
    tw::InstallTweens(w);
    tw::InstallAudio(w, tw::AudioBackend::Null);
    std::string error;
    if (!tw::Content::Install(w, &error)) {
      fmt::print(stderr, "level_load_bench: {}\n", error);
      std::exit(1);
    }
  }
  ~Session() {
    world->Shutdown();
    world.reset();
    tw::Resources::Clear();
    tw::PrefStore::SetCurrent(nullptr);
  }
};

struct Figures {
  int frames = 0;
  double longest = 0, total = 0, switchFrame = 0;
};

// From the garage, an asynchronous load of `level`: every frame timed.
Figures AsyncLoad(tw::World& w, const std::string& level) {
  Figures f;
  auto op = tw::Scenes::LoadAsync(w, level);
  while (!op->isDone && f.frames < 10000) {
    auto t0 = Clock::now();
    w.StepFrame();
    double ms = Ms(Clock::now() - t0);
    ++f.frames;
    if (std::getenv("TW_BENCH_FRAMES"))
      fmt::print("  frame {} {:.2f} ms progress {:.3f}\n", f.frames, ms, op->progress);
    f.total += ms;
    if (op->isDone)
      f.switchFrame = ms;
    else
      f.longest = std::max(f.longest, ms);
  }
  if (op->failed) {
    fmt::print(stderr, "level_load_bench: {} did not load\n", level);
    std::exit(1);
  }
  return f;
}

double SyncLoad(tw::World& w, const std::string& level) {
  w.LoadScene(level);
  auto t0 = Clock::now();
  w.StepFrame();
  return Ms(Clock::now() - t0);
}

void ToGarage(tw::World& w) {
  if (!w.LoadSceneNow("S1_MainMenu")) std::exit(1);
  for (int i = 0; i < 5; ++i) w.StepFrame();
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  tw::Log::SetSink([](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) fmt::print(stderr, "{}\n", line);
  });
  RegisterGameTypes();
  std::vector<std::string> levels;
  {
    Session s;
    for (const std::string& n : s.world->buildScenes())
      if (n.rfind("S2_", 0) == 0) levels.push_back(n);
  }
  fmt::print("Level loads from the garage, headless, {} runs each (ms; worst run shown)\n",
             repeats);
  fmt::print("{:<12} {:>7} {:>12} {:>10} {:>11} {:>12} {:>10}\n", "level", "frames", "cold longest",
             "cold total", "warm longest", "switch frame", "sync frame");
  double worst = 0;
  for (const std::string& level : levels) {
    Figures cold, warm;
    double sync = 0;
    for (int r = 0; r < repeats; ++r) {
      Session s;  // a fresh process' cache: the first load reads every template and file
      ToGarage(*s.world);
      Figures c = AsyncLoad(*s.world, level);
      ToGarage(*s.world);
      Figures wm = AsyncLoad(*s.world, level);
      ToGarage(*s.world);
      double sy = SyncLoad(*s.world, level);
      cold.frames = c.frames;
      cold.longest = std::max(cold.longest, c.longest);
      cold.total = std::max(cold.total, c.total);
      warm.longest = std::max(warm.longest, wm.longest);
      warm.switchFrame = std::max({warm.switchFrame, wm.switchFrame, c.switchFrame});
      sync = std::max(sync, sy);
    }
    worst = std::max(worst, cold.longest);
    fmt::print("{:<12} {:>7} {:>12.2f} {:>10.2f} {:>11.2f} {:>12.2f} {:>10.2f}\n", level,
               cold.frames, cold.longest, cold.total, warm.longest, warm.switchFrame, sync);
  }
  fmt::print("longest frame of the build, any level, cold cache: {:.2f} ms\n", worst);
  return 0;
}
