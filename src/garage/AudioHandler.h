// Tags the audio sources of its object as effects or music: when enabled it gives them the saved
// volume, switches them on only if that volume is above 0 and registers them with the scene's
// audio manager; when disabled it takes them out again.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

enum class AudioTypes { Sfx = 0, Music = 1 };

class AudioHandler : public tw::Component {
 public:
  AudioTypes AudioType = AudioTypes::Sfx;
  std::vector<tw::Ref<tw::AudioSource>> audioSources;  // this object's sources, when enabled

  void OnEnabled() override;
  void OnDisabled() override;
};
