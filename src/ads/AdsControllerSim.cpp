// The more-apps page's part in the application: --more-apps-url for this run, and the headless
// summary's more-apps fields (the rotation counters of the save; where a page ran, the version it
// shows, the store id in each slot and the last store link a tap opened).
#include <string>

#include "ads/AdsController.h"
#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"

TW_REGISTRATION(AdsControllerAppHooks) {
  tw::GameHooks::AddStartup([](tw::World&, const tw::AppOptions& o) {
    shared::AdsController.configFileUrlOverride = o.moreAppsUrl;
  });
  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    tw::PrefStore& prefs = tw::PrefStore::Current();
    f.emplace_back("MainAdNmbr", std::to_string(prefs.GetInt(AdsController::MainAdNmbrKey, 0)));
    f.emplace_back("BackAdNmbr", std::to_string(prefs.GetInt(AdsController::BackAdNmbrKey, 0)));
    AdsController* page = w.FindObjectOfType<AdsController>(true);
    if (!page) return;
    f.emplace_back("moreAppsVersion",
                   page->_currentDesc ? std::to_string(page->_currentDesc->Version) : "null");
    std::string slots = "[";
    for (size_t i = 0; i < page->slotIndexes().size(); ++i) {
      const int c = page->slotIndexes()[i];
      if (i) slots += ",";
      slots += c >= 0 && page->_currentDesc && c < page->_currentDesc->AppsCount
                   ? tw::JsonString(page->_currentDesc->Items[static_cast<size_t>(c)].Id)
                   : "null";
    }
    f.emplace_back("moreAppsSlots", slots + "]");
    f.emplace_back("moreAppsOpened",
                   page->lastOpened().empty() ? "null" : tw::JsonString(page->lastOpened()));
  });
}
