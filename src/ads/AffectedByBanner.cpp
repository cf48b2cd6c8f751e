// Banner-aware panels: the manager's banner changes played as animator states.
#include "ads/AffectedByBanner.h"

#include "ads/AdsManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Animator.h"

// Turns the ads manager's banner notices into animator states on a panel. Enabling subscribes to
// the manager and replays the last position asked for, and disabling unsubscribes. In between,
// ShowBanner picks one of the four named methods by screen edge and by shown or hidden, and that
// method hands its state name to Play.
TW_COMPONENT(AffectedByBanner) {
  t.Field("myAnimator", &AffectedByBanner::myAnimator);
  t.Method("FncTopBannerIsShown", &AffectedByBanner::FncTopBannerIsShown);
  t.Method("FncTopBannerIsHidden", &AffectedByBanner::FncTopBannerIsHidden);
  t.Method("FncBottomBannerIsShown", &AffectedByBanner::FncBottomBannerIsShown);
  t.Method("FncBottomBannerIsHidden", &AffectedByBanner::FncBottomBannerIsHidden);
}

void AffectedByBanner::OnEnabled() {
  AdsManager* m = AdsManager::Instance();
  if (!m) return;
  // The first argument is the key that OnDisabled gives to Remove, so the two must stay the same.
  m->DelBannerAffectedPanels.Add(
      this, [this](BannerPositions p, bool on) { ShowBanner(p, on); }, this);
  // The position last asked for, whether or not a banner is on the screen now.
  if (m->bannerPosition == BannerPositions::Top)
    FncTopBannerIsShown();
  else if (m->bannerPosition == BannerPositions::Bottom)
    FncBottomBannerIsShown();
}

void AffectedByBanner::OnDisabled() {
  if (AdsManager* m = AdsManager::LiveInstance()) m->DelBannerAffectedPanels.Remove(this);
}

void AffectedByBanner::ShowBanner(BannerPositions bannerPos, bool isBannerOn) {
  // For example, TopRight with false plays "TopBannerHide". With no default case, a compiler can
  // warn when a new position is not handled.
  switch (bannerPos) {
    case BannerPositions::Top:
    case BannerPositions::TopLeft:
    case BannerPositions::TopRight:
      isBannerOn ? FncTopBannerIsShown() : FncTopBannerIsHidden();
      break;
    case BannerPositions::Bottom:
    case BannerPositions::BottomLeft:
    case BannerPositions::BottomRight:
      isBannerOn ? FncBottomBannerIsShown() : FncBottomBannerIsHidden();
      break;
    case BannerPositions::None:
    case BannerPositions::Center:
      break;
  }
}

void AffectedByBanner::FncTopBannerIsShown() { Play("TopBannerShow"); }
void AffectedByBanner::FncTopBannerIsHidden() { Play("TopBannerHide"); }
void AffectedByBanner::FncBottomBannerIsShown() { Play("BottomBannerShow"); }
void AffectedByBanner::FncBottomBannerIsHidden() { Play("BottomBannerHide"); }

// With no animator to reach, the notice is simply ignored.
void AffectedByBanner::Play(const char* state) {
  // A missing state is the animator's matter (it logs it once).
  if (tw::Animator* a = myAnimator.get()) a->Play(state);
}
