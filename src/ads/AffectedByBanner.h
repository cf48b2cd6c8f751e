// A panel that moves out of a banner's way: while enabled it hears the ads manager's banner
// changes and plays its animator's "TopBannerShow" / "TopBannerHide" / "BottomBannerShow" /
// "BottomBannerHide" state for a banner at the top or the bottom of the screen.
#pragma once

#include "ads/AdsEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tw {
class Animator;
}

class AffectedByBanner : public tw::Component {
 public:
  tw::Ref<tw::Animator> myAnimator;  // authored: the panel's animator, with the four states

  // Listens, then re-synchronises from the position last asked for (show states only).
  void OnEnabled() override;
  void OnDisabled() override;
  // From the manager: top positions drive the top states, bottom ones the bottom states,
  // None and Center nothing.
  void ShowBanner(BannerPositions bannerPos, bool isBannerOn);
  void FncTopBannerIsShown();
  void FncTopBannerIsHidden();
  void FncBottomBannerIsShown();
  void FncBottomBannerIsHidden();

 private:
  void Play(const char* state);
};
