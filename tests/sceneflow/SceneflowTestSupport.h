// Shared fixtures of the scene-flow tests: a World whose scenes are stand-ins made by a builder
// (for the components alone), and a headless game over the shipped content.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/ShippedContentSupport.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "shared/ClassWideState.h"

namespace sceneflow_test {

// Error lines written while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) lines.emplace_back(line);
    });
  }
  ~ErrorLog() { tw::Log::SetSink({}); }
  std::vector<std::string> lines;
};

// Scenes "A", "B" and "C" of a build list; each scene is one object named after it.
class StandInScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    shared::ResetClassWideState();
    world.MakeCurrent();
    tw::InstallInput(world, {});
    world.SetBuildScenes({"A", "B", "C"});
    world.SetSceneBuilder([](tw::World& w, const std::string& scene) {
      w.CreateObject(scene);
      return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("A"));
  }
  void TearDown() override { world.Shutdown(); }
  // Frames until the active scene changes (at most `limit`); how many it took.
  int FramesUntilSwitch(int limit) {
    const std::string from = world.activeSceneName();
    for (int i = 1; i <= limit; ++i) {
      world.StepFrame();
      if (world.activeSceneName() != from) return i;
    }
    return -1;
  }
  void Key(tw::Key k, bool down) {
    world.service<tw::Input>()->Inject(tw::InputEvent::KeyEvent(k, down));
  }
  tw::World world;
};

// A headless game over the shipped content, with every service a real run installs (the
// renderer and the audio on their null back-ends) and an empty save.
class ShippedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    shared::ResetClassWideState();
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots(content_test::ShippedRoots());
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    Install(world);
  }
  // The services and the content of a headless game, in `w` (made current).
  static void Install(tw::World& w) {
    w.MakeCurrent();
    tw::InstallPhysics(w);
    tw::InstallInput(w, {});
    tw::InstallUi(w);
    tw::RenderOptions ro;
    ro.backend = tw::RenderBackend::Null;
    ro.recordOverlay = false;
    tw::InstallRenderer(w, ro);
    tw::InstallTweens(w);
    tw::InstallAudio(w, tw::AudioBackend::Null);
    std::string error;
    ASSERT_TRUE(tw::Content::Install(w, &error)) << error;
  }
  void TearDown() override {
    content_test::StopShippedScene(world);
    shared::ResetClassWideState();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }
  tw::Input& input() { return *world.service<tw::Input>(); }

  tw::PrefStore prefs;  // in memory
  tw::World world;
};

}  // namespace sceneflow_test
