// The more-apps page's routines: the cached or downloaded descriptor, the update rule, the slot
// rotation with its fallback, the icon downloads and the tap action. Everything from the network
// is checked before it reaches the cache, and the cache is only ever replaced whole.
#include "ads/AdsController.h"

#include <algorithm>
#include <climits>

#include "platform/app/OpenUrl.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/OneLine.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Fills four picture slots with apps picked from a descriptor and opens an app's store page when
// its slot is tapped. With a cached descriptor the slots are filled first and a download then
// looks for a newer one; without a cache the download comes first. Both paths lead to FillSlots,
// which picks list entries, fetches missing icons into the data folder and hands the pictures to
// SetSlot. Routines start through StartTracked, so idle() can tell when they have ended, and pass
// results back through references into the awaiting caller's frame.
TW_COMPONENT(SO_MoreApps) {
  t.Field("configFileUrl", &SO_MoreApps::configFileUrl);
  t.Field("applicationId", &SO_MoreApps::applicationId);
  t.Field("downloadTimeoutSeconds", &SO_MoreApps::downloadTimeoutSeconds).Range(0.1, 600);
}

TW_COMPONENT(AdsController) {
  t.Field("logOn", &AdsController::logOn);
  t.Field("_MainAd", &AdsController::_MainAd);
  t.Field("_BackAds", &AdsController::_BackAds);
  t.Field("_HasMainAd", &AdsController::_HasMainAd);
  t.Field("_HasBackAd", &AdsController::_HasBackAd);
  t.Field("configFileUrl", &AdsController::configFileUrl);
  t.Field("settings", &AdsController::settings);
  t.Field("_StatusText", &AdsController::_StatusText);
}

namespace {

// Ends the request when the routine waiting for it goes first (the page closed meanwhile).
struct RequestGuard {
  tw::World* world = nullptr;
  tw::HttpRequestId id = 0;
  std::shared_ptr<bool> done;
  ~RequestGuard() {
    // Nothing is cancelled while id is still 0, before Get has returned one, nor after the
    // callback has set done.
    if (world && id && !*done)
      if (tw::Http* http = world->service<tw::Http>()) http->Cancel(id);
  }
};

// Counts a routine of the page while it runs, however it ends.
struct RunningGuard {
  // Shared instead of pointing into the page, so the count still exists if a routine's frame is
  // destroyed after the page.
  std::shared_ptr<int> count;
  ~RunningGuard() { --*count; }
};

}  // namespace

// The loaded asset is kept in the authored field, so later calls reuse it. The result can still be
// null when loading fails, and callers check for that.
SO_MoreApps* AdsController::Settings() {
  if (!settings) settings = tw::Resources::Load<SO_MoreApps>("MoreApps/SO_MoreApps");
  return settings.get();
}

std::string AdsController::ApplicationId() {
  SO_MoreApps* s = Settings();
  return s ? s->applicationId : std::string();
}

std::string AdsController::DescriptorUrl() {
  if (!shared::AdsController.configFileUrlOverride.empty())
    return shared::AdsController.configFileUrlOverride;
  if (!configFileUrl.empty()) return configFileUrl;
  SO_MoreApps* s = Settings();
  return s ? s->configFileUrl : std::string();
}

// The count goes up here and comes down in Tracked's guard, so the two must stay paired. A routine
// started with StartRoutine directly would be invisible to idle().
void AdsController::StartTracked(tw::Routine r) {
  ++*running_;
  StartRoutine(Tracked(std::move(r)));
}

tw::Routine AdsController::Tracked(tw::Routine r) {
  // The guard lives in this coroutine's frame, so the count drops when the wrapped routine
  // finishes and also when the frame is destroyed halfway.
  RunningGuard guard{running_};
  co_await std::move(r);
}

void AdsController::OnStart() {
  if (Utils::ConfigFileExists()) {
    std::string text, why;
    if (tw::DataFolder::Current().ReadText(Utils::MORE_APPS_FILENAME, text, &why, kMaxDescriptorBytes)) {
      _currentDesc = Parse(text, "the cached descriptor");
    } else {
      tw::Log::Error("MoreAppsPage: Json parse error");
      tw::Log::Error("MoreAppsPage: {}", why);
      _currentDesc.reset();
    }
    // Passing false accepts icons already on disk and lets FillSlots start the update check
    // afterwards.
    StartTracked(FillSlots(false));
  } else {
    StartTracked(DownloadDescriptor());
  }
  if (logOn) tw::Log::Info("MoreAppsPage: data path: {}", Utils::GetSettingsFilePath());
}

