// The first network's sandbox: an initialisation that completes after a delay, loads that fill
// or fail by the configured rates after a delay, banners drawn at the network's positions, and
// interstitials and rewarded videos shown as full-screen overlays.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSandbox.h"
#include "platform/ads/SandboxClients.h"
#include "platform/core/Log.h"
#include "platform/core/OneLine.h"

namespace tw {

// Simulates the first network's client on top of the shared sandbox, from banner sizes to loads
// and shown ads. A load goes through StartLoad to AdnetNetwork::WhenReady, waits there until
// start-up completes, then sits in the sandbox queue for its delay, and its outcome is decided on
// delivery. Showing an ad hands a look and callbacks to the overlay, and those callbacks queue the
// game's events instead of raising them directly. The ads of a client share one AdnetNetwork,
// while a token per ad cancels what is still pending once that ad goes.
Vec2 AdnetBannerPixels(const AdnetAdSize& size, Vec2 screen, float density) {
  const float d = std::max(1.0f, density);
  const Vec2 dp = screen / d;
  float w = 320, h = 50;
  switch (size.kind) {
    case AdnetSizeKind::Standard:
      break;
    case AdnetSizeKind::Smart:
      w = dp.x;
      // Both limits are inclusive: a height of 400 still gives 32, and 720 still gives 50.
      h = dp.y <= 400 ? 32.0f : dp.y <= 720 ? 50.0f : 90.0f;
      break;
    case AdnetSizeKind::AnchoredAdaptive: {
      w = size.width == AdnetAdSize::kAdnetFullWidth ? dp.x
                                                      : std::clamp(static_cast<float>(size.width), 0.0f, dp.x);
      // The height follows the width, between 50 and the smaller of 90 and 15 % of the screen.
      const float cap = std::max(50.0f, std::min(90.0f, std::round(dp.y * 0.15f)));
      // The cap is never under 50, which std::clamp needs for its bounds to be in order. At 1280 x
      // 720 and density 2 the screen is 640 x 360: the cap is round(54) = 54, the width asks for
      // 100, so the banner is 54 high, or 1280 x 108 pixels.
      h = std::clamp(std::round(w * 50.0f / 320.0f), 50.0f, cap);
      break;
    }
  }
  return {std::round(w * d), std::round(h * d)};
}

namespace {

bool IsTestUnit(const std::string& unit) {
  return unit == kAdnetTestBannerId || unit == kAdnetTestInterstitialId ||
         unit == kAdnetTestRewardedVideoId;
}

// The network itself: whether it has been started and is ready, and the loads waiting for it.
// Shared by the client and every ad it made, so an ad may outlive the client.
struct AdnetNetwork {
  // Weak, because the sandbox's queue can hold the network (see Initialize); a strong pointer back
  // would form a cycle.
  std::weak_ptr<AdSandbox> sandbox;
  bool started = false, ready = false;
  double readyAt = 0;  // the sandbox time it became ready
  std::string appId;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  struct Waiting {
    AdSandbox::Token alive;
    std::function<void(double from)> start;
  };
  std::vector<Waiting> waiting;

  // Runs `start(from)` now if the network is ready (from: now), else once it is (from: the
  // moment it became ready).
  void WhenReady(AdSandbox::Token token, double now, std::function<void(double)> start) {
    // The token is kept just for the waiting case; a start that runs now has its caller still
    // alive.
    if (ready)
      start(now);
    else
      waiting.push_back({std::move(token), std::move(start)});
  }
  void BecomeReady(double at) {
    ready = true;
    readyAt = at;
    // `ready` is already set and the list moved out, so a load begun from inside one of these
    // starts runs directly instead of changing the list being walked. Passing `at` rather than the
    // current time keeps delays exact: ready at 1.0 with a 0.5 second load is due at 1.5, even if
    // this pump came at 1.02.
    auto w = std::move(waiting);
    waiting.clear();
    for (auto& e : w)
      if (!e.alive.expired()) e.start(at);
  }
};

// What every kind of ad does alike: a load that fills or fails after the delay.
class SandboxAd {
 public:
  SandboxAd(std::shared_ptr<AdnetNetwork> net, std::string unit)
      : net_(std::move(net)), unit_(std::move(unit)) {}

