// The demo more-apps catalogue: a descriptor of made-up applications of the maker and their
// icons, drawn in code, as the local server hands them out for the README's demo and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::httpserve {

class LocalHttpServer;

struct DemoApp {
  std::string adType;  // "MainAd" or "BackAd"
  std::string title;
  std::string id;      // store id
  std::uint32_t colour;  // 0xRRGGBB of the icon
};

// Two main-slot apps, four back-slot apps, and one entry with the game's own id
// ("org.torqway.game"), which the page must never promote.
const std::vector<DemoApp>& DemoApps();

// The descriptor text: "Version" and "AppsList-Android", with each icon at
// `baseUrl` + "/icons/N.png" (N the list index).
std::string DemoDescriptor(const std::string& baseUrl, int version);

// The PNG of list entry `index`'s icon (a square of `size` pixels); empty for an unknown index.
std::string DemoIconPng(int index, int size = 192);

// Makes `server` answer "/more-apps.json" with the demo descriptor of `version` and
// "/icons/N.png" with the icons (its other answers stay as they are).
void ServeDemo(LocalHttpServer& server, int version);

}  // namespace tw::httpserve
