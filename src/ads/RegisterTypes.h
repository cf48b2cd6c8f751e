// Registers the advertising module's types (the ads manager, its settings records and enums,
// the ad triggers, the banner-aware panels, the more-apps page) with the type registry. The
// application and every test program that uses the module call it.
#pragma once

void RegisterAdsTypes();
