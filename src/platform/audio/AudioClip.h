// A sound clip resource: decoded 16-bit PCM in memory, loaded from a WAV file. Clips are owned by
// whoever loaded them (the resource store); sources refer to them through Ref<AudioClip>.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace tw {

class AudioClip : public Object {
 public:
  // `samples` are interleaved (left, right for stereo); `channels` is 1 or 2.
  AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  // Sample frames per second (a frame holds one sample per channel).
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Duration at pitch 1, in seconds.
  double length() const { return static_cast<double>(frames()) / frequency_; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int frequency_;
  int channels_;
  std::vector<int16_t> samples_;
};

// Decodes a WAV image (RIFF, 8- or 16-bit integer PCM, mono or stereo; plain or extensible
// header). On failure returns nullptr and sets `error` to one line naming the problem
// (without a file name).
std::unique_ptr<AudioClip> ParseWavClip(std::span<const uint8_t> bytes, std::string name,
                                        std::string& error);

// Reads and decodes a WAV file; the clip is named after the file's stem ("Sounds/Crash.wav" is
// "Crash"). On failure returns nullptr and sets `error` to "PATH: problem".
std::unique_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error);

}  // namespace tw
