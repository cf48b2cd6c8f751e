// The menu's link buttons (rate, more games, privacy policy, opened in the browser), its click
// sound and its alternative settings widgets (drop-downs and on/off buttons).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "shared/MainMenuNewState.h"

namespace tw {
class AudioSource;
class Dropdown;
class Button;
}  // namespace tw

// The build's web links (a settings asset, "Garage/SO_GameLinks").
class SO_GameLinks : public tw::Asset {
 public:
  std::string RateUs;         // this game's store page
  std::string MoreGames;      // the maker's page in the store
  std::string PrivacyPolicy;  // the privacy-policy page
};

class MainMenuNew : public tw::Component {
 public:
  tw::Ref<tw::AudioSource> clickSOund;
  tw::Ref<tw::Dropdown> qualitySetting, controlSettings;
  tw::Ref<tw::Button> musicOn, musicOff, sfxOn, sfxOff;
  static inline bool& sfxSound = shared::MainMenuNew.sfxSound;
  int controlsType = 0;
  tw::Ref<SO_GameLinks> links;  // none: the resource "Garage/SO_GameLinks"

  void OnCreated() override;

  void SetTrue(tw::GameObject* target);
  void SetFalse(tw::GameObject* target);
  void RateUs();
  void More();
  void Privacy();
  void PlayCLickSOund();
  void SetQuality();
  void SetCOntrols();
  void UiChangeSfxSettings();
  void QuitApp();

 private:
  SO_GameLinks* Links();
  void Open(const std::string SO_GameLinks::*link, const char* what);
};
