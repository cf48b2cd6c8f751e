// The audio manager: volumes on the registered sources; music paused and resumed, not restarted.
#include "garage/AudioManager.h"

#include "platform/core/TypeRegistry.h"
#include "shared/AudioManagerState.h"
#include "state/SO_MainManager.h"

TW_COMPONENT(AudioManager) {
  t.Field("AsSfx", &AudioManager::AsSfx);
  t.Field("AsMusic", &AudioManager::AsMusic);
  t.Field("GameSfx", &AudioManager::GameSfx);
  t.Field("GameMusic", &AudioManager::GameMusic);
  t.Method("FncCheckAudioSettings", &AudioManager::FncCheckAudioSettings);
  t.Method("ChangeMultiSfxSettings", &AudioManager::ChangeMultiSfxSettings);
  t.Method("ChangeMultiMusicSettings", &AudioManager::ChangeMultiMusicSettings);
}

void AudioManager::OnCreated() {
  shared::AudioManager.DelCheckAudioSettings.Set([this] { FncCheckAudioSettings(); }, this);
}

void AudioManager::OnStart() {
  SO_MainManager* settings = SO_MainManager::Instance();
  if (!settings) return;
  settings->DelSfxSettings.Set([this] { FncCheckAudioSettings(); }, this);
  FncCheckAudioSettings();
}

void AudioManager::FncCheckAudioSettings() {
  const SO_MainManager* settings = SO_MainManager::Instance();
  if (!settings) return;
  ChangeMultiSfxSettings(settings->SfxVolume);
  ChangeMultiMusicSettings(settings->MusicVolume);
}

void AudioManager::ChangeMultiSfxSettings(float volume) {
  // Sources destroyed meanwhile stay in the list and are skipped.
  for (const tw::Ref<tw::AudioSource>& ref : GameSfx)
    if (tw::AudioSource* s = ref.get()) s->volume = volume;
}

void AudioManager::ChangeMultiMusicSettings(float volume) {
  tw::AudioSource* music = GameMusic.get();
  if (!music) return;
  music->volume = volume;
  if (volume > 0) {
    // Music that was off when its handler came on was switched off with it; switching the
    // music on must be heard, so it comes on (and starts) here.
    if (!music->enabled()) music->SetEnabled(true);
    music->UnPause();
  } else {
    music->Pause();
  }
}