 protected:
  // The returned pointer does not keep the sandbox alive, so callers look it up again in each
  // deferred step and do not store it.
  AdSandbox* sandbox() const { return net_->sandbox.lock().get(); }
  AdSandbox::Token token() const { return alive_; }
  // Starts a load; `done(filled, message)` runs at the end of its delay unless a later load
  // replaced it or the ad went.
  void StartLoad(float fillRate, std::function<void(bool, const std::string&)> done) {
    // Raising the generation makes an earlier load stale wherever it is, waiting for the network
    // or already queued. It still reaches its delivery, but returns there without calling `done`.
    const long gen = ++loadGen_;
    AdSandbox* s = sandbox();
    if (!s) return;
    // A load that waited for the network counts its delay from the moment it became ready.
    auto begin = [this, gen, fillRate, done = std::move(done)](double from) {
      AdSandbox* sb = sandbox();
      if (!sb) return;
      // The lambda holds a bare `this`; the token passed beside it is what stops it from running
      // after the ad is gone.
      sb->At(from + sb->settings().LoadSeconds, token(), [this, gen, fillRate, done] {
        AdSandbox* sb2 = sandbox();
        if (gen != loadGen_ || !sb2) return;
        // An empty unit id fails whatever the fill rate, and without a draw. Otherwise the draw
        // happens at delivery, so loads consume random numbers in the order they finish, not the
        // order they were requested.
        if (unit_.empty()) {
          done(false, "Invalid request: the ad unit id is empty.");
        } else if (sb2->Chance(fillRate)) {
          done(true, "");
        } else {
          done(false, sb2->FailureMessage());
        }
      });
    };
    if (!net_->started) Log::Info("ads sandbox: a load waits for the first network to start");
    net_->WhenReady(token(), s->Now(), std::move(begin));
  }
  // Delivers `fn` at the end of this frame, unless the ad has gone by then.
  void Deliver(std::function<void()> fn) {
    if (AdSandbox* s = sandbox()) s->Post(token(), std::move(fn));
  }
  // Dropping the sole owner expires the tokens already handed out, and later calls to token()
  // return an empty one, so deliveries queued before or after this are both discarded.
  void Silence() { alive_.reset(); }
  bool silenced() const { return !alive_; }

