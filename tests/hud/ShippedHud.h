// Fixture of the tests over a shipped level's HUD: the level loaded headless with the canvas UI
// (so pointers and buttons behave as for a player), a seeded random generator and an in-memory
// save; helpers to click a button where it is drawn and to read texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/ShippedContentSupport.h"
#include "hud/UiGamePlay.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "run/GamePlayController.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

namespace hud_test {

class ShippedHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.random().Seed(6);
    ui = tw::InstallUi(world);
    ResetRun();
  }
  void TearDown() override {
    content_test::StopShippedScene(world);
    ResetRun();
  }
  static void ResetRun() {
    GamePlayController::trafficDisabled = false;
    GamePlayController::isGameEnded = false;
    GamePlayController::checkpointsCash = 0;
    GamePlayController::checkpointsCount = 0;
    GamePlayController::totalCash = 0;
    CarController::hasCrashed = false;
    AccelerationIndicator::isAccelerating = false;
    UiGamePlay::IsBrakesOn = false;
  }
  void Load(const std::string& scene) {
    const std::string problem = content_test::StartShippedScene(world, prefs, scene);
    ASSERT_TRUE(problem.empty()) << problem;
    input = world.service<tw::Input>();
    world.StepFrame();  // the run's start: the selected car is on the road
  }
  void Seconds(float s) {
    for (long i = std::lround(s / world.time().fixedDeltaTime); i > 0; --i) world.StepFrame();
  }
  UiGamePlay* Hud() { return world.FindObjectOfType<UiGamePlay>(); }
  // The pointer goes down and up at the centre of where the active object `name` is drawn.
  // Returns false when no such object is laid out.
  bool ClickWhereDrawn(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    const tw::UiRect* r = g ? g->GetComponent<tw::UiRect>() : nullptr;
    if (!r || !r->laidOut()) return false;
    ClickAt({r->rect().x + r->rect().w / 2, r->rect().y + r->rect().h / 2});
    return true;
  }
  void ClickAt(tw::Vec2 p) {
    input->Inject(tw::InputEvent::PointerMoveEvent(p));
    input->Inject(tw::InputEvent::PointerButtonEvent(0, true, p));
    input->Inject(tw::InputEvent::PointerButtonEvent(0, false, p));
  }
  void Key(tw::Key k) {
    input->Inject(tw::InputEvent::KeyEvent(k, true));
    input->Inject(tw::InputEvent::KeyEvent(k, false));
  }
  std::string TextOf(const std::string& name) {
    tw::GameObject* g = world.FindIncludingInactive(name);
    const tw::Text* t = g ? g->GetComponent<tw::Text>() : nullptr;
    return t ? t->text : "<no text " + name + ">";
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::UiSystem* ui = nullptr;
  tw::Input* input = nullptr;
};

}  // namespace hud_test
