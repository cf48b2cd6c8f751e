// The headless summary's view of the ads: the manager's chosen routines, whether a reward was
// earned, the banner the manager asked for and what the sandbox shows.
#include <string>

#include "ads/AdsManager.h"
#include "platform/ads/AdNetworkService.h"
#include "platform/app/GameHooks.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace {

// Adds the ads manager's state to the headless summary as JSON, changing neither the manager nor
// the sandbox. The registered hook reads the live manager's delegates, flag and banner settings,
// and then the sandbox's status, so a reader can compare what was asked for with what is
// displayed. RoutineJson turns a delegate into a quoted name, or a bare null when none is chosen.
std::string RoutineJson(AdsManager::ManagerRoutine r) {
  return r ? tw::JsonString(AdsManager::RoutineName(r)) : "null";
}

}  // namespace

TW_REGISTRATION(AdsManagerSimHooks) {
  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    AdsManager* m = AdsManager::LiveInstance();
    // Without a manager none of these fields appears, rather than fields with empty values.
    if (!m) return;
    f.emplace_back("adsRoutines",
                   "{\"delegateShowBanner\":" + RoutineJson(m->delegateShowBanner) +
                       ",\"delegateShowInterstitial\":" + RoutineJson(m->delegateShowInterstitial) +
                       ",\"delegateShowInterstitialSplash\":" +
                       RoutineJson(m->delegateShowInterstitialSplash) +
                       ",\"delegateShowRewarded\":" + RoutineJson(m->delegateShowRewarded) + "}");
    f.emplace_back("isRewardedAdFinished", m->isRewardedAdFinished ? "true" : "false");
    // The object is left open here, because the size and onScreen are appended once the sandbox
    // has been read.
    std::string banner = "{\"bannerType\":" + tw::JsonString(BannerTypesName(m->bannerType)) +
                         ",\"bannerPosition\":" +
                         tw::JsonString(BannerPositionsName(m->bannerPosition)) +
                         ",\"adnetBannerPosition\":" + tw::FormatInt(m->adnetBannerPosition) +
                         ",\"view\":" + (m->adnetBannerView ? "true" : "false");
    // What the player sees: the sandbox's banner on the screen, if one is.
    bool onScreen = false;
    // Without the service or a sandbox status, the size and adsFullScreen are left out and
    // onScreen is false, even if the manager holds a view.
    if (auto* s = w.service<tw::AdNetworkService>())
      if (auto status = s->SandboxStatus()) {
        for (const auto& b : status->banners)
          if (b.visible) {
            onScreen = true;
            banner += ",\"widthPixels\":" + tw::JsonNumber(b.sizePixels.x) +
                      ",\"heightPixels\":" + tw::JsonNumber(b.sizePixels.y);
            // Stopping at the first visible banner keeps the size keys from being written twice.
            break;
          }
        f.emplace_back("adsFullScreen", tw::JsonString(status->fullScreen));
      }
    // The std::string is needed because two character pointers cannot be joined with +.
    banner += std::string(",\"onScreen\":") + (onScreen ? "true" : "false") + "}";
    f.emplace_back("adsBanner", banner);
  });
}
