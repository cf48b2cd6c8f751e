// The second network's sandbox: placements that load by themselves once the network is ready
// (and again after each showing, or after a retry delay when they did not fill), shown as
// full-screen videos whose outcome is Finished, Skipped or Failed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSandbox.h"
#include "platform/ads/SandboxClients.h"
#include "platform/core/Log.h"
#include "platform/core/OneLine.h"

namespace tw {
namespace {

// Simulates a video ad network on the sandbox's clock, its random chances and its full-screen
// overlay. Initialize schedules a ready moment, from which each placement is loaded; a load ends
// either with the placement ready or with a retry timer. Show hands a ready placement to the
// overlay, and the end of that showing starts the next load before the outcome is posted. Timers
// and callbacks are tied to one lifetime token, so that they do not reach a client that is gone.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class SandboxVidnetClient final : public VidnetClient {
 public:
  explicit SandboxVidnetClient(std::shared_ptr<AdSandbox> sandbox) : sandbox_(std::move(sandbox)) {
    for (const std::string& id : sandbox_->settings().VidnetPlacements) placements_.push_back({id});
  }
  // The token goes first: if abandoning the ad runs its end callback, that callback finds the
  // token expired and leaves the half-destroyed client alone.
  ~SandboxVidnetClient() override {
    alive_.reset();
    if (showing_) sandbox_->overlay().AbandonFullScreen();
  }

  void Initialize(const std::string& gameId, bool testMode) override {
    if (started_) return;
    // Set before the id is checked, so a rejected id is final: later calls return at once, nothing
    // loads, and Show with a callback reports Failed.
    started_ = true;
    testMode_ = testMode;
    if (!AllDigits(gameId)) {
      Log::Error("ads sandbox: the second network's game id \"{}\" is not decimal digits; it "
                 "stays off",
                 OneLine(gameId));
      return;
    }
    // The planned moment is passed on to Load, so a late frame adds no delay. With InitSeconds 1
    // and LoadSeconds 2, starting at 0, loads are due at 3 even if this callback runs at 1.02.
    const double readyAt = sandbox_->Now() + sandbox_->settings().InitSeconds;
    sandbox_->At(readyAt, alive_, [this, gameId, readyAt] {
      Log::Info("ads sandbox: the second network is ready (game {}{})", gameId,
                testMode_ ? ", test mode" : "");
      for (size_t i = 0; i < placements_.size(); ++i) Load(i, readyAt);
    });
  }
  bool IsReady() const override { return !placements_.empty() && placements_[0].ready; }
  bool IsReady(const std::string& placementId) const override {
    // Looks the id up literally: an empty string does not stand for the default placement here, as
    // it does in Show.
    const int i = Find(placementId);
    return i >= 0 && placements_[static_cast<size_t>(i)].ready;
  }
  void Show() override {
    if (IsReady()) ShowPlacement(0, nullptr);
  }
  void Show(const std::string& placementId,
            std::function<void(VidnetShowResult)> onResult) override {
    // -1 covers both an unknown id and an empty placement list, and is tested before it is used as
    // an index.
    const int i = placementId.empty() ? (placements_.empty() ? -1 : 0) : Find(placementId);
    if (i < 0 || !placements_[static_cast<size_t>(i)].ready) {
      Log::Info("ads sandbox: placement \"{}\" is not ready", OneLine(placementId));
      Report(std::move(onResult), VidnetShowResult::Failed);
      return;
    }
    ShowPlacement(static_cast<size_t>(i), std::move(onResult));
  }

 private:
  struct Placement {
    std::string id;
    bool ready = false;
    // Number of the latest load. A timer keeps the number it started with and does nothing once a
    // newer load has raised it.
    long gen = 0;
  };

