// The per-World audio service: installs an output back-end into a World and updates every
// AudioSource at the end of each frame (clocks, finished one-shots, device voices, listener).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace tw {

class World;
class AudioDevice;

enum class AudioBackend {
  Null,            // no sound library at all; sources keep their state and timing
  OpenALDefault,   // the system's output device (windowed runs)
  OpenALNull,      // OpenAL mixing into nothing (headless runs that exercise OpenAL)
  OpenALWaveFile,  // OpenAL mixing into a WAV file, in real time (tests)
};

struct AudioOptions {
  std::string waveFile;    // OpenALWaveFile: where the mix is written (required)
  std::string deviceName;  // OpenAL back-ends: a named output device; empty for the default
  int maxVoices = 64;      // device voices shared by every source; one-shots beyond are stolen or silent
};

// "null", "openal", "openal-null", "wave"; returns false for anything else.
bool ParseAudioBackend(std::string_view name, AudioBackend& out);
const char* AudioBackendName(AudioBackend b);

class AudioService {
 public:
  AudioService(World& world, AudioBackend backend, const AudioOptions& options);
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  AudioBackend backend() const { return backend_; }
  // An OpenAL device is open and sound is being mixed (false for Null, after a failure to open,
  // or once the device was lost).
  bool hasOutput() const;

  struct Stats {
    int voicesInUse = 0;   // device voices sounding or paused now
    long voicesStarted = 0;
    long voicesStolen = 0; // one-shots cut short to make room
    long voicesRefused = 0; // sounds left silent for want of a voice
  };
  Stats stats() const;
  size_t sourceCount() const { return sources_.size(); }

  // The end-of-frame update; `realSeconds` is the frame's real time. The World calls it.
  void Update(double realSeconds);

 private:
  friend class AudioSource;
  friend class AudioListener;
  friend AudioService& InstallAudio(World&, AudioBackend, const AudioOptions&);
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Register(AudioListener* l);
  void Unregister(AudioListener* l);
  void StopVoice(uint32_t voice);
  static void ForgetVoices(AudioSource& s);
  void UpdateSource(AudioSource& s, double dt);
  void UpdateListener();

  World& world_;
  AudioBackend backend_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<uint32_t> draining_;  // voices whose sound ended logically, released once silent
  bool warnedListeners_ = false;
};

// Installs (or replaces) the World's audio service with this back-end and hooks its update into
// Stage::EndOfFrame. An OpenAL back-end that cannot start logs one error line and the service
// goes on silent. Returns the service (owned by the World).
AudioService& InstallAudio(World& world, AudioBackend backend, const AudioOptions& options = {});

// The World's audio service; installs the Null back-end if none was installed yet.
AudioService& AudioOf(World& world);

}  // namespace tw
