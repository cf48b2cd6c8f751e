// Which ad network clients the game talks to, and how the sandbox networks behave: authored on
// the object that uses the networks (the game's ads manager template), with one run's overrides
// from the command line (`--ads-sandbox KEY=VALUE`).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace tw {

// The client behind both networks. Only the sandbox exists on this platform; a real client
// is another value here.
enum class AdClientKind { Sandbox = 0 };

// Who watches the sandbox's full-screen ads.
enum class AdSandboxViewer {
  Player = 0,      // the player: the ad stays until its buttons are pressed
  WatchToEnd = 1,  // closes it ViewerSeconds after the close button is offered
  Skip = 2,        // ViewerSeconds after it opened: skips it if it can be skipped, else closes it
                   // as soon as it can be closed
};

// The sandbox networks' behaviour. Seconds are real seconds (the sandbox runs while the game is
// paused); rates are the share of loads that fill, 0..1.
struct AdSandboxSettings {
  int Seed = 1;  // of the sandbox's own generator (the game's generator is never drawn from)
  float InitSeconds = 0.5f;  // until a network is ready after its initialisation
  float LoadSeconds = 1.0f;  // from a load (or the network becoming ready) to its outcome
  float BannerFillRate = 1;
  float InterstitialFillRate = 1;
  float RewardedFillRate = 1;
  float VidnetFillRate = 1;
  // Texts of failed loads, one picked by the generator for each failure.
  std::vector<std::string> FailureMessages{"No fill."};
  float VidnetRetrySeconds = 30;  // a second-network placement that did not fill loads again
  float InterstitialSeconds = 5;  // countdown before an interstitial can be closed (or a
                                  // second-network default video skipped)
  float VideoSeconds = 15;        // length of a video
  float RewardSeconds = 15;       // watch time that earns the first network's reward (at most
                                  // VideoSeconds)
  float RewardAmount = 10;
  std::string RewardType = "coins";
  float ShowFailRate = 0;  // share of video showings that fail
  std::string ShowFailureMessage = "The ad could not be shown.";
  AdSandboxViewer Viewer = AdSandboxViewer::Player;
  float ViewerSeconds = 1;
  // The second network's placements; the first is its default placement.
  std::vector<std::string> VidnetPlacements{"video", "rewardedVideo"};
};

// Sets one setting by its field name from a text ("0.5", "Skip", "a|b" for a list). Returns ""
// or the one-line problem (unknown key, malformed or out-of-range value).
std::string ApplyAdSandboxOverride(AdSandboxSettings& s, const std::string& key,
                                   const std::string& value);
// Splits "KEY=VALUE" and checks it against the settings; returns "" or the problem.
std::string ParseAdSandboxOverride(const std::string& arg, std::pair<std::string, std::string>& out);
// The names ApplyAdSandboxOverride knows, in field order.
std::vector<std::string> AdSandboxSettingNames();

// On the object that talks to the networks; without one the sandbox runs with its defaults.
class AdClientSettings : public Component {
 public:
  AdClientKind Client = AdClientKind::Sandbox;
  AdSandboxSettings Sandbox;
};

}  // namespace tw
