// Shared set-up of the more-apps tests: a World with real downloads, a fresh data folder and save,
// the loopback server, the log captured, and a page built in code with a main slot and three back
// slots (each an image with a button) as the garage's page has them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoCatalogue.h"
#include "LocalHttpServer.h"
#include "ads/AdsController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shared/ClassWideState.h"
#include "support/TestSupport.h"

namespace moreapps_test {

using tw::httpserve::Body;
using tw::httpserve::LocalHttpServer;
using tw::httpserve::Redirect;
using tw::httpserve::Reply;

inline constexpr const char* kSelf = "org.torqway.game";

struct App {
  std::string type, id;
};

// A descriptor text whose entry N has its icon at `iconDir` + "/N.png" of `server`.
inline std::string Descriptor(const LocalHttpServer& server, int version, const std::vector<App>& apps,
                              const std::string& iconDir = "/icons") {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (size_t i = 0; i < apps.size(); ++i)
    list.push_back({{"AdType", apps[i].type},
                    {"AppTitle", "App " + std::to_string(i)},
                    {"IconUrl", server.Url(iconDir + "/" + std::to_string(i) + ".png")},
                    {"Id", apps[i].id}});
  nlohmann::ordered_json d = {{"Version", version}, {"AppsList-Android", list}, {"AppsList-iOS", list}};
  return d.dump(1) + "\n";
}

// Apps "org.example.a", "org.example.b", ... of the given kinds.
inline std::vector<App> Apps(const std::vector<std::string>& types) {
  std::vector<App> out;
  for (size_t i = 0; i < types.size(); ++i) out.push_back({types[i], "org.example." + std::string(1, static_cast<char>('a' + i))});
  return out;
}

inline std::string IconPng(int index) { return tw::httpserve::DemoIconPng(index % 7, 64); }

class MoreAppsEnv {
 public:
  MoreAppsEnv() {
    shared::ResetClassWideState();
    world.MakeCurrent();
    std::string error;
    EXPECT_TRUE(folder.Open(dir.path() / "data", error)) << error;
    tw::DataFolder::SetCurrent(&folder);
    tw::PrefStore::SetCurrent(&prefs);
    tw::InstallHttp(world, tw::HttpBackendKind::Curl);
    EXPECT_TRUE(server.Start(0, &error)) << error;
    settings.applicationId = kSelf;
    settings.downloadTimeoutSeconds = 1;
    tw::Log::SetSink([this](tw::LogLevel l, std::string_view s) { log.push_back({l, std::string(s)}); });
  }
  ~MoreAppsEnv() {
    tw::Log::SetSink({});
    world.Shutdown();
    tw::DataFolder::SetCurrent(nullptr);
    tw::PrefStore::SetCurrent(nullptr);
    shared::ResetClassWideState();
  }

  // Serves `text` as the descriptor and icons 0..count-1 under `iconDir` (the icon of entry N
  // drawn for N + `look`, so that two lists' icons differ).
  void Serve(const std::string& text, int icons, const std::string& iconDir = "/icons", int look = 0) {
    server.Set("/CustomAdsFile.json", Body(text, "application/json"));
    for (int i = 0; i < icons; ++i) {
      server.Set(iconDir + "/" + std::to_string(i) + ".png", Body(IconPng(i + look), "image/png"));
    }
  }
  std::string Url() const { return server.Url("/CustomAdsFile.json"); }

  // Builds the page (its first frame runs its start) and waits until its routines are done.
  AdsController* Open(bool logOn = true, bool wait = true) {
    Close();
    pageObject = world.CreateObject("MoreAppsPage");
    main = Slot("Btn_MoreAppsMain");
    for (int i = 0; i < 3; ++i) back[i] = Slot("Btn_MoreAppsBack" + std::to_string(i + 1));
    page = pageObject->AddComponent<AdsController>();
    page->logOn = logOn;
    page->_MainAd = main;
    page->_BackAds = {back[0], back[1], back[2]};
    page->configFileUrl = Url();
    page->settings = &settings;
    if (wait) {
      EXPECT_TRUE(WaitIdle()) << "the page's routines ended";
    }
    return page;
  }
  void Close() {
    if (pageObject) world.DestroyImmediate(pageObject);
    pageObject = nullptr;
    page = nullptr;
  }
  // The next start of the game: the class-wide state of a fresh process, the same disk and save.
  void Restart() {
    Close();
    shared::ResetClassWideState();
  }

  // Steps frames (with a short real pause each) until the page is idle; records the longest frame.
  bool WaitIdle(double seconds = 15) {
    const auto start = std::chrono::steady_clock::now();
    auto since = [](auto t) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(); };
    do {
      const auto t = std::chrono::steady_clock::now();
      world.StepFrame();
      longestFrame = std::max(longestFrame, since(t));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (page && !page->idle() && since(start) < seconds);
    return page && page->idle();
  }

  // Every file of the data folder, name to bytes (temporary files included).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Root())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out[std::filesystem::relative(e.path(), folder.Root()).string()] = s.str();
    }
    return out;
  }
  std::string Cached() const {
    auto f = Files();
    auto it = f.find("CustomAdsFile.json");
    return it == f.end() ? std::string("<none>") : it->second;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : log) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.level == tw::LogLevel::Error) out.push_back(l.text);
    return out;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : log)
      if (l.text == line) return true;
    return false;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log) n += l.text == line;
    return n;
  }
  bool LoggedStart(const std::string& prefix) const {
    for (const auto& l : log)
      if (l.text.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::string LogText() const {
    std::string s;
    for (const auto& l : log) s += (l.level == tw::LogLevel::Error ? "E " : "I ") + l.text + "\n";
    return s;
  }
  // The list index each slot shows (main, back 1..3), -1 for an empty slot.
  std::vector<int> Shown() const { return page ? page->slotIndexes() : std::vector<int>(4, -1); }
  bool SlotFilled(tw::Image* slot) const {
    return slot && slot->sprite && slot->color.r == 1 && slot->color.a == 1;
  }

  struct Line {
    tw::LogLevel level;
    std::string text;
  };
  tw::test::TempDir dir;
  tw::DataFolder folder;
  tw::PrefStore prefs;  // in memory
  tw::World world;
  LocalHttpServer server;
  SO_MoreApps settings;
  std::vector<Line> log;
  tw::GameObject* pageObject = nullptr;
  AdsController* page = nullptr;
  tw::Image* main = nullptr;
  tw::Image* back[3] = {nullptr, nullptr, nullptr};
  double longestFrame = 0;

 private:
  tw::Image* Slot(const std::string& name) {
    tw::GameObject* o = world.CreateObject(name, &pageObject->transform());
    auto* image = o->AddComponent<tw::Image>();
    image->color = tw::Color(0.16f, 0.19f, 0.26f, 1);
    o->AddComponent<tw::Button>();
    return image;
  }
};

}  // namespace moreapps_test
