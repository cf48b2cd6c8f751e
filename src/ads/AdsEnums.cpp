// Registration and names of the advertising enumerations.
#include "ads/AdsEnums.h"

#include "platform/core/TypeRegistry.h"

// Turns enumeration values into their names and registers the enumerations with the type registry
// as pairs of name and number. The name functions return string literals, so callers may keep the
// pointer and must not free it. Their switches have no default: a number outside the enumeration
// falls through to the last return and reads as None. The registration tables are written
// separately from the switches, so a new value has to go into the enumeration, its table and,
// where there is one, its name function.
const char* AdNetworksName(AdNetworks v) {
  switch (v) {
    case AdNetworks::None: return "None";
    case AdNetworks::Adnet: return "Adnet";
    case AdNetworks::Vidnet: return "Vidnet";
  }
  return "None";
}

const char* BannerTypesName(BannerTypes v) {
  switch (v) {
    case BannerTypes::None: return "None";
    case BannerTypes::Adaptive: return "Adaptive";
    case BannerTypes::Smart: return "Smart";
    case BannerTypes::Simple: return "Simple";
  }
  return "None";
}

// A cast value of 8, one past Center, gives None.
const char* BannerPositionsName(BannerPositions v) {
  switch (v) {
    case BannerPositions::None: return "None";
    case BannerPositions::Top: return "Top";
    case BannerPositions::Bottom: return "Bottom";
    case BannerPositions::TopLeft: return "TopLeft";
    case BannerPositions::TopRight: return "TopRight";
    case BannerPositions::BottomLeft: return "BottomLeft";
    case BannerPositions::BottomRight: return "BottomRight";
    case BannerPositions::Center: return "Center";
  }
  return "None";
}

// The numbers must match the enumerators in the header, since the compiler does not compare a
// table with its enumeration. AdShowResult is the one whose 0 is Failed instead of None.
TW_REGISTRATION(AdsEnums) {
  tw::RegisterEnumType<AdNetworks>("AdNetworks", {{"None", 0}, {"Adnet", 1}, {"Vidnet", 2}});
  tw::RegisterEnumType<AdTypes>("AdTypes", {{"None", 0},
                                            {"Banner", 1},
                                            {"Interstitial", 2},
                                            {"InterstitialSplash", 3},
                                            {"Rewarded", 4}});
  tw::RegisterEnumType<BannerTypes>("BannerTypes",
                                    {{"None", 0}, {"Adaptive", 1}, {"Smart", 2}, {"Simple", 3}});
  tw::RegisterEnumType<BannerActions>("BannerActions",
                                      {{"None", 0}, {"Show", 1}, {"Hide", 2}, {"Destroy", 3}});
  tw::RegisterEnumType<BannerPositions>("BannerPositions", {{"None", 0},
                                                            {"Top", 1},
                                                            {"Bottom", 2},
                                                            {"TopLeft", 3},
                                                            {"TopRight", 4},
                                                            {"BottomLeft", 5},
                                                            {"BottomRight", 6},
                                                            {"Center", 7}});
  tw::RegisterEnumType<AdShowResult>("AdShowResult",
                                     {{"Failed", 0}, {"Skipped", 1}, {"Finished", 2}});
}