  int Find(const std::string& id) const {
    for (size_t i = 0; i < placements_.size(); ++i)
      if (placements_[i].id == id) return static_cast<int>(i);
    return -1;
  }
  // Delivers an outcome at the end of this frame.
  void Report(std::function<void(VidnetShowResult)> onResult, VidnetShowResult r) {
    // Show without arguments passes no callback, and calling an empty std::function would throw.
    if (!onResult) return;
    sandbox_->Post(alive_, [onResult = std::move(onResult), r] { onResult(r); });
  }
  // Loads placement i from `from` (sandbox time; now when negative).
  void Load(size_t i, double from = -1) {
    const long gen = ++placements_[i].gen;
    placements_[i].ready = false;
    if (from < 0) from = sandbox_->Now();
    sandbox_->At(from + sandbox_->settings().LoadSeconds, alive_, [this, i, gen] {
      Placement& p = placements_[i];
      if (p.gen != gen) return;
      if (sandbox_->Chance(sandbox_->settings().VidnetFillRate)) {
        p.ready = true;
      } else {
        Log::Info("ads sandbox: placement \"{}\" did not fill: {}", OneLine(p.id),
                  sandbox_->FailureMessage());
        // With a retry delay of 5 and a load time of 2, a miss at 10 starts a new load at 15,
        // decided at 17. The number stays the same while waiting, so another load started
        // meanwhile cancels this retry.
        const double retry = sandbox_->Now() + sandbox_->settings().VidnetRetrySeconds;
        sandbox_->At(retry, alive_, [this, i, gen, retry] {
          if (placements_[i].gen == gen) Load(i, retry);
        });
      }
    });
  }
  void ShowPlacement(size_t i, std::function<void(VidnetShowResult)> onResult) {
    const AdSandboxSettings& cfg = sandbox_->settings();
    if (sandbox_->Chance(cfg.ShowFailRate)) {
      Log::Info("ads sandbox: placement \"{}\" failed to show: {}", OneLine(placements_[i].id),
                cfg.ShowFailureMessage);
      // A failed showing uses up the ad: the placement is unready at once and has to load again.
      Load(i);
      Report(std::move(onResult), VidnetShowResult::Failed);
      return;
    }
    FullScreenLook look;
    look.kind = "video";
    look.title = testMode_ ? "Test video" : "Sandbox video";
    look.subtitle = "Placement \"" + placements_[i].id + "\" of the second network";
    look.color = {0.75f, 0.38f, 0.1f, 1};
    look.videoSeconds = std::max(cfg.VideoSeconds, 0.0f);
    look.closeAfter = 0;
    // The default placement lets itself be skipped after the countdown, the others at once.
    look.skipAfter = i == 0 ? cfg.InterstitialSeconds : 0;
    FullScreenCallbacks cb;
    // The callback must hold a weak reference; a shared one would keep the token alive, and the
    // expiry test below could not succeed.
    std::weak_ptr<int> alive = alive_;
    // onResult is copied, not moved, because the branch for a refused overlay still needs it.
    cb.onEnd = [this, i, alive, onResult](FullScreenEnd how) {
      if (alive.expired()) return;
      showing_ = false;
      Load(i);
      Report(onResult, how == FullScreenEnd::Closed ? VidnetShowResult::Finished
                                                    : VidnetShowResult::Skipped);
    };
    // When the overlay refuses, the placement stays ready and no load starts, so the same ad can
    // be shown later.
    if (!sandbox_->overlay().OpenFullScreen(look, std::move(cb))) {
      Log::Info("ads sandbox: another ad is on the screen");
      Report(std::move(onResult), VidnetShowResult::Failed);
      return;
    }
    showing_ = true;
    placements_[i].ready = false;
  }

  std::shared_ptr<AdSandbox> sandbox_;
  // Only its lifetime matters; the number inside is not read.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<Placement> placements_;
  bool started_ = false, testMode_ = false, showing_ = false;
};

}  // namespace

std::unique_ptr<VidnetClient> MakeSandboxVidnet(std::shared_ptr<AdSandbox> sandbox) {
  return std::make_unique<SandboxVidnetClient>(std::move(sandbox));
}

}  // namespace tw
