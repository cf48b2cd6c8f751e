// The ad networks of a World: the two clients, made once by the setting that chooses them, and
// the delivery of their events at the end of every frame (docs/frame-order.md).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdClientSettings.h"
#include "platform/ads/AdnetClient.h"
#include "platform/ads/VidnetClient.h"
#include "platform/core/Math.h"

namespace tw {

class World;
class AdSandbox;

// What the sandbox shows now, for headless summaries and tests.
struct AdSandboxStatus {
  struct Banner {
    bool visible = false;
    int positionCode = 0;
    Vec2 sizePixels{0, 0};
  };
  std::vector<Banner> banners;  // every banner view with a loaded banner
  std::string fullScreen;       // "" none, else "interstitial", "rewarded", "video" or "page"
};

class AdNetworkService {
 public:
  // `overrides`: this run's sandbox settings by name (checked: see ParseAdSandboxOverride).
  AdNetworkService(World& world, std::vector<std::pair<std::string, std::string>> overrides);
  ~AdNetworkService();
  AdNetworkService(const AdNetworkService&) = delete;
  AdNetworkService& operator=(const AdNetworkService&) = delete;

  // Makes the clients `settings` choose (null: the sandbox with its defaults), with this run's
  // overrides on the sandbox's settings. The first call decides for the World's life; later
  // calls keep the clients made then.
  void Connect(const AdClientSettings* settings);
  bool connected() const { return adnet_ != nullptr; }
  // The clients (Connect first; null before).
  AdnetClient* adnet() const { return adnet_.get(); }
  VidnetClient* vidnet() const { return vidnet_.get(); }
  // The sandbox's settings as they apply (after the overrides); null without a sandbox.
  const AdSandboxSettings* sandboxSettings() const;
  // Null without a sandbox.
  std::unique_ptr<AdSandboxStatus> SandboxStatus() const;

  // The end-of-frame delivery (installed by InstallAdNetworkService).
  void Pump();

 private:
  World& world_;
  std::vector<std::pair<std::string, std::string>> overrides_;
  std::shared_ptr<AdSandbox> sandbox_;
  std::unique_ptr<AdnetClient> adnet_;
  std::unique_ptr<VidnetClient> vidnet_;
};

// Creates the World's ad networks service (owned by the World) and its delivery at
// Stage::EndOfFrame; installing twice keeps the first. Returns it.
AdNetworkService* InstallAdNetworkService(World& world,
                              std::vector<std::pair<std::string, std::string>> overrides = {});

}  // namespace tw