void AdsController::OnDestroyed() {
  // The slots' images may outlive the page's pictures: they must not point at freed ones.
  for (size_t i = 0; i < filled_.size(); ++i) {
    // Record 0 is the main slot and records 1 to 3 are the back slots, so record 2 belongs to
    // _BackAds[1].
    tw::Image* image = i == 0 ? _MainAd.get() : (i - 1 < _BackAds.size() ? _BackAds[i - 1].get() : nullptr);
    // An image that has been given another picture since is left alone.
    if (image && filled_[i].sprite && image->sprite.get() == filled_[i].sprite->texture.get())
      image->sprite = nullptr;
  }
}

std::optional<MoreAppsDescriptor> AdsController::Parse(const std::string& text, const char* what) {
  std::string why;
  std::optional<MoreAppsDescriptor> d = ParseMoreAppsDescriptor(text, KEY_ANDROID, &why);
  if (!d) {
    tw::Log::Error("MoreAppsPage: Json parse error");
    tw::Log::Error("MoreAppsPage: {}: {}", what, why);
  }
  return d;
}

tw::Routine AdsController::Get(std::string url, std::size_t maxBytes,
                               std::shared_ptr<tw::HttpResult>& out) {
  // The callback holds its own shares of result and done, so an answer that arrives after this
  // routine was destroyed still writes to live memory.
  auto result = std::make_shared<tw::HttpResult>();
  auto done = std::make_shared<bool>(false);
  tw::Http* http = world().service<tw::Http>();
  // This path sets out as well, so callers can read the result without a null check.
  if (url.empty() || !http) {
    result->url = url;
    result->error = url.empty() ? std::string("no address given") : url + ": downloads are not available in this run";
    out = result;
    co_return;
  }
  tw::HttpLimits limits;
  limits.maxBytes = maxBytes;
  SO_MoreApps* s = Settings();
  limits.timeoutSeconds = s ? s->downloadTimeoutSeconds : kDefaultTimeoutSeconds;
  // With the default of 15 s, connecting may take 10 s; with a timeout of 4 s it may take 4.
  limits.connectTimeoutSeconds = std::min(limits.timeoutSeconds, 10.0);
  limits.maxRedirects = kMaxRedirects;
  RequestGuard guard{&world(), 0, done};
  guard.id = http->Get(
      url,
      [result, done](const tw::HttpResult& r) {
        *result = r;
        *done = true;
      },
      limits);
  // A frame at a time (g++ 12 destroys a WaitUntil temporary of a co_await twice).
  while (!*done) co_await tw::NextFrame{};
  out = result;
}

tw::Routine AdsController::DownloadDescriptor() {
  // Set before anything can fail: a failed attempt also counts as the check, and the fill after a
  // first download does not start another one.
  _updatesChecked = true;
  const std::string url = DescriptorUrl();
  if (url.empty()) {
    tw::Log::Error("MoreAppsPage: WWW error: no descriptor address is set (configFileUrl)");
    SayIfEmpty();
    co_return;
  }
  std::shared_ptr<tw::HttpResult> r;
  co_await Get(url, kMaxDescriptorBytes, r);
  if (!r->ok()) {
    tw::Log::Error("MoreAppsPage: WWW error: {}", r->error);
    SayIfEmpty();
    co_return;
  }
  if (logOn) tw::Log::Info("MoreAppsPage: Descriptor downloaded");
  co_await UpdatePage(std::move(r->body));
}

