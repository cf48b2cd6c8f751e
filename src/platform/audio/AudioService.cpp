// The per-World audio service: back-end selection, the end-of-frame update of every source's
// clock, and the mirroring of source state onto device voices.
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tw {
namespace {
// A clock within this of the clip's end has reached it: float frame times summed in double
// otherwise leave a 1 s clip a hair short after 50 frames of 0.02 s.
constexpr double kEndTolerance = 1e-4;
}  // namespace

bool ParseAudioBackend(std::string_view name, AudioBackend& out) {
  if (name == "null") out = AudioBackend::Null;
  else if (name == "openal") out = AudioBackend::OpenALDefault;
  else if (name == "openal-null") out = AudioBackend::OpenALNull;
  else if (name == "wave") out = AudioBackend::OpenALWaveFile;
  else return false;
  return true;
}

const char* AudioBackendName(AudioBackend b) {
  switch (b) {
    case AudioBackend::Null: return "null";
    case AudioBackend::OpenALDefault: return "openal";
    case AudioBackend::OpenALNull: return "openal-null";
    case AudioBackend::OpenALWaveFile: return "wave";
  }
  return "?";
}

AudioService::AudioService(World& world, AudioBackend backend, const AudioOptions& options)
    : world_(world), backend_(backend) {
  if (backend == AudioBackend::Null) return;
  std::string error;
  device_ = OpenOpenALDevice(backend, options, error);
  if (!device_) Log::Error("{}", error);
}

AudioService::~AudioService() = default;

bool AudioService::hasOutput() const { return device_ && device_->ok(); }

AudioService::Stats AudioService::stats() const { return device_ ? device_->stats() : Stats{}; }

void AudioService::Register(AudioSource* s) {
  if (s->registered_) return;
  s->registered_ = true;
  sources_.emplace_back(s);
}

void AudioService::Unregister(AudioSource* s) {
  if (!s->registered_) return;
  s->registered_ = false;
  std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return r.get() == s || !r; });
}

void AudioService::Register(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
    listeners_.emplace_back(l);
}

void AudioService::Unregister(AudioListener* l) {
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return r.get() == l || !r; });
}

void AudioService::ForgetVoices(AudioSource& s) {
  // Voices of a closed device are gone; the next device picks the sounds up where they are.
  s.main_.voice = 0;
  s.main_.voiceTried = false;
  for (auto& t : s.oneShots_) {
    t.voice = 0;
    t.voiceTried = false;
  }
}

void AudioService::StopVoice(uint32_t voice) {
  if (device_) device_->Stop(voice);
}

void AudioService::Update(double dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  size_t live = 0;
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i].get();
    if (!s) continue;
    UpdateSource(*s, dt);
    sources_[live++] = sources_[i];
  }
  sources_.resize(live);
  UpdateListener();
  if (!device_) return;
  std::erase_if(draining_, [this](uint32_t v) {
    if (!device_->Finished(v)) return false;
    device_->Stop(v);
    return true;
  });
  device_->EndFrame();
}

void AudioService::UpdateSource(AudioSource& s, double dt) {
  using Track = AudioSource::Track;
  const double step = s.paused_ ? 0.0 : dt * s.effectivePitch();
  // Advances one track's clock; false once it has ended.
  auto advance = [step](Track& t, bool looping) {
    const AudioClip* c = t.clip.get();
    if (!c) return false;  // the clip was unloaded
    if (t.fresh) {
      t.fresh = false;
      return true;
    }
    t.position += step;
    const double len = c->length();
    if (t.position + kEndTolerance >= len) {
      if (!looping) return false;
      t.position = std::fmod(t.position, len);
      if (t.position + kEndTolerance >= len) t.position = 0;
    }
    return true;
  };
  // The voice of an ended track plays out its last samples, then returns to the pool.
  auto retire = [this](Track& t) {
    if (!t.voice) return;
    if (device_) {
      device_->MarkStealable(t.voice);
      draining_.push_back(t.voice);
    }
    t.voice = 0;
  };

  if (s.mainActive_) {
    if (!s.MainActive()) {
      s.DropTrack(s.main_);
      s.mainActive_ = false;
    } else if (!advance(s.main_, s.loop)) {
      retire(s.main_);
      s.mainActive_ = false;
    }
  }
  std::erase_if(s.oneShots_, [&](Track& t) {
    if (advance(t, false)) return false;
    retire(t);
    return true;
  });

  if (!device_ || !device_->ok()) return;
  VoiceParams p;
  p.gain = s.mute ? 0.0f : s.effectiveVolume();
  p.pitch = s.effectivePitch();
  p.paused = s.paused_;
  p.spatial = s.spatialBlend >= 0.5f;
  if (p.spatial) {
    p.position = s.transform().position();
    p.minDistance = std::max(s.minDistance, 0.001f);
    p.maxDistance = std::max(s.maxDistance, p.minDistance);
  }
  // Keeps a track's voice in step. A clip that got no voice asks again every frame; a one-shot
  // asks once, as a one-shot that starts late would sound wrong.
  auto sync = [&](Track& t, const VoiceParams& vp, bool stealable) {
    if (t.voice) {
      if (device_->Finished(t.voice)) {
        device_->Stop(t.voice);
        t.voice = 0;
        t.voiceTried = true;
      } else {
        device_->Update(t.voice, vp);
      }
      return;
    }
    if (t.voiceTried || vp.paused || !t.clip) return;
    t.voice = device_->Start(*t.clip.get(), vp, t.position, stealable);
    if (t.voice || stealable) t.voiceTried = true;
  };
  if (s.mainActive_) {
    VoiceParams mp = p;
    mp.loop = s.loop;
    sync(s.main_, mp, false);
  }
  for (Track& t : s.oneShots_) {
    VoiceParams op = p;
    op.gain = p.gain * t.volumeScale;
    sync(t, op, true);
  }
}

void AudioService::UpdateListener() {
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
  if (listeners_.size() > 1 && !warnedListeners_) {
    warnedListeners_ = true;
    Log::Error("audio: {} audio listeners are active; the one on '{}' is used", listeners_.size(),
               listeners_.front()->name());
  }
  if (!device_) return;
  if (listeners_.empty()) {
    device_->SetListener(Vec3{0, 0, 0}, kForward, kUp);
    return;
  }
  const Transform& t = listeners_.front()->transform();
  device_->SetListener(t.position(), t.forward(), t.up());
}

AudioService& InstallAudio(World& world, AudioBackend backend, const AudioOptions& options) {
  AudioService* old = world.service<AudioService>();
  std::vector<Ref<AudioSource>> sources;
  std::vector<Ref<AudioListener>> listeners;
  if (old) {
    // Close the old device first: two wave writers would write one file.
    old->device_.reset();
    old->draining_.clear();
    sources = std::move(old->sources_);
    listeners = std::move(old->listeners_);
  }
  auto svc = std::make_shared<AudioService>(world, backend, options);
  for (auto& r : sources) {
    if (AudioSource* s = r.get()) {
      AudioService::ForgetVoices(*s);
      svc->sources_.push_back(r);
    }
  }
  svc->listeners_ = std::move(listeners);
  if (!old) {
    world.AddStageHandler(Stage::EndOfFrame, [&world] {
      if (AudioService* s = world.service<AudioService>()) s->Update(world.time().unscaledDeltaTime);
    });
  }
  return *world.SetService(std::move(svc));
}

AudioService& AudioOf(World& world) {
  if (AudioService* s = world.service<AudioService>()) return *s;
  return InstallAudio(world, AudioBackend::Null);
}

}  // namespace tw
