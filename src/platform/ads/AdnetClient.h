// The client of the first ad network ("Adnet": banners, interstitials, rewarded videos): exactly
// the operations the game uses. Events are delivered on the main loop at the end of a frame
// (docs/frame-order.md), never from inside a call into the client.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tw {

// An ad request. It carries nothing; a fresh one is built for every load.
struct AdRequest {};

// The network's banner position codes (its own order of positions).
inline constexpr int kAdnetTop = 0;
inline constexpr int kAdnetBottom = 1;
inline constexpr int kAdnetTopLeft = 2;
inline constexpr int kAdnetTopRight = 3;
inline constexpr int kAdnetBottomLeft = 4;
inline constexpr int kAdnetBottomRight = 5;
inline constexpr int kAdnetCenter = 6;

enum class AdnetSizeKind {
  AnchoredAdaptive,  // the network picks the height for the width and the screen's orientation
  Smart,             // the full screen width, a height by the screen's height
  Standard,          // 320 x 50 density-independent pixels
};

// A banner size. Widths are density-independent pixels; kAdnetFullWidth is the screen's width.
struct AdnetAdSize {
  static constexpr int kAdnetFullWidth = -1;
  AdnetSizeKind kind = AdnetSizeKind::Standard;
  int width = 320;

  // The anchored adaptive size for the current screen orientation at `width`.
  static AdnetAdSize CurrentOrientationAnchoredAdaptive(int width) {
    return {AdnetSizeKind::AnchoredAdaptive, width};
  }
  static AdnetAdSize SmartBanner() { return {AdnetSizeKind::Smart, kAdnetFullWidth}; }
  static AdnetAdSize Banner() { return {AdnetSizeKind::Standard, 320}; }
};

// What a watched rewarded video earned.
struct AdnetReward {
  double amount = 0;
  std::string type;
};

// Events of a banner view, an interstitial and a rewarded video. A handler left empty is not
// called. They run on the main loop; a handler may destroy the ad that raised the event.
struct AdnetAdEvents {
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
};

class AdnetBannerView {
 public:
  virtual ~AdnetBannerView() = default;
  // Loads a banner; once loaded the view shows itself unless it was hidden.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the view for good; it raises nothing afterwards.
  virtual void Destroy() = 0;
  virtual void SetPosition(int positionCode) = 0;
  // The banner's size on the screen, pixels.
  virtual float GetHeightInPixels() const = 0;
  virtual float GetWidthInPixels() const = 0;

  AdnetAdEvents events;
  std::function<void()> OnAdLeavingApplication;
};

class AdnetInterstitial {
 public:
  virtual ~AdnetInterstitial() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows it over the game if it is loaded (an ad shows once; load another for the next time).
  virtual void Show() = 0;
  // Removes it for good; it raises nothing afterwards.
  virtual void Destroy() = 0;

  AdnetAdEvents events;
  std::function<void()> OnAdLeavingApplication;
};

class AdnetRewardedAd {
 public:
  virtual ~AdnetRewardedAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdnetAdEvents events;
  std::function<void(const std::string& message)> OnAdFailedToShow;
  std::function<void(const AdnetReward& reward)> OnUserEarnedReward;
};

class AdnetClient {
 public:
  virtual ~AdnetClient() = default;
  // Starts the network; loads asked for before it is ready wait for it.
  virtual void Initialize(const std::string& appId) = 0;
  // The caller owns what these return; dropping an ad without Destroy() also silences it.
  virtual std::unique_ptr<AdnetBannerView> CreateBannerView(const std::string& adUnitId,
                                                            const AdnetAdSize& size,
                                                            int positionCode) = 0;
  virtual std::unique_ptr<AdnetInterstitial> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<AdnetRewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};

// The identifiers the first network publishes for test ads.
inline constexpr const char* kAdnetTestAppId = "adnet-test-app~0000000000";
inline constexpr const char* kAdnetTestBannerId = "adnet-test/banner";
inline constexpr const char* kAdnetTestInterstitialId = "adnet-test/interstitial";
inline constexpr const char* kAdnetTestRewardedVideoId = "adnet-test/rewarded";

}  // namespace tw
