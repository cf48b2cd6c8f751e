// What the sandbox networks draw over the game: banner views anchored at the networks' seven
// positions, and one full-screen ad at a time (interstitial, video or an advertiser's page) with
// its countdown and its buttons "Btn_AdClose", "Btn_AdSkip" and "Btn_AdVisit". The overlays are
// canvas objects of the World, kept across scene loads; a full-screen ad covers the whole screen
// with a pointer target and takes the keys, so nothing underneath gets input while it shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"

namespace tw {

class AdSandbox;
class GameObject;
class Text;
class Image;

// A banner's place on the screen: the network's position code and its size in pixels.
struct BannerPlacement {
  int positionCode = 0;
  Vec2 sizePixels{0, 0};
};

// The sizes of a full-screen ad's stages, seconds from the moment it opened; a negative time
// means never.
struct FullScreenLook {
  std::string kind;      // "interstitial", "rewarded", "video", "page" (reported by Status)
  std::string title;     // big line on the creative
  std::string subtitle;  // small line under it
  Color color{0.2f, 0.5f, 0.6f, 1};
  float closeAfter = 0;   // Btn_AdClose offered from then on
  float skipAfter = -1;   // Btn_AdSkip offered from then until the video ends
  float videoSeconds = 0; // > 0: a video with a progress bar; it ends then (close offered)
  float rewardAfter = -1; // the watch time that earns a reward (the countdown counts to it)
  bool visitButton = false;
};

enum class FullScreenEnd {
  Closed,   // closed by its close button (or the back key)
  Skipped,  // left by its skip button before the video ended
};

struct FullScreenCallbacks {
  std::function<void()> onRewardTime;         // once, when the watch time is reached
  std::function<void(FullScreenEnd)> onEnd;  // once; the overlay is already gone
  std::function<void()> onVisit;              // the "learn more" button
};

class AdOverlay {
 public:
  explicit AdOverlay(AdSandbox& sandbox);
  ~AdOverlay();

  // ---- banners: a handle per banner view.
  int CreateBanner(const std::string& caption, const BannerPlacement& placement,
                   std::function<void()> onClick);
  void SetBannerVisible(int id, bool visible);
  void MoveBanner(int id, int positionCode);
  void DestroyBanner(int id);
  // The pixel rectangle (top-left origin) a banner covers at this window size.
  static Rect BannerRect(const BannerPlacement& p, Vec2 screen);

  // ---- the full-screen ad. Open fails (false) while another one shows.
  bool OpenFullScreen(const FullScreenLook& look, FullScreenCallbacks callbacks);
  bool fullScreenOpen() const { return fullScreen_ != nullptr; }
  const std::string& fullScreenKind() const;
  // Takes the full-screen ad down without calling its end (its owner went away).
  void AbandonFullScreen();

  // The overlays' moment of the frame: pressed buttons and the back key, countdowns, the
  // sandbox viewer's actions. Callbacks run from here.
  void Update(double now);

  struct BannerStatus {
    int id = 0;
    bool visible = false;
    BannerPlacement placement;
  };
  std::vector<BannerStatus> Banners() const;

 private:
  struct Banner;
  struct FullScreen;
  GameObject* Root();
  Banner* FindBanner(int id);
  void EndFullScreen(FullScreenEnd how);
  void LayoutFullScreen(double now);

  AdSandbox& sandbox_;
  Ref<GameObject> root_;
  std::vector<std::unique_ptr<Banner>> banners_;
  int nextBanner_ = 1;
  std::unique_ptr<FullScreen> fullScreen_;
};

}  // namespace tw
