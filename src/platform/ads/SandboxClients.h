// The sandbox clients of the two networks, made by the ad networks service.
#pragma once

#include <memory>

#include "platform/ads/AdnetClient.h"
#include "platform/ads/VidnetClient.h"

namespace tw {

class AdSandbox;

std::unique_ptr<AdnetClient> MakeSandboxAdnet(std::shared_ptr<AdSandbox> sandbox);
std::unique_ptr<VidnetClient> MakeSandboxVidnet(std::shared_ptr<AdSandbox> sandbox);

// The pixel size the first network gives a banner of `size` on a `screen` of pixels with
// `density` pixels per density-independent pixel.
Vec2 AdnetBannerPixels(const AdnetAdSize& size, Vec2 screen, float density);

}  // namespace tw