  std::shared_ptr<AdnetNetwork> net_;
  std::string unit_;
  long loadGen_ = 0;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Calls the handler as it stands when the event is delivered (the ad may be gone afterwards:
// nothing is touched after the call).
template <typename F, typename... A>
void Call(const F& handler, A&&... args) {
  // The copy keeps the callable alive while it runs: a handler that destroys its ad also destroys
  // the std::function member it was called through.
  F h = handler;
  if (h) h(std::forward<A>(args)...);
}

// A banner whose overlay is created at its first successful load and reused by later ones.
// `overlayId_` is 0 until then, and visibility or position changes made earlier are remembered and
// applied at creation. A tap opens a full-screen page, tracked by `pageOpen_`.
class SandboxBannerView final : public AdnetBannerView, SandboxAd {
 public:
  SandboxBannerView(std::shared_ptr<AdnetNetwork> net, std::string unit, const AdnetAdSize& size,
                    int positionCode)
      : SandboxAd(std::move(net), std::move(unit)), size_(size) {
    AdSandbox* s = sandbox();
    placement_.positionCode = ValidCode(positionCode) ? positionCode : kAdnetTop;
    // The size is fixed here from the current window; nothing in this class recomputes it when the
    // window changes.
    if (s) placement_.sizePixels = AdnetBannerPixels(size, s->ScreenSize(), s->Density());
  }
  ~SandboxBannerView() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    if (destroyed_) return;
    AdSandbox* s = sandbox();
    if (!s) return;
    StartLoad(s->settings().BannerFillRate, [this](bool filled, const std::string& message) {
      if (!filled) {
        // A failed reload leaves a banner that is already on the screen as it was.
        Call(events.OnAdFailedToLoad, message);
        return;
      }
      loaded_ = true;
      if (AdSandbox* sb = sandbox()) {
        if (!overlayId_)
          overlayId_ = sb->overlay().CreateBanner(Caption(), placement_, [this, t = token()] {
            if (!t.expired()) Clicked();
          });
        sb->overlay().SetBannerVisible(overlayId_, visible_);
      }
      // Comes last, since the handler may destroy this view.
      Call(events.OnAdLoaded);
    });
  }
  void Show() override {
    visible_ = true;
    if (AdSandbox* s = sandbox(); s && overlayId_) s->overlay().SetBannerVisible(overlayId_, true);
  }
  void Hide() override {
    visible_ = false;
    if (AdSandbox* s = sandbox(); s && overlayId_) s->overlay().SetBannerVisible(overlayId_, false);
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    // Silencing comes before the overlay calls, so nothing raised or queued from here on can reach
    // the handlers.
    Silence();
    if (AdSandbox* s = sandbox()) {
      if (overlayId_) s->overlay().DestroyBanner(overlayId_);
      // The overlay has a single full-screen slot shared by all ads; without the `pageOpen_` test
      // this would take down another ad's screen.
      if (pageOpen_) s->overlay().AbandonFullScreen();
    }
    overlayId_ = 0;
  }
  void SetPosition(int positionCode) override {
    if (!ValidCode(positionCode)) {
      Log::Error("ads sandbox: no banner position {} (the positions are 0 to 6)", positionCode);
      return;
    }
    placement_.positionCode = positionCode;
    if (AdSandbox* s = sandbox(); s && overlayId_) s->overlay().MoveBanner(overlayId_, positionCode);
  }
  float GetHeightInPixels() const override { return placement_.sizePixels.y; }
  float GetWidthInPixels() const override { return placement_.sizePixels.x; }

 private:
  static bool ValidCode(int c) { return c >= kAdnetTop && c <= kAdnetCenter; }
  std::string Caption() const {
    AdSandbox* s = sandbox();
    const float d = s ? s->Density() : 1;
    return fmt::format("{}Sandbox banner {} x {}", IsTestUnit(unit_) ? "Test Ad  " : "",
                       static_cast<int>(std::lround(placement_.sizePixels.x / d)),
                       static_cast<int>(std::lround(placement_.sizePixels.y / d)));
  }
  // A tap on the banner opens the advertiser's page over the game; closing it comes back.
  void Clicked() {
    AdSandbox* s = sandbox();
    if (!s || destroyed_) return;
    FullScreenLook look;
    look.kind = "page";
    look.title = "The advertiser's page";
    look.subtitle = "Opened from the sandbox banner";
    look.color = {0.18f, 0.3f, 0.55f, 1};
    look.visitButton = true;
    FullScreenCallbacks cb;
    cb.onEnd = [this, t = token()](FullScreenEnd) {
      // The token is tested before `this` is touched, because the overlay may call back after the
      // view has gone. The event itself is queued, which keeps handlers out of the overlay's own
      // update.
      if (t.expired()) return;
      pageOpen_ = false;
      Deliver([this] { Call(events.OnAdClosed); });
    };
    cb.onVisit = [this, t = token()] {
      if (!t.expired()) Deliver([this] { Call(OnAdLeavingApplication); });
    };
    // While another full-screen ad shows, the tap is ignored and no event is raised.
    if (!s->overlay().OpenFullScreen(look, std::move(cb))) return;
    pageOpen_ = true;
    Deliver([this] { Call(events.OnAdOpening); });
  }

  AdnetAdSize size_;
  BannerPlacement placement_;
  int overlayId_ = 0;
  bool loaded_ = false, visible_ = true, destroyed_ = false, pageOpen_ = false;
};

// An interstitial moves from loaded to showing to used up, and needs a new load for the next show.
// Destroy can be called repeatedly and also runs from the destructor.
class SandboxInterstitial final : public AdnetInterstitial, SandboxAd {
 public:
  using SandboxAd::SandboxAd;
  ~SandboxInterstitial() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    if (destroyed_) return;
    AdSandbox* s = sandbox();
    if (!s) return;
    // Asking for a new load gives up an ad that was ready, even if the new load then fails.
    loaded_ = false;
    StartLoad(s->settings().InterstitialFillRate, [this](bool filled, const std::string& message) {
      if (!filled) {
        Call(events.OnAdFailedToLoad, message);
        return;
      }
      loaded_ = true;
      Call(events.OnAdLoaded);
    });
  }
  bool IsLoaded() const override { return loaded_ && !destroyed_; }
  void Show() override {
    AdSandbox* s = sandbox();
    if (!s || !IsLoaded()) {
      Log::Info("ads sandbox: the interstitial is not loaded; nothing to show");
      return;
    }
    FullScreenLook look;
    look.kind = "interstitial";
    look.title = IsTestUnit(unit_) ? "Test interstitial" : "Sandbox interstitial";
    look.subtitle = "An ad between runs, from the first network's sandbox";
    look.color = {0.1f, 0.45f, 0.5f, 1};
    look.closeAfter = s->settings().InterstitialSeconds;
    look.visitButton = true;
    FullScreenCallbacks cb;
    cb.onEnd = [this, t = token()](FullScreenEnd) {
      if (t.expired()) return;
      showing_ = false;
      Deliver([this] { Call(events.OnAdClosed); });
    };
    cb.onVisit = [this, t = token()] {
      if (!t.expired()) Deliver([this] { Call(OnAdLeavingApplication); });
    };
    // A refused open leaves `loaded_` set, so the same ad can be shown by a later call; no event
    // reports the refusal.
    if (!s->overlay().OpenFullScreen(look, std::move(cb))) {
      Log::Info("ads sandbox: another ad is on the screen; the interstitial waits");
      return;
    }
    loaded_ = false;  // an ad shows once
    showing_ = true;
    Deliver([this] { Call(events.OnAdOpening); });
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    Silence();
    if (AdSandbox* s = sandbox(); s && showing_) s->overlay().AbandonFullScreen();
    showing_ = false;
  }

