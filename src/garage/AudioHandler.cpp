// Audio handlers: the saved volumes reach every source that carries one.
#include "garage/AudioHandler.h"

#include <algorithm>

#include "garage/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "state/SO_MainManager.h"

TW_REGISTRATION(AudioHandlerEnums) {
  tw::RegisterEnumType<AudioTypes>("AudioTypes", {{"Sfx", 0}, {"Music", 1}});
}

TW_COMPONENT(AudioHandler) {
  t.Field("AudioType", &AudioHandler::AudioType);
  t.Field("audioSources", &AudioHandler::audioSources);
}

void AudioHandler::OnEnabled() {
  audioSources.clear();
  for (tw::AudioSource* s : gameObject()->GetComponents<tw::AudioSource>())
    audioSources.emplace_back(s);
  const SO_MainManager* settings = SO_MainManager::Instance();
  const float sfx = settings ? settings->SfxVolume : 1.0f;
  const float music = settings ? settings->MusicVolume : 1.0f;
  AudioManager* manager = AudioManager::Instance();
  // Copied: switching a source off or on runs its hooks.
  const std::vector<tw::Ref<tw::AudioSource>> sources = audioSources;
  for (const tw::Ref<tw::AudioSource>& ref : sources) {
    tw::AudioSource* s = ref.get();
    if (!s) continue;
    if (AudioType == AudioTypes::Music) {
      s->volume = music;
      manager->GameMusic = audioSources.front();
      s->SetEnabled(music > 0);
    } else {
      s->volume = sfx;
      manager->GameSfx.push_back(ref);
      s->SetEnabled(sfx > 0);
    }
  }
}

void AudioHandler::OnDisabled() {
  // Looked up, never made: a scene without a manager has nothing to take the sources out of.
  AudioManager* manager = world().FindObjectOfType<AudioManager>();
  if (!manager) return;
  for (const tw::Ref<tw::AudioSource>& ref : audioSources) {
    if (AudioType == AudioTypes::Music) {
      manager->GameMusic = {};
    } else if (tw::AudioSource* source = ref.get()) {
      // One registration out per source, as each enable put one in.
      auto& list = manager->GameSfx;
      auto it = std::find_if(list.begin(), list.end(), [source](const tw::Ref<tw::AudioSource>& s) {
        return s.get() == source;
      });
      if (it != list.end()) list.erase(it);
    }
  }
}
