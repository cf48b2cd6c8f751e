// The output back-end behind the audio service: voices that play clips. Internal to the audio
// module; the Null back-end has no device at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace tw {

// What a voice should sound like this frame.
struct VoiceParams {
  float gain = 1;      // linear, already clamped
  float pitch = 1;     // already clamped
  bool loop = false;
  bool paused = false;
  bool spatial = false;  // placed at `position`, else heard the same everywhere
  Vec3 position{0, 0, 0};  // world, scene units
  float minDistance = 1;
  float maxDistance = 500;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Still mixing (false once the device was lost).
  virtual bool ok() const = 0;
  // Starts `clip` `offset` seconds in. A stealable voice may be taken for a later sound when
  // every voice is busy. Returns 0 when no voice could be had. Handles are never reused.
  virtual uint32_t Start(const AudioClip& clip, const VoiceParams& p, double offset,
                         bool stealable) = 0;
  virtual void Update(uint32_t voice, const VoiceParams& p) = 0;
  virtual void MarkStealable(uint32_t voice) = 0;
  // The voice has played to its end (or is gone: stolen, its clip unloaded, the device lost).
  virtual bool Finished(uint32_t voice) = 0;
  // Silences the voice and returns it to the pool; an unknown handle is ignored.
  virtual void Stop(uint32_t voice) = 0;
  // World position and orientation of the listener.
  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  // Once per frame: frees what unloaded clips held, notices a lost device.
  virtual void EndFrame() = 0;
  virtual AudioService::Stats stats() const = 0;
};

// Opens an OpenAL output of that kind. On failure returns nullptr and sets `error` to one line.
std::unique_ptr<AudioDevice> OpenOpenALDevice(AudioBackend backend, const AudioOptions& options,
                                              std::string& error);

}  // namespace tw
