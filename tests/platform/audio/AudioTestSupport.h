// Helpers of the audio tests: tones as clips, WAV images built byte by byte, log capture.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tw::test {

// A sine tone of `hz` at `amplitude` (0..1), mono 16-bit.
inline std::unique_ptr<AudioClip> MakeTone(double hz, double seconds, double amplitude = 0.3,
                                           int rate = 44100) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate + 0.5));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(std::lrint(amplitude * 32767.0 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  return std::make_unique<AudioClip>("tone", rate, 1, std::move(s));
}

// Little-endian byte builder for WAV images, including broken ones.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& Tag(const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    return *this;
  }
  Bytes& U16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& Raw(std::vector<uint8_t> v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
};

// Captures log lines for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  size_t Count(std::string_view part) const {
    size_t n = 0;
    for (const auto& e : errors) n += e.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> errors;
};

}  // namespace tw::test
