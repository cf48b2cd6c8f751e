// The machinery the two sandbox networks share: their own clock and seeded generator, the
// events they have yet to deliver, and the overlays they draw over the game. Everything is
// delivered when the World pumps the sandbox at the end of a frame (docs/frame-order.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdClientSettings.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace tw {

class World;
class AdOverlay;

class AdSandbox {
 public:
  // A delivery is dropped once its token has expired (the ad that posted it is gone).
  using Token = std::weak_ptr<void>;

  AdSandbox(World& world, AdSandboxSettings settings);
  ~AdSandbox();
  AdSandbox(const AdSandbox&) = delete;
  AdSandbox& operator=(const AdSandbox&) = delete;

  World& world() const { return world_; }
  const AdSandboxSettings& settings() const { return settings_; }
  // Real seconds of the World: the sandbox runs while the game is paused.
  double Now() const;

  // Draws from the sandbox's own generator: true with probability `rate`.
  bool Chance(float rate);
  // The text of a failed load, picked among the settings' messages.
  std::string FailureMessage();

  // Runs `fn` at the first pump `seconds` or more from now, unless `alive` has expired by then.
  // Deliveries due at the same pump run in due order, then in the order they were posted; ones
  // posted while pumping that are due already run in the same pump.
  void After(double seconds, Token alive, std::function<void()> fn);
  void Post(Token alive, std::function<void()> fn) { After(0, std::move(alive), std::move(fn)); }
  // The same at a time of the sandbox's clock (a chain of delays keeps its exact times).
  void At(double due, Token alive, std::function<void()> fn);
  // The overlays' moment (buttons pressed, countdowns), then every due delivery.
  void Pump();

  // The World is going away (its services are being torn down): the overlays no longer touch it.
  void Detach() { detached_ = true; }
  bool detached() const { return detached_; }

  AdOverlay& overlay() { return *overlay_; }
  const AdOverlay& overlay() const { return *overlay_; }
  // The window in pixels, and the pixels per density-independent pixel a phone of its shorter
  // side would have (at least 1).
  Vec2 ScreenSize() const;
  float Density() const;

 private:
  struct Entry {
    double due;
    long seq;
    Token alive;
    std::function<void()> fn;
  };

  World& world_;
  AdSandboxSettings settings_;
  Random random_;
  std::vector<Entry> queue_;
  long nextSeq_ = 0;
  bool detached_ = false;
  std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace tw
