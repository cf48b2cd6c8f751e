// The more-apps descriptor as the page reads it from the network or its cache: any bytes through
// the parser. A text it takes has as many entries as it says and only store ids; a text it refuses
// is refused in one line.
#include "FuzzTarget.h"
#include "ads/MoreAppsDescriptor.h"

TW_FUZZ_TARGET(moreapps) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<MoreAppsDescriptor> d = ParseMoreAppsDescriptor(text, "-Android", &why);
  if (!d) {
    tw::fuzz::ExpectOneLine(why, "a descriptor error");
    return;
  }
  if (d->AppsCount != static_cast<int>(d->Items.size()) || size > kMaxDescriptorBytes) std::abort();
  for (const AppItem& item : d->Items)
    if (!IsStoreId(item.Id)) std::abort();
}
