// Shared fixture of the controls, camera and sound tests: a headless World with input, tweens and
// the null audio output, an in-memory preference store and settings record, log capture, and the
// class-wide values reset as a fresh process has them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "hud/UiGamePlay.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/Buttons_Br_Acc.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

namespace controls_test {

inline constexpr float kDt = 0.02f;

// Error lines written while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) lines.emplace_back(line);
    });
  }
  ~ErrorLog() { tw::Log::SetSink({}); }
  size_t Count(std::string_view part) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    world.MakeCurrent();
    tw::InstallTweens(world);
    input = tw::InstallInput(world, {});
    tw::InstallAudio(world, tw::AudioBackend::Null);
    SO_MainManager::SetInstance(&settings);
    ResetShared();
  }

  void TearDown() override {
    world.Shutdown();
    SO_MainManager::ResetInstance();
    tw::PrefStore::SetCurrent(nullptr);
    ResetShared();
  }

  static void ResetShared() {
    shared::ResetClassWideState();
    AccelerationIndicator::Static = nullptr;
    SoundController::Static = nullptr;
  }


  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }
  void Key(tw::Key k, bool down) { input->Inject(tw::InputEvent::KeyEvent(k, down)); }
  void Finger(tw::InputEvent::Type type, int64_t id, tw::Vec2 p) {
    input->Inject(tw::InputEvent::TouchEvent(type, id, p));
  }

  // An object that is inactive while its components are authored; Activate() then runs their
  // created and enabled hooks with the authored values in place, as content loading does.
  tw::GameObject* Authoring(const std::string& name, tw::Transform* parent = nullptr) {
    tw::GameObject* o = world.CreateObject(name, parent);
    o->SetActive(false);
    return o;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::Input* input = nullptr;
  SO_MainManager settings;
};

}  // namespace controls_test
