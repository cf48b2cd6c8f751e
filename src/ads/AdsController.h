// The more-apps page: fills one main slot and three back slots with the maker's other apps from
// a descriptor downloaded from `configFileUrl` and cached in the data folder with the icons,
// rotates through the list from one showing to the next, and opens an app's store page on a tap.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/MoreAppsDescriptor.h"
#include "ads/Utils.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "shared/AdsControllerState.h"

namespace tw {
class Image;
class Text;
struct HttpResult;
}  // namespace tw

// The build's settings of the page (a settings asset, "MoreApps/SO_MoreApps").
class SO_MoreApps : public tw::Asset {
 public:
  std::string configFileUrl;  // the maker's descriptor address
  std::string applicationId;  // this application's store id, never promoted on its own page
  // Real seconds a download (the descriptor or an icon) may take before it counts as failed.
  float downloadTimeoutSeconds = 15;
};

// The record built for a filled slot.
struct ItemContainer {
  std::shared_ptr<Sprite> sprite;
  std::string appName;
  std::string AdType;
  std::function<void()> btnAction;  // the tap action
};

// Keeps the last value a routine produced: here, whether an icon download succeeded.
struct CoroutineWithData {
  bool result = false;
};

class AdsController : public tw::Component {
 public:
  static constexpr const char* KEY_VERSION = "Version";
  static constexpr const char* KEY_APPLIST = "AppsList";
  static constexpr const char* KEY_IOS = "-iOS";
  static constexpr const char* KEY_ANDROID = "-Android";
  // The rotation counters in the preference store.
  static constexpr const char* MainAdNmbrKey = "MainAdNmbr";
  static constexpr const char* BackAdNmbrKey = "BackAdNmbr";
  static constexpr const char* kStoreLink = "market://details?id=";

  // ---- authored
  bool logOn = false;
  tw::Ref<tw::Image> _MainAd;
  std::vector<tw::Ref<tw::Image>> _BackAds;  // entries 0, 1 and 2 are used
  bool _HasMainAd = true;
  bool _HasBackAd = true;
  std::string configFileUrl;      // empty: the settings asset's
  tw::Ref<SO_MoreApps> settings;  // none: the resource "MoreApps/SO_MoreApps"
  tw::Ref<tw::Text> _StatusText;  // optional: the store page a tap opened, or that none can show

  // ---- state
  std::optional<MoreAppsDescriptor> _currentDesc;
  static inline bool& _updatesChecked = shared::AdsController._updatesChecked;

  // The limits of a download besides its size (kMaxDescriptorBytes, kMaxIconBytes) and its time
  // (the settings' downloadTimeoutSeconds, 15 s when there are no settings).
  static constexpr int kMaxRedirects = 5;
  static constexpr float kDefaultTimeoutSeconds = 15;

  void OnStart() override;
  void OnDestroyed() override;

  // This application's store id (from the settings asset).
  std::string ApplicationId();
  // The descriptor address in use: --more-apps-url, else the authored one, else the setting's.
  std::string DescriptorUrl();
  // The records of the slots filled in this showing (main first, then back 0..2), for tests
  // and headless summaries; an entry whose slot is still empty has no sprite.
  const std::vector<ItemContainer>& filledSlots() const { return filled_; }
  // The list index each slot shows (main, back 0..2), or -1.
  const std::vector<int>& slotIndexes() const { return slotIndex_; }
  // Whether the routines of this showing have all ended.
  bool idle() const { return *running_ == 0; }
  // Opens the store page of what the slot (0 main, 1..3 back) shows; nothing for an empty slot.
  void OpenSlot(int slot);
  // The last store link a tap asked for ("" before any).
  const std::string& lastOpened() const { return lastOpened_; }

 private:
  SO_MoreApps* Settings();
  void StartTracked(tw::Routine r);
  tw::Routine Tracked(tw::Routine r);
  std::optional<MoreAppsDescriptor> Parse(const std::string& text, const char* what);
  tw::Routine DownloadDescriptor();
  tw::Routine UpdatePage(std::string text);
  tw::Routine FillSlots(bool forceReplace);
  int Select(const char* kind, int c, int& steps);
  tw::Routine FillSlot(int slot, tw::Image* image, int c, bool forceReplace, bool& filled);
  tw::Routine DownloadImage(int n, CoroutineWithData& data);
  tw::Routine Get(std::string url, std::size_t maxBytes, std::shared_ptr<tw::HttpResult>& out);
  void SetSlot(int slot, tw::Image* image, int c, std::shared_ptr<Sprite> sprite);
  // A failed download left every slot empty: the page says so rather than showing blank tiles.
  void SayIfEmpty();

  std::vector<ItemContainer> filled_ = std::vector<ItemContainer>(4);
  std::vector<int> slotIndex_ = std::vector<int>(4, -1);
  std::vector<std::string> slotLink_ = std::vector<std::string>(4);
  std::vector<bool> slotHasAction_ = std::vector<bool>(4, false);
  std::shared_ptr<int> running_ = std::make_shared<int>(0);
  std::string lastOpened_;
};