// Nothing on disk is touched until the text has parsed and, where a cache file exists, passed the
// version rule. The text is saved as received, so the next start parses the same input again.
tw::Routine AdsController::UpdatePage(std::string text) {
  std::optional<MoreAppsDescriptor> desc = Parse(text, "the downloaded descriptor");
  if (!desc) {
    tw::Log::Error("MoreAppsPage: Error parsing downloaded descriptor file");
    SayIfEmpty();
    co_return;
  }
  tw::DataFolder& folder = tw::DataFolder::Current();
  bool forceReplace = false;
  if (Utils::ConfigFileExists()) {
    // With no readable cache there is nothing to be newer than; the other conditions still hold.
    const int current = _currentDesc ? _currentDesc->Version : INT_MIN;
    // A cached version 4 gives way to 5 but stays against 4 or 3, and a downloaded 37 is refused
    // whatever is cached. With INT_MIN as current, version 1 passes and 0 fails the second
    // condition.
    if (!(desc->Version > current && desc->Version >= 1 && desc->Version != 37)) {
      if (logOn) tw::Log::Info("MoreAppsPage: Downloaded version is not new.");
      co_return;
    }
    tw::Log::Info("{}", desc->AppsCount);
    // The icons cached for the old list go, and so do any at the new list's positions (left
    // from a longer list before it), so that no entry can show another app's icon.
    const int oldCount = _currentDesc ? _currentDesc->AppsCount : 0;
    // With 6 old and 4 new entries this visits positions 0 to 5.
    for (int i = 0; i < std::max(oldCount, desc->AppsCount); ++i) {
      const std::string name = Utils::ImageFileName(i);
      if (!folder.Exists(name)) continue;
      tw::Log::Info("{}", Utils::GetImagePath(i));
      std::string why;
      if (!folder.Delete(name, &why)) tw::Log::Error("MoreAppsPage: {}", why);
    }
    // Makes FillSlot download again even where an old icon file could not be deleted.
    forceReplace = true;
  } else {
    if (logOn) tw::Log::Info("MoreAppsPage: First time file load");
  }
  std::string why;
  if (!folder.WriteText(Utils::MORE_APPS_FILENAME, text, &why)) {
    // The old descriptor is still whole on disk (the write replaces it only once complete).
    tw::Log::Error("MoreAppsPage: the descriptor could not be saved: {}", why);
    co_return;
  }
  // The new list takes over in memory after the save has succeeded, so the page and the cache
  // describe the same apps.
  _currentDesc = std::move(desc);
  co_await FillSlots(forceReplace);
}

// Walks the list in a circle from c to the first entry of the wanted kind that is not this
// application. It needs a list that is not empty and c from 0 to AppsCount - 1, which FillSlots
// sees to. The caller owns steps, so the three back picks share one budget.
int AdsController::Select(const char* kind, int c, int& steps) {
  MoreAppsDescriptor& d = *_currentDesc;
  const std::string self = ApplicationId();
  for (;;) {
    const AppItem& item = d.Items[static_cast<size_t>(c)];
    if (item.AdType == kind && item.Id != self) return c;
    ++steps;
    c = c + 1 >= d.AppsCount ? 0 : c + 1;
    // Ends a search that finds no match. With 4 entries and a start at 0 with steps 0, step 13 is
    // the first above 12 and lands on entry 1, which is relabelled in memory and returned. A later
    // pick with the same steps then settles for the next entry after a single mismatch.
    if (steps > 3 * d.AppsCount) {
      d.Items[static_cast<size_t>(c)].AdType = kind;
      return c;
    }
  }
}

tw::Routine AdsController::FillSlots(bool forceReplace) {
  if (!_currentDesc) {
    tw::Log::Error("MoreAppsPage: desciptor is NULL");
    co_return;
  }
  tw::PrefStore& prefs = tw::PrefStore::Current();
  if (_currentDesc->Version >= 1 && _currentDesc->AppsCount > 0) {
    if (_HasMainAd) {
      int c = prefs.GetInt(MainAdNmbrKey, 0);
      // The stored number is one past the entry last shown. With 5 entries, showing entry 4 stores
      // 5, which becomes 0 here; the check also covers a list that has become shorter.
      if (c >= _currentDesc->AppsCount || c < 0) c = 0;
      int steps = 0;
      c = Select("MainAd", c, steps);
      bool filled = false;
      co_await FillSlot(0, _MainAd.get(), c, forceReplace, filled);
      // An unfilled slot leaves the counter alone, so the next showing starts from the same place.
      if (filled) prefs.SetInt(MainAdNmbrKey, c + 1);
    }
    // Checked again because the fill above may have been suspended over many frames.
    if (_HasBackAd && _currentDesc) {
      int c = prefs.GetInt(BackAdNmbrKey, 0);
      int steps = 0;
      for (int i = 0; i < 3 && _currentDesc; ++i) {
        if (c >= _currentDesc->AppsCount || c < 0) c = 0;
        c = Select("BackAd", c, steps);
        tw::Image* image = static_cast<size_t>(i) < _BackAds.size() ? _BackAds[static_cast<size_t>(i)].get() : nullptr;
        bool filled = false;
        co_await FillSlot(1 + i, image, c, forceReplace, filled);
        // c stays on the entry that failed, so the next back slot starts its search there.
        if (!filled) continue;
        c = c + 1;
        // Stored after each filled slot, so a page closed during a later download still leaves the
        // rotation advanced.
        prefs.SetInt(BackAdNmbrKey, c);
      }
    }
  }
  // After a fill from the cache the network is asked for a newer list. A forced fill already came
  // from a download, and a set _updatesChecked suppresses the check for other pages too, since the
  // flag is class-wide.
  if (!forceReplace && !_updatesChecked) StartTracked(DownloadDescriptor());
}

