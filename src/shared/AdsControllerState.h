// Class-wide state of the more-apps page: whether this process has started a descriptor
// download, and the descriptor address the command line gave for this run.
#pragma once

#include <string>

namespace shared {

struct AdsControllerState {
  bool _updatesChecked = false;
  std::string configFileUrlOverride;  // --more-apps-url; empty: the page's own address
};
inline AdsControllerState AdsController;

}  // namespace shared
