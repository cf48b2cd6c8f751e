// The scene's audio manager: the effect sources and the music source the audio handlers
// registered, and the saved effects and music volumes applied to them whenever the settings
// record reports a change or a scene part asks.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "state/Singleton.h"

class AudioManager : public GenericSingleton<AudioManager> {
 public:
  // ---- authored references, not used by the code
  tw::Ref<tw::AudioSource> AsSfx, AsMusic;
  // ---- registered by the audio handlers
  std::vector<tw::Ref<tw::AudioSource>> GameSfx;  // effect sources, in registration order
  tw::Ref<tw::AudioSource> GameMusic;             // the music source, at most one

  // Becomes the one the lower subsystems reach (the run HUD, the car's sounds).
  void OnCreated() override;
  // Listens to the settings record's volume changes (replacing any earlier listener), then
  // applies the volumes.
  void OnStart() override;

  // The record's effects volume on every effect source, then its music volume on the music.
  void FncCheckAudioSettings();
  // `volume` on every registered effect source that still exists, first to last.
  void ChangeMultiSfxSettings(float volume);
  // `volume` on the music source, which then plays on (volume > 0) or pauses where it is.
  void ChangeMultiMusicSettings(float volume);
};
