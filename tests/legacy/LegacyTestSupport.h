// Shared set-up of the legacy garage tests: the shipped classic garage started headless on a fresh
// save, with taps, drags and keys as a player gives them (a tap lands where the menu camera shows
// a button's collider), and the page states.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "legacy/buyPopUP.h"
#include "legacy/carSelection.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "shared/ClassWideState.h"
#include "shared/ShowroomPlatformRotateState.h"

namespace legacy_test {

class ClassicGarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shared::ResetClassWideState();
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      (level == tw::LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  void TearDown() override {
    content_test::StopShippedScene(world);
    tw::Log::SetSink({});
    shared::ResetClassWideState();
  }
  // Starts the scene on the save as it stands (set keys first to give coins).
  void Start(const std::string& scene = "ClassicGarage") {
    ASSERT_EQ(content_test::StartShippedScene(world, prefs, scene), "");
    input = world.service<tw::Input>();
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  // The garage's menu camera, or in a legacy level the score display's.
  tw::Camera* MenuCamera() {
    tw::GameObject* g = world.Find("UICamera");
    if (!g) g = world.Find("LegacyScoreDisplay/UICamera");
    return g ? g->GetComponent<tw::Camera>() : nullptr;
  }
  // Where the menu camera shows the centre of the active collider of that name.
  tw::Vec2 ScreenOf(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    EXPECT_NE(g, nullptr) << "no active " << name;
    const tw::Camera* camera = MenuCamera();
    if (!g || !camera) return {-1, -1};
    const tw::BoxCollider* box = g->GetComponent<tw::BoxCollider>();
    EXPECT_NE(box, nullptr) << name;
    const tw::Vec3 p = camera->WorldToScreenPoint(g->transform().TransformPoint(box ? box->center : tw::Vec3(0)));
    return {p.x, p.y};
  }
  void Move(tw::Vec2 p) { input->Inject(tw::InputEvent::PointerMoveEvent(p)); }
  void Button(tw::Vec2 p, bool down) {
    Move(p);
    input->Inject(tw::InputEvent::PointerButtonEvent(0, down, p));
  }
  // Pressed at a point, released there (moved by `slip` first) a frame later, and a frame more.
  void TapAt(tw::Vec2 p, tw::Vec2 slip = {0, 0}) {
    Button(p, true);
    Frames(1);
    Button(p + slip, false);
    Frames(2);
  }
  void Tap(const std::string& name, tw::Vec2 slip = {0, 0}) { TapAt(ScreenOf(name), slip); }
  // Pressed at `from`, moved there in `moves` frames, released a frame later.
  void Drag(tw::Vec2 from, tw::Vec2 to, int moves = 10) {
    Button(from, true);
    Frames(1);
    for (int i = 1; i <= moves; ++i) {
      Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
      Frames(1);
    }
    Button(to, false);
    Frames(1);
  }
  void Key(tw::Key k) {
    input->Inject(tw::InputEvent::KeyEvent(k, true));
    Frames(1);
    input->Inject(tw::InputEvent::KeyEvent(k, false));
    Frames(1);
  }
  // Whether the object at that path from a root object is shown.
  bool Active(const std::string& path) { return world.Find(path) != nullptr; }
  // Waits until the platform has changed the car and come back to rest.
  bool WaitForPlatform() {
    for (int i = 0; i < 600; ++i) {
      if (!shared::ShowroomPlatformRotate.goDown && !shared::ShowroomPlatformRotate.ComeUp) return true;
      world.StepFrame();
    }
    return false;
  }
  carSelection* Page() { return world.FindObjectOfType<carSelection>(true); }
  int Coins() { return prefs.GetInt("TotalCoins", 0); }
  bool Logged(const std::string& line) const { return std::find(infos.begin(), infos.end(), line) != infos.end(); }

  tw::PrefStore prefs;
  tw::World world;
  tw::Input* input = nullptr;
  std::vector<std::string> errors, infos;
};

}  // namespace legacy_test
