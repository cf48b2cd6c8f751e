// A headless game in this process, set up as `torqway sim` sets up its World (the same
// services, the null renderer that keeps no overlay, the game's start-up hooks), over the
// shipped content, driven by the same timed input events as `sim --input`. Tests and
// benchmarks use it to look inside a real run (allocations, the cost of a step).
#pragma once

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/audio/AudioService.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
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

namespace tw::test {

class HeadlessGame {
 public:
  // Content roots: the source tree's content and this build's generated files.
  HeadlessGame(const std::string& contentRoot, const std::string& generatedRoot,
               unsigned long long seed) {
    // As in a fresh process.
    shared::ResetClassWideState();
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    PrefStore::SetCurrent(&prefs_);
    Resources::SetRoots({contentRoot, generatedRoot});
    options_.mode = AppMode::Sim;
    options_.seed = seed;
    world_.MakeCurrent();
    world_.random().Seed(seed);
    InstallPhysics(world_);
    InstallInput(world_, {});
    InstallUi(world_);
    RenderOptions ro;
    ro.backend = RenderBackend::Null;
    ro.recordOverlay = false;
    std::string error;
    if (!InstallRenderer(world_, ro, &error)) error_ = error;
    InstallTweens(world_);
    InstallAudio(world_, AudioBackend::Null);
    if (error_.empty() && !Content::Install(world_, &error)) error_ = error;
    if (error_.empty())
      for (auto& fn : GameHooks::startups()) fn(world_, options_);
  }
  ~HeadlessGame() {
    world_.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    Resources::Clear();
    PrefStore::SetCurrent(nullptr);
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // "" once the scene is loaded, else what went wrong.
  std::string Load(const std::string& scene) {
    if (!error_.empty()) return error_;
    if (!world_.LoadSceneNow(scene) || world_.TakeSceneLoadFailure())
      return "scene " + scene + " did not load";
    return "";
  }

  // Applies events as `sim --input` lines without times ("controls 1", "autosteer on").
  // Returns "" or what is wrong with a line.
  std::string Apply(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "0 " + l + "\n";
    std::vector<SimEvent> events;
    std::string error;
    if (!ParseSimInput(text, events, error)) return error;
    for (const SimEvent& e : events) {
      const SimInputHandler* h = GameHooks::FindSimInput(e.name);
      if (!h) return "no input event '" + e.name + "'";
      if (std::string why = h->validate(e.args); !why.empty()) return why;
      h->apply(world_, e.args);
    }
    return "";
  }

  World& world() { return world_; }

 private:
  PrefStore prefs_;  // in memory
  AppOptions options_;
  World world_;
  std::string error_;
};

}  // namespace tw::test
