// The more-apps descriptor: the list of the maker's other applications that the more-apps page
// shows, as read from the JSON text downloaded from the maker's address and cached on the device.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppItem {
  std::string AdType;    // "MainAd" or "BackAd" (others are chosen only as a last resort)
  std::string AppTitle;  // kept, not displayed
  std::string IconUrl;   // where the icon (PNG) is downloaded from
  std::string Id;        // the application's store id
};

struct MoreAppsDescriptor {
  int AppsCount = 0;  // entries in Items
  int Version = 0;    // 0 or less: the page stays empty
  std::vector<AppItem> Items;  // in file order, the order of rotation
};

// The largest descriptor text taken, from the network or from the cache.
inline constexpr std::size_t kMaxDescriptorBytes = 256u * 1024u;
// The longest store id taken. Ids are reverse-domain names or digits: letters, digits, '.', '_'
// and '-' only, so that a tap's link holds nothing but the id the maker meant.
inline constexpr std::size_t kMaxStoreIdBytes = 200;

// Whether `id` has the form of a store id (see above).
bool IsStoreId(std::string_view id);

// Parses a descriptor text: "Version" (a whole number that fits an int) and the array under
// "AppsList" + `platformSuffix`, each element an object whose "AdType", "AppTitle", "IconUrl"
// and "Id" are texts (the id a store id); other keys are ignored. Returns none with `why` set to
// one line (a JSON pointer and what is wrong) for text over kMaxDescriptorBytes, text that is not
// JSON, or any key missing or of the wrong type.
std::optional<MoreAppsDescriptor> ParseMoreAppsDescriptor(std::string_view text,
                                                          std::string_view platformSuffix,
                                                          std::string* why = nullptr);
