// A World with the input, the canvas UI and the ad networks service on the sandbox, stepped one
// physics step a frame, with the log captured and helpers to press and click the overlays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads/AdNetworkService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace ads_test {

using Overrides = std::vector<std::pair<std::string, std::string>>;

// A World with the sandbox; several may exist in one test.
class Sandbox {
 public:
  Sandbox() = default;
  Sandbox(const Sandbox&) = delete;
  ~Sandbox() { world.Shutdown(); }
  // The services, and the sandbox with its default settings and these overrides.
  void Start(Overrides overrides = {}) {
    world.MakeCurrent();
    input = tw::InstallInput(world, {});
    ui = tw::InstallUi(world);
    service = tw::InstallAdNetworkService(world, std::move(overrides));
    service->Connect(nullptr);
    adnet = service->adnet();
    vidnet = service->vidnet();
  }
  void Seconds(double s) {
    for (long i = std::lround(s / world.time().fixedDeltaTime); i > 0; --i) world.StepFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  double Now() const { return world.time().unscaledTime; }
  // As a `sim` press event does: "Click" on the active object of that name.
  bool Press(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    return g && g->SendMessage("Click");
  }
  bool Shown(const std::string& name) const {
    tw::GameObject* g = world.Find(name);
    return g && g->activeInHierarchy();
  }
  // A pointer press and release at the centre of the active object's drawn rectangle.
  bool ClickWhereDrawn(const std::string& name) {
    ui->Layout();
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
  std::string FullScreen() const { return service->SandboxStatus()->fullScreen; }

  tw::World world;
  tw::Input* input = nullptr;
  tw::UiSystem* ui = nullptr;
  tw::AdNetworkService* service = nullptr;
  tw::AdnetClient* adnet = nullptr;
  tw::VidnetClient* vidnet = nullptr;
};

// One sandbox, and every log line of the test (from any World).
class SandboxFixture : public ::testing::Test, public Sandbox {
 protected:
  SandboxFixture() {
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      (level == tw::LogLevel::Error ? errors : lines).emplace_back(line);
    });
  }
  ~SandboxFixture() override { tw::Log::SetSink({}); }
  bool Logged(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> lines, errors;
};

}  // namespace ads_test
