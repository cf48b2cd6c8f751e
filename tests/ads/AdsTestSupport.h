// A headless game for the ads tests: input, canvas UI, the ad networks on the sandbox (with a
// run's overrides), the shipped content and an in-memory save; the ads manager made from its
// shipped template. Several may exist in one test (each resets the class-wide state); the
// fixture captures every log line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "content/ShippedContentSupport.h"
#include "platform/ads/AdNetworkService.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "shared/ClassWideState.h"

namespace ads_test {

using Overrides = std::vector<std::pair<std::string, std::string>>;

// Quick networks: ready at once, loads in a tenth of a second, short videos.
inline Overrides Quick(Overrides more = {}) {
  Overrides o = {{"InitSeconds", "0"},   {"LoadSeconds", "0.1"}, {"InterstitialSeconds", "1"},
                 {"VideoSeconds", "2"},  {"RewardSeconds", "2"}};
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

class AdsGame {
 public:
  AdsGame() = default;
  AdsGame(const AdsGame&) = delete;
  ~AdsGame() {
    content_test::StopShippedScene(world);
    shared::ResetClassWideState();
  }
  // A fresh process's game with these sandbox overrides; `scene` loaded when given.
  void Start(Overrides overrides, const std::string& scene = "", tw::Vec2 screen = {1280, 720}) {
    shared::ResetClassWideState();
    world.MakeCurrent();
    ui = tw::InstallUi(world);
    ui->SetScreenSize(screen);
    service = tw::InstallAdNetworkService(world, std::move(overrides));
    tw::RenderOptions ro;
    ro.backend = tw::RenderBackend::Null;
    ro.recordOverlay = false;
    // The renderer's surface is the screen the UI and the sandbox see.
    ro.width = static_cast<int>(screen.x);
    ro.height = static_cast<int>(screen.y);
    tw::InstallRenderer(world, ro);
    tw::InstallAudio(world, tw::AudioBackend::Null);
    if (scene.empty()) {
      tw::PrefStore::SetCurrent(&prefs);
      tw::Resources::SetRoots(content_test::ShippedRoots());
      world.MakeCurrent();
      tw::InstallInput(world, {});
      std::string error;
      ASSERT_TRUE(tw::Content::Install(world, &error)) << error;
    } else {
      const std::string problem = content_test::StartShippedScene(world, prefs, scene);
      ASSERT_EQ(problem, "");
    }
    input = world.service<tw::Input>();
  }
  AdsManager* Manager() { return AdsManager::Instance(); }
  void Seconds(double s) {
    for (long i = std::lround(s / world.time().fixedDeltaTime); i > 0; --i) world.StepFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  bool Press(const std::string& name) {
    tw::GameObject* g = world.Find(name);
    return g && g->SendMessage("Click");
  }
  bool Shown(const std::string& name) const {
    tw::GameObject* g = world.Find(name);
    return g && g->activeInHierarchy();
  }
  bool ClickWhereDrawn(const std::string& name) {
    ui->Layout();
    tw::GameObject* g = world.Find(name);
    const tw::UiRect* r = g ? g->GetComponent<tw::UiRect>() : nullptr;
    if (!r || !r->laidOut()) return false;
    const tw::Vec2 p{r->rect().x + r->rect().w / 2, r->rect().y + r->rect().h / 2};
    input->Inject(tw::InputEvent::PointerMoveEvent(p));
    input->Inject(tw::InputEvent::PointerButtonEvent(0, true, p));
    input->Inject(tw::InputEvent::PointerButtonEvent(0, false, p));
    return true;
  }
  std::string FullScreen() const {
    auto s = service->SandboxStatus();
    return s ? s->fullScreen : "";
  }
  // The sandbox's banners that are on the screen.
  std::vector<tw::AdSandboxStatus::Banner> VisibleBanners() const {
    std::vector<tw::AdSandboxStatus::Banner> out;
    if (auto s = service->SandboxStatus())
      for (const auto& b : s->banners)
        if (b.visible) out.push_back(b);
    return out;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::UiSystem* ui = nullptr;
  tw::Input* input = nullptr;
  tw::AdNetworkService* service = nullptr;
};

class AdsFixture : public ::testing::Test, public AdsGame {
 protected:
  AdsFixture() {
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      (level == tw::LogLevel::Error ? errors : lines).emplace_back(line);
    });
  }
  ~AdsFixture() override { tw::Log::SetSink({}); }
  size_t Count(std::string_view line) const {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // The lines logged since `mark` (an earlier lines.size()).
  std::vector<std::string> Since(size_t mark) const {
    return {lines.begin() + static_cast<long>(std::min(mark, lines.size())), lines.end()};
  }
  // The log lines, without the sandbox's own.
  std::vector<std::string> Ours(const std::vector<std::string>& all) const {
    std::vector<std::string> out;
    for (const auto& l : all)
      if (l.rfind("ads sandbox:", 0) != 0) out.push_back(l);
    return out;
  }
  std::vector<std::string> lines, errors;
};

}  // namespace ads_test
