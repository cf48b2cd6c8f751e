// Shared fixture of the environment tests: a headless World on a level scene whose error lines
// are collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/World.h"

namespace environment_test {

inline constexpr float kDt = 0.02f;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    world.SetSceneBuilder([](tw::World&, const std::string&) { return true; });
    world.LoadSceneNow("S2_Desert");
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      (level == tw::LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  void TearDown() override {
    tw::Log::SetSink({});
    world.Shutdown();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }

  tw::World world;
  std::vector<std::string> errors, infos;
};

}  // namespace environment_test
