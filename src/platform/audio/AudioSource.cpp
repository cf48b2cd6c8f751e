// AudioSource: the playback state machine the game sees. The audio service
// advances the clocks and mirrors the state onto device voices at the end of each frame.
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioService.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw {

TW_COMPONENT(AudioSource) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnEnable", &AudioSource::playOnEnable);
  t.Field("mute", &AudioSource::mute);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Method("Play", &AudioSource::Play);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
  t.Method("Stop", &AudioSource::Stop);
}

namespace {
// NaN from a bad computation must not reach the mixer; it counts as the neutral value.
float Sane(float v, float neutral, float lo, float hi) {
  if (!std::isfinite(v)) return std::isinf(v) && v > 0 ? hi : (std::isinf(v) ? lo : neutral);
  return Clamp(v, lo, hi);
}
}  // namespace

float AudioSource::effectiveVolume() const { return Sane(volume, 0.0f, 0.0f, 1.0f); }
float AudioSource::effectivePitch() const { return Sane(pitch, 1.0f, 0.0f, 16.0f); }

bool AudioSource::MainActive() const {
  // Changing the clip field ends the clip that was playing.
  return mainActive_ && main_.clip.get() && main_.clip == clip.get();
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (MainActive()) return true;
  for (const Track& t : oneShots_)
    if (t.clip.get()) return true;
  return false;
}

float AudioSource::time() const { return MainActive() ? static_cast<float>(main_.position) : 0.0f; }

void AudioSource::DropTrack(Track& t) {
  if (t.voice) {
    if (AudioService* svc = world().service<AudioService>()) svc->StopVoice(t.voice);
    t.voice = 0;
  }
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  if (mainActive_) DropTrack(main_);
  mainActive_ = false;
  paused_ = false;
  if (!clip) return;
  main_ = Track{};
  main_.clip = clip;
  mainActive_ = true;
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot) return;
  // Enough for any burst the game makes; beyond it the oldest one-shot gives way.
  constexpr size_t kMaxOneShots = 32;
  if (oneShots_.size() >= kMaxOneShots) {
    DropTrack(oneShots_.front());
    oneShots_.erase(oneShots_.begin());
  }
  Track t;
  t.clip = oneShot;
  t.volumeScale = Sane(volumeScale, 0.0f, 0.0f, 16.0f);
  oneShots_.push_back(std::move(t));
}

void AudioSource::Pause() {
  if (mainActive_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  if (mainActive_) DropTrack(main_);
  mainActive_ = false;
  main_ = Track{};
  for (Track& t : oneShots_) DropTrack(t);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::OnEnabled() {
  AudioOf(world()).Register(this);
  if (playOnEnable && clip) Play();
}

void AudioSource::OnDisabled() {
  // A disabled source is silent; enabling it again starts afresh.
  Stop();
  if (AudioService* svc = world().service<AudioService>()) svc->Unregister(this);
}

void AudioSource::OnDestroyed() {
  Stop();
  if (AudioService* svc = world().service<AudioService>()) svc->Unregister(this);
}

}  // namespace tw
