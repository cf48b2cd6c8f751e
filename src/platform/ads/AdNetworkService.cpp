// The ad networks service: the client choice and the end-of-frame delivery.
#include "platform/ads/AdNetworkService.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSandbox.h"
#include "platform/ads/SandboxClients.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tw {

// Holds one World's ad clients and the sandbox they share. InstallAdNetworkService creates the
// service and hooks Pump to the end of the frame; Connect then makes the sandbox and both clients.
// Until Connect has run, Pump does nothing and the accessors return null.
AdNetworkService::AdNetworkService(World& world, std::vector<std::pair<std::string, std::string>> overrides)
    : world_(world), overrides_(std::move(overrides)) {}

AdNetworkService::~AdNetworkService() {
  // The World's services are going: the clients' last clean-up must not reach them.
  if (sandbox_) sandbox_->Detach();
  // The clients go before the service's own hold on the sandbox they were made with.
  adnet_.reset();
  vidnet_.reset();
  sandbox_.reset();
}

void AdNetworkService::Connect(const AdClientSettings* settings) {
  if (connected()) return;
  const AdClientKind kind = settings ? settings->Client : AdClientKind::Sandbox;
  switch (kind) {
    case AdClientKind::Sandbox: {
      // A copy, so the overrides leave the authored component unchanged. They apply in order, so
      // the last one for a key wins, and one that fails is logged while the rest still apply.
      AdSandboxSettings s = settings ? settings->Sandbox : AdSandboxSettings{};
      for (const auto& [key, value] : overrides_)
        if (std::string problem = ApplyAdSandboxOverride(s, key, value); !problem.empty())
          Log::Error("ads sandbox: --ads-sandbox {}", problem);  // checked on the command line
      sandbox_ = std::make_shared<AdSandbox>(world_, std::move(s));
      adnet_ = MakeSandboxAdnet(sandbox_);
      vidnet_ = MakeSandboxVidnet(sandbox_);
      break;
    }
  }
}

const AdSandboxSettings* AdNetworkService::sandboxSettings() const {
  return sandbox_ ? &sandbox_->settings() : nullptr;
}

std::unique_ptr<AdSandboxStatus> AdNetworkService::SandboxStatus() const {
  if (!sandbox_) return nullptr;
  auto s = std::make_unique<AdSandboxStatus>();
  for (const AdOverlay::BannerStatus& b : sandbox_->overlay().Banners())
    s->banners.push_back({b.visible, b.placement.positionCode, b.placement.sizePixels});
  s->fullScreen = sandbox_->overlay().fullScreenKind();
  return s;
}

void AdNetworkService::Pump() {
  if (sandbox_) sandbox_->Pump();
}

AdNetworkService* InstallAdNetworkService(World& world,
                              std::vector<std::pair<std::string, std::string>> overrides) {
  // A second call drops its overrides and adds no second handler, which would pump the sandbox
  // twice a frame.
  if (AdNetworkService* existing = world.service<AdNetworkService>()) return existing;
  AdNetworkService* n = world.SetService(std::make_shared<AdNetworkService>(world, std::move(overrides)));
  world.AddStageHandler(Stage::EndOfFrame, [n] { n->Pump(); });
  return n;
}

}  // namespace tw