 private:
  bool loaded_ = false, showing_ = false, destroyed_ = false;
};

// Unlike the interstitial, this one reports a refused show through OnAdFailedToShow. The reward
// and the closing are separate events: leaving early still raises OnAdClosed, just without a
// reward if the watch time was not reached.
class SandboxRewardedAd final : public AdnetRewardedAd, SandboxAd {
 public:
  using SandboxAd::SandboxAd;
  ~SandboxRewardedAd() override {
    // The interface has no Destroy, so the destructor does that work: silence first, then remove
    // the overlay if it is this ad's own.
    Silence();
    if (AdSandbox* s = sandbox(); s && showing_) s->overlay().AbandonFullScreen();
  }

  void LoadAd(const AdRequest&) override {
    AdSandbox* s = sandbox();
    if (!s) return;
    loaded_ = false;
    StartLoad(s->settings().RewardedFillRate, [this](bool filled, const std::string& message) {
      if (!filled) {
        Call(events.OnAdFailedToLoad, message);
        return;
      }
      loaded_ = true;
      Call(events.OnAdLoaded);
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    AdSandbox* s = sandbox();
    if (!s) return;
    if (!loaded_) {
      Deliver([this] { Call(OnAdFailedToShow, std::string("The ad is not ready to be shown.")); });
      return;
    }
    const AdSandboxSettings& cfg = s->settings();
    // A simulated show failure uses up the ad, so it must be loaded again. The refusal further
    // down, when another ad is on the screen, keeps it loaded.
    if (s->Chance(cfg.ShowFailRate)) {
      loaded_ = false;
      Deliver([this, m = cfg.ShowFailureMessage] { Call(OnAdFailedToShow, m); });
      return;
    }
    FullScreenLook look;
    look.kind = "rewarded";
    look.title = IsTestUnit(unit_) ? "Test rewarded video" : "Sandbox rewarded video";
    look.subtitle = "Watch to the end for the reward";
    look.color = {0.42f, 0.22f, 0.6f, 1};
    look.videoSeconds = std::max(cfg.VideoSeconds, 0.0f);
    look.skipAfter = 0;
    look.closeAfter = 0;
    // Capped at the video's length so that watching to the end can earn the reward: with
    // RewardSeconds 30 and VideoSeconds 20, it is due at 20.
    look.rewardAfter = std::min(cfg.RewardSeconds, look.videoSeconds);
    FullScreenCallbacks cb;
    // The reward is copied when the video opens, so the queued event does not depend on the
    // settings later.
    cb.onRewardTime = [this, t = token(), r = AdnetReward{cfg.RewardAmount, cfg.RewardType}] {
      if (!t.expired()) Deliver([this, r] { Call(OnUserEarnedReward, r); });
    };
    cb.onEnd = [this, t = token()](FullScreenEnd) {
      if (t.expired()) return;
      showing_ = false;
      Deliver([this] { Call(events.OnAdClosed); });
    };
    if (!s->overlay().OpenFullScreen(look, std::move(cb))) {
      Deliver([this] { Call(OnAdFailedToShow, std::string("Another ad is being shown.")); });
      return;
    }
    loaded_ = false;
    showing_ = true;
    Deliver([this] { Call(events.OnAdOpening); });
  }

 private:
  bool loaded_ = false, showing_ = false;
};

// Owns the sandbox strongly and hands its ads just the shared network. Ads can be created and
// loaded before Initialize; their loads wait until the network is ready.
class SandboxAdnetClient final : public AdnetClient {
 public:
  explicit SandboxAdnetClient(std::shared_ptr<AdSandbox> sandbox)
      : sandbox_(std::move(sandbox)), net_(std::make_shared<AdnetNetwork>()) {
    net_->sandbox = sandbox_;
  }
  void Initialize(const std::string& appId) override {
    // A repeated call changes nothing, including the app id. An empty id is logged as an error,
    // but start-up goes on.
    if (net_->started) return;
    net_->started = true;
    net_->appId = appId;
    if (appId.empty()) Log::Error("ads sandbox: the first network was started without an app id");
    const double readyAt = sandbox_->Now() + sandbox_->settings().InitSeconds;
    // Capturing the network keeps it and its `alive` token in existence until this runs, so ads
    // that outlive the client still have their waiting loads started.
    sandbox_->At(readyAt, net_->alive, [net = net_, readyAt] {
      Log::Info("ads sandbox: the first network is ready (app {})", OneLine(net->appId));
      net->BecomeReady(readyAt);
    });
  }
  std::unique_ptr<AdnetBannerView> CreateBannerView(const std::string& adUnitId,
                                                    const AdnetAdSize& size,
                                                    int positionCode) override {
    return std::make_unique<SandboxBannerView>(net_, adUnitId, size, positionCode);
  }
  std::unique_ptr<AdnetInterstitial> CreateInterstitial(const std::string& adUnitId) override {
    return std::make_unique<SandboxInterstitial>(net_, adUnitId);
  }
  std::unique_ptr<AdnetRewardedAd> CreateRewardedAd(const std::string& adUnitId) override {
    return std::make_unique<SandboxRewardedAd>(net_, adUnitId);
  }

 private:
  std::shared_ptr<AdSandbox> sandbox_;
  std::shared_ptr<AdnetNetwork> net_;
};

}  // namespace

// Every call creates a separate network with its own start-up state. Clients given the same
// sandbox still share its queue, generator and full-screen slot.
std::unique_ptr<AdnetClient> MakeSandboxAdnet(std::shared_ptr<AdSandbox> sandbox) {
  return std::make_unique<SandboxAdnetClient>(std::move(sandbox));
}

}  // namespace tw
