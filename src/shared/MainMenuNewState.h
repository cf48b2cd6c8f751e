// Class-wide state of the menu's link and alternative-settings component: whether its effects
// buttons last left the effects on.
#pragma once

namespace shared {

struct MainMenuNewState {
  bool sfxSound = false;
};
inline MainMenuNewState MainMenuNew;

}  // namespace shared