tw::Routine AdsController::FillSlot(int slot, tw::Image* image, int c, bool forceReplace, bool& filled) {
  filled = false;
  if (!image) {
    tw::Log::Error("MoreAppsPage: {} has no image to fill", slot == 0 ? std::string("the main slot")
                                                                    : "back slot " + std::to_string(slot - 1));
    co_return;
  }
  // The picture is read from the cached file further down, so a download here just has to leave
  // that file in place.
  if (forceReplace || !tw::DataFolder::Current().Exists(Utils::ImageFileName(c))) {
    CoroutineWithData data;
    co_await DownloadImage(c, data);
    if (!data.result) {
      tw::Log::Error("MoreAppsPage: Failded to load image");
      co_return;
    }
  }
  std::string why;
  std::shared_ptr<Sprite> sprite = Utils::GetSprite(c, &why);
  if (!sprite) {
    tw::Log::Error("MoreAppsPage: Failded to load image");
    tw::Log::Error("MoreAppsPage: {}", why);
    co_return;
  }
  SetSlot(slot, image, c, std::move(sprite));
  filled = true;
}

void AdsController::SetSlot(int slot, tw::Image* image, int c, std::shared_ptr<Sprite> sprite) {
  const AppItem& item = _currentDesc->Items[static_cast<size_t>(c)];
  const size_t s = static_cast<size_t>(slot);
  image->color = tw::Color(1, 1, 1, 1);
  // The image gets a raw pointer, so filled_ has to keep the sprite alive. The slot's old record
  // is overwritten at the end, when the image no longer points at its texture.
  image->sprite = sprite->texture.get();
  image->spriteRect = tw::Vec4(0, 0, 0, 0);
  slotIndex_[s] = c;
  slotLink_[s] = std::string(kStoreLink) + item.Id;
  // One tap action per slot, opening what the slot shows now: a refill (the cache first, then
  // a newer descriptor) changes the link instead of adding a second store page to open.
  tw::Ref<AdsController> self(this);
  // Captures a Ref, so a tap after the page is gone finds no page and does nothing.
  std::function<void()> action = [self, s] {
    if (AdsController* page = self.get()) page->OpenSlot(static_cast<int>(s));
  };
  if (!slotHasAction_[s]) {
    if (tw::Button* button = image->gameObject()->GetComponent<tw::Button>()) {
      button->onClick.AddListener(action);
      slotHasAction_[s] = true;
    } else {
      tw::Log::Error("MoreAppsPage: {} has no button to tap", image->gameObject()->name());
    }
  }
  filled_[s] = ItemContainer{std::move(sprite), item.AppTitle, item.AdType, std::move(action)};
}

void AdsController::SayIfEmpty() {
  tw::Text* status = _StatusText.get();
  if (!status) return;
  // An index of 0 or more means a slot is on show, perhaps from the cache, and the failed download
  // then goes unmentioned on the page.
  for (int c : slotIndex_)
    if (c >= 0) return;
  status->text = "No other games to show right now";
}

void AdsController::OpenSlot(int slot) {
  const std::string& link = slotLink_[static_cast<size_t>(slot)];
  if (link.empty()) return;
  const bool opened = tw::OpenUrl(link);
  // Recorded whether or not the link opened; the status text tells the two apart.
  lastOpened_ = link;
  if (tw::Text* status = _StatusText.get())
    status->text = (opened ? "Opening " : "Could not open ") + link;
}

tw::Routine AdsController::DownloadImage(int n, CoroutineWithData& data) {
  data.result = false;
  // Copied because the list entry may be replaced during the download, and the address is needed
  // again for the log.
  const std::string url = _currentDesc->Items[static_cast<size_t>(n)].IconUrl;
  std::shared_ptr<tw::HttpResult> r;
  co_await Get(url, kMaxIconBytes, r);
  if (!r->ok()) {
    tw::Log::Error("MoreAppsPage: WWW error: {}", r->error);
    co_return;
  }
  std::string why;
  // Checked before writing, so bytes that CheckIcon refuses do not reach the cache.
  if (!Utils::CheckIcon(r->bytes(), &why)) {
    tw::Log::Error("MoreAppsPage: WWW error: {}: {}", tw::OneLine(url.substr(0, 200)), why);
    co_return;
  }
  if (!tw::DataFolder::Current().WriteBytes(Utils::ImageFileName(n), r->bytes(), &why)) {
    tw::Log::Error("MoreAppsPage: the icon could not be saved: {}", why);
    co_return;
  }
  data.result = true;
}
