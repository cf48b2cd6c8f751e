// A World with a scripted input service, and helpers to inject events and step frames.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tw::test {

class InputFixture : public ::testing::Test {
 protected:
  explicit InputFixture(InputOptions o = {}) : input(*InstallInput(world, std::move(o))) {}
  void Key(tw::Key k, bool down) { input.Inject(InputEvent::KeyEvent(k, down)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  World world;
  Input& input;
};

}  // namespace tw::test
