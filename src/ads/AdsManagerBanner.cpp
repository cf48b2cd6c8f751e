// Banners (first network only): the position mapping, show, request, hide and destroy, and the
// panels told when a banner shows or goes.
#include "ads/AdsManager.h"

void AdsManager::SetBannerPosition(BannerPositions p) {
  bannerPosition = p;
  // The network's own order of positions is ours less one; None leaves the code as it was.
  if (p >= BannerPositions::Top && p <= BannerPositions::Center)
    adnetBannerPosition = static_cast<int>(p) - 1;
}

void AdsManager::FncShowBanner(const std::vector<AdNetworks>& ads, BannerTypes _bannerType,
                               BannerPositions _bannerPosition) {
  if (!delegateShowBanner || _bannerType != bannerType) {
    bannerType = _bannerType;
    SetBannerPosition(_bannerPosition);
    FncRequestBanner(ads);
    return;
  }
  SetBannerPosition(_bannerPosition);
  if (delegateShowBanner == &AdsManager::RequestAdnetBanner) {
    // The same kind of banner again: the existing view moves and shows, with no new request.
    if (adnetBannerView) {
      adnetBannerView->Show();
      adnetBannerView->SetPosition(adnetBannerPosition);
    }
    NotifyPanels(true);
  }
}

void AdsManager::FncRequestBanner(const std::vector<AdNetworks>& ads) {
  for (AdNetworks n : ListOr(ads))
    if (n == AdNetworks::Adnet) {
      delegateShowBanner = &AdsManager::RequestAdnetBanner;
      break;
    }
  if (delegateShowBanner) (this->*delegateShowBanner)();
}

void AdsManager::RequestAdnetBanner() {
  if (adnetBannerView) {
    adnetBannerView->Destroy();
    adnetBannerView.reset();
  }
  tw::AdnetClient* a = Adnet();
  if (!a) return;
  tw::AdnetAdSize size;
  switch (bannerType) {
    case BannerTypes::None:
    case BannerTypes::Adaptive:
      size = tw::AdnetAdSize::CurrentOrientationAnchoredAdaptive(tw::AdnetAdSize::kAdnetFullWidth);
      break;
    case BannerTypes::Smart:
      size = tw::AdnetAdSize::SmartBanner();
      break;
    case BannerTypes::Simple:
      size = tw::AdnetAdSize::Banner();
      break;
  }
  adnetBannerView = a->CreateBannerView(ClsAdnet.BannerId, size, adnetBannerPosition);
  tw::AdnetAdEvents& e = adnetBannerView->events;
  e.OnAdLoaded = [this] { HandleAdLoaded(); };
  e.OnAdFailedToLoad = [this](const std::string& m) { HandleAdFailedToLoad(m); };
  e.OnAdOpening = [this] { HandleAdOpened(); };
  e.OnAdClosed = [this] { HandleAdClosed(); };
  adnetBannerView->OnAdLeavingApplication = [this] { HandleAdLeftApplication(); };
  // The network shows a banner by itself once it has loaded.
  adnetBannerView->LoadAd(tw::AdRequest{});
}

void AdsManager::FncHideBanner() {
  if (delegateShowBanner != &AdsManager::RequestAdnetBanner) return;
  if (adnetBannerView) adnetBannerView->Hide();
  NotifyPanels(false);
}

void AdsManager::FncDestroyBanner() {
  if (delegateShowBanner != &AdsManager::RequestAdnetBanner) return;
  delegateShowBanner = nullptr;  // the next show requests a new banner
  if (adnetBannerView) {
    adnetBannerView->Destroy();
    adnetBannerView.reset();
  }
  NotifyPanels(false);
}

void AdsManager::NotifyPanels(bool isBannerOn) {
  DelBannerAffectedPanels.Invoke(bannerPosition, isBannerOn);
}
