// WAV decoding for AudioClip and its resource loader. Every length read from the file is checked
// against the bytes actually present before it is used: a damaged file gives an error line.
#include "platform/audio/AudioClip.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>

#include "platform/content/Resources.h"
#include "platform/core/Files.h"
#include "platform/core/TypeRegistry.h"

namespace tw {
namespace {

// Six minutes of CD-quality stereo, far above any clip the game ships; a larger file is refused
// before anything is allocated for it.
constexpr size_t kMaxWavBytes = 64u << 20;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by every KSDATAFORMAT_SUBTYPE GUID; its first two bytes hold the format tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = fmt::format("format chunk is {} bytes, expected at least 16", size);
    return false;
  }
  f.tag = Le16(p);
  f.channels = Le16(p + 2);
  f.rate = Le32(p + 4);
  f.blockAlign = Le16(p + 12);
  f.bits = Le16(p + 14);
  if (f.tag == kFormatExtensible) {
    if (size < 40) {
      error = "extensible format chunk is too short";
      return false;
    }
    const uint8_t* guid = p + 24;
    if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) {
      error = "unsupported WAV sub-format; expected integer PCM";
      return false;
    }
    f.tag = Le16(guid);
    // The container size may exceed the valid bits; only whole 8/16-bit containers are read.
  }
  if (f.tag != kFormatPcm) {
    error = fmt::format("unsupported WAV encoding {} ({}-bit); expected 8- or 16-bit integer PCM",
                        f.tag == 3 ? std::string("IEEE float") : fmt::format("format {}", f.tag),
                        f.bits);
    return false;
  }
  if (f.bits != 8 && f.bits != 16) {
    error = fmt::format("unsupported sample size {} bits; expected 8 or 16", f.bits);
    return false;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = fmt::format("unsupported channel count {}; expected 1 or 2", f.channels);
    return false;
  }
  if (f.rate < 1000 || f.rate > 384000) {
    error = fmt::format("implausible sample rate {} Hz", f.rate);
    return false;
  }
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = fmt::format("block size {} does not match {} channel(s) of {} bits", f.blockAlign,
                        f.channels, f.bits);
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  // A stereo clip always holds whole frames.
  if (channels_ == 2 && samples_.size() % 2) samples_.pop_back();
}

std::unique_ptr<AudioClip> ParseWavClip(std::span<const uint8_t> bytes, std::string name,
                                        std::string& error) {
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return nullptr;
  }
  Format f;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= n) {
    const uint8_t* id = d + pos;
    const uint32_t size = Le32(d + pos + 4);
    const size_t body = pos + 8;
    const size_t available = n - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (size > available) {
        error = "truncated: format chunk runs past the end of the file";
        return nullptr;
      }
      if (!ReadFormat(d + body, size, f, error)) return nullptr;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk comes before the format chunk";
        return nullptr;
      }
      if (size > available) {
        error = fmt::format("truncated: data chunk declares {} bytes, {} present", size, available);
        return nullptr;
      }
      if (size % f.blockAlign != 0) {
        error = fmt::format("data chunk of {} bytes ends inside a sample frame", size);
        return nullptr;
      }
      if (size == 0) {
        error = "no audio samples";
        return nullptr;
      }
      const size_t count = size / (f.bits / 8);
      std::vector<int16_t> samples(count);
      const uint8_t* s = d + body;
      if (f.bits == 16) {
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(Le16(s + 2 * i));
      } else {
        // 8-bit WAV is unsigned with 128 as silence.
        for (size_t i = 0; i < count; ++i)
          samples[i] = static_cast<int16_t>((static_cast<int>(s[i]) - 128) * 256);
      }
      return std::make_unique<AudioClip>(std::move(name), static_cast<int>(f.rate), f.channels,
                                         std::move(samples));
    }
    // Chunks are padded to an even length.
    const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
    if (next > n) break;
    pos = static_cast<size_t>(next);
  }
  error = haveFormat ? "truncated: no data chunk" : "truncated: no format chunk";
  return nullptr;
}

namespace {

// Reads and decodes; `problem` does not name the file.
std::unique_ptr<AudioClip> ReadWavFile(const std::string& path, std::string& problem) {
  std::string bytes;
  if (!ReadRegularFile(path, kMaxWavBytes, bytes, problem)) return nullptr;
  return ParseWavClip(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      std::filesystem::path(path).stem().string(), problem);
}

// Resources::Load<AudioClip>("Sounds/Crash") reads Resources/Sounds/Crash.wav; the store names
// the file in its error line.

}  // namespace

TW_REGISTRATION(WavLoader) {
  Resources::RegisterFileLoader(
      ".wav", typeid(AudioClip),
      [](const std::string& file, std::string& error) -> std::unique_ptr<Object> {
        return ReadWavFile(file, error);
      });
}

std::unique_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error) {
  std::string problem;
  auto clip = ReadWavFile(path, problem);
  if (!clip) error = fmt::format("{}: {}", path, problem);
  return clip;
}

}  // namespace tw
