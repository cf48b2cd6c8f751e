// Shared fixture of the dispatcher and panel-helper tests: a headless World with tweens, null
// audio, in-memory prefs and settings, and a probe that logs every show and hide of its object in
// order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/SoundController.h"

namespace garage_test {

inline constexpr float kDt = 0.02f;

// What happened, in order, across every probe and fake controller of a test.
inline std::vector<std::string> trace;

// Writes "on:<object>" / "off:<object>" when its object is shown or hidden.
class Probe : public tw::Component {
 public:
  void OnEnabled() override { trace.push_back("on:" + name()); }
  void OnDisabled() override { trace.push_back("off:" + name()); }
};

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

class GarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    world.MakeCurrent();
    tw::InstallTweens(world);
    tw::InstallAudio(world, tw::AudioBackend::Null);
    SO_MainManager::SetInstance(&settings);
    shared::ResetClassWideState();
    trace.clear();
    SoundController::Static = nullptr;
  }
  void TearDown() override {
    world.Shutdown();
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    shared::ResetClassWideState();
    tw::PrefStore::SetCurrent(nullptr);
    SoundController::Static = nullptr;
    trace.clear();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }
  // An object with a probe, shown or hidden without writing to the trace.
  tw::GameObject* Probed(const std::string& name, bool active, tw::Transform* parent = nullptr) {
    tw::GameObject* o = world.CreateObject(name, parent);
    o->SetActive(active);
    o->AddComponent<Probe>();
    return o;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  SO_MainManager settings;
};

}  // namespace garage_test
