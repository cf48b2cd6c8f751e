// The link buttons, the click sound and the alternative settings widgets.
#include "garage/MainMenuNew.h"

#include "platform/app/OpenUrl.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "state/SO_MainManager.h"

// Runs menu actions that are registered by name. The link buttons share one path, which finds the
// links record, picks one address from it and opens it. The settings actions read the current
// state of their widgets when called, so a widget must already show the new choice. Missing
// widgets or services are tolerated, mostly by doing nothing.
TW_COMPONENT(SO_GameLinks) {
  t.Field("RateUs", &SO_GameLinks::RateUs);
  t.Field("MoreGames", &SO_GameLinks::MoreGames);
  t.Field("PrivacyPolicy", &SO_GameLinks::PrivacyPolicy);
}

TW_COMPONENT(MainMenuNew) {
  t.Field("clickSOund", &MainMenuNew::clickSOund);
  t.Field("qualitySetting", &MainMenuNew::qualitySetting);
  t.Field("controlSettings", &MainMenuNew::controlSettings);
  t.Field("musicOn", &MainMenuNew::musicOn);
  t.Field("musicOff", &MainMenuNew::musicOff);
  t.Field("sfxOn", &MainMenuNew::sfxOn);
  t.Field("sfxOff", &MainMenuNew::sfxOff);
  t.Field("controlsType", &MainMenuNew::controlsType);
  t.Field("links", &MainMenuNew::links);
  t.Method("SetTrue", &MainMenuNew::SetTrue);
  t.Method("SetFalse", &MainMenuNew::SetFalse);
  t.Method("RateUs", &MainMenuNew::RateUs);
  t.Method("More", &MainMenuNew::More);
  t.Method("Privacy", &MainMenuNew::Privacy);
  t.Method("PlayCLickSOund", &MainMenuNew::PlayCLickSOund);
  t.Method("SetQuality", &MainMenuNew::SetQuality);
  t.Method("SetCOntrols", &MainMenuNew::SetCOntrols);
  t.Method("UiChangeSfxSettings", &MainMenuNew::UiChangeSfxSettings);
  t.Method("QuitApp", &MainMenuNew::QuitApp);
}

void MainMenuNew::OnCreated() {
  // Effects are not forced on here: the garage shows and applies the stored choice, and forcing
  // it would turn the player's "effects off" back on at every visit (and save it so).
  if (SO_MainManager* settings = SO_MainManager::Instance()) sfxSound = settings->SfxVolume > 0;
}

void MainMenuNew::SetTrue(tw::GameObject* target) {
  if (target) target->SetActive(true);
}

void MainMenuNew::SetFalse(tw::GameObject* target) {
  if (target) target->SetActive(false);
}

// An authored record wins; otherwise it is loaded on first use and kept. A load that yields
// nothing is tried again at the next call.
SO_GameLinks* MainMenuNew::Links() {
  if (!links) links = tw::Resources::Load<SO_GameLinks>("Garage/SO_GameLinks");
  return links.get();
}

// The member pointer selects which address to read, so one check covers all three buttons; a
// missing record and an empty address are reported alike.
void MainMenuNew::Open(const std::string SO_GameLinks::*link, const char* what) {
  SO_GameLinks* l = Links();
  if (!l || (l->*link).empty()) {
    tw::Log::Error("{}: this build has no {} link", name(), what);
    return;
  }
  tw::OpenUrl(l->*link);
}

void MainMenuNew::RateUs() { Open(&SO_GameLinks::RateUs, "rate"); }
void MainMenuNew::More() { Open(&SO_GameLinks::MoreGames, "more-games"); }
void MainMenuNew::Privacy() { Open(&SO_GameLinks::PrivacyPolicy, "privacy-policy"); }

void MainMenuNew::PlayCLickSOund() {
  if (tw::AudioSource* s = clickSOund.get()) s->Play();
}

void MainMenuNew::SetQuality() {
  tw::Dropdown* d = qualitySetting.get();
  // Entries 1 to 3 map to quality levels 0 to 2; entry 0 and anything above 3 change nothing.
  if (!d || d->value < 1 || d->value > 3) return;
  if (tw::Renderer* r = world().service<tw::Renderer>()) r->SetQualityLevel(d->value - 1);
}

void MainMenuNew::SetCOntrols() {
  tw::Dropdown* d = controlSettings.get();
  // The same shift by one applies here: entry 2 stores 1, and an out-of-range entry keeps the
  // previous type.
  if (d && d->value >= 1 && d->value <= 3) controlsType = d->value - 1;
}

void MainMenuNew::UiChangeSfxSettings() {
  // The state comes from whether the "on" widget is visible, so its parents must be active too; an
  // unset widget counts as off.
  const bool on = sfxOn && sfxOn->gameObject()->activeInHierarchy();
  // Only full or zero volume is written, so a stored 0.4 becomes 1 or 0.
  if (SO_MainManager* settings = SO_MainManager::Instance()) settings->SfxVolume = on ? 1.0f : 0.0f;
  sfxSound = on;
  tw::Log::Info("{}", on ? 1.0f : 0.0f);
}

void MainMenuNew::QuitApp() { world().RequestQuit(); }
