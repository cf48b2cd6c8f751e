// AudioListener: registers with the World's audio service, which reads its transform each frame.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioService.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw {

TW_COMPONENT(AudioListener) {}

void AudioListener::OnEnabled() { AudioOf(world()).Register(this); }

void AudioListener::OnDisabled() {
  if (AudioService* svc = world().service<AudioService>()) svc->Unregister(this);
}

}  // namespace tw
