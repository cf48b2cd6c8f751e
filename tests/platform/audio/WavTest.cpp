// Decoding WAV files into clips: the formats the game uses, and damaged or foreign files, which
// must give one clear line and never a bad read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioTestSupport.h"
#include "platform/content/Resources.h"
#include "support/TestSupport.h"

using namespace tw;
using tw::test::Bytes;

namespace {

// A well-formed PCM WAV with `frames` frames of a ramp; `extra` chunks go before "data".
Bytes Wav(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames, uint16_t tag = 1,
          std::vector<uint8_t> extraChunk = {}) {
  // Whole bytes per sample. The byte rate, the block size and the data length are all worked out
  // from it, so the header agrees with itself until a test patches it.
  const uint32_t bytesPer = bits / 8u;
  const uint32_t dataBytes = frames * channels * bytesPer;
  Bytes w;
  // The RIFF size stays 0, and these files must still parse, so the parser may not depend on that
  // field. With no extra chunk the offsets are fixed: format fields from 20, block size at 32,
  // data size at 40, samples from 44. The damage tests patch bytes by these offsets, so a change
  // of layout here breaks them.
  w.Tag("RIFF").U32(0).Tag("WAVE");
  w.Tag("fmt ").U32(16).U16(tag).U16(channels).U32(rate).U32(rate * channels * bytesPer)
      .U16(static_cast<uint16_t>(channels * bytesPer)).U16(bits);
  w.Raw(extraChunk);
  w.Tag("data").U32(dataBytes);
  // Counts samples, not frames: in stereo, left and right take successive steps of the ramp.
  for (uint32_t i = 0; i < frames * channels; ++i) {
    // The 16-bit ramp wraps once it passes 32767: sample 328 is 32800, stored as -32736. The 8-bit
    // ramp runs from 128 to 227 and starts again.
    if (bits == 16) w.U16(static_cast<uint16_t>(static_cast<int16_t>(i * 100)));
    else w.b.push_back(static_cast<uint8_t>(128 + (i % 100)));
  }
  return w;
}

}  // namespace

TEST(Wav, DecodesTheSupportedFormats) {
  struct Case {
    const char* what;
    uint16_t channels, bits;
    uint32_t rate, frames;
  } cases[] = {
      {"mono 16-bit", 1, 16, 44100, 441},
      {"stereo 16-bit", 2, 16, 22050, 300},
      {"mono 8-bit", 1, 8, 11025, 100},
      {"stereo 8-bit", 2, 8, 8000, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto clip = ParseWavClip(Wav(c.channels, c.bits, c.rate, c.frames).b, "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.rate));
    EXPECT_EQ(clip->frames(), c.frames);
    // Length depends on frames, not samples: the stereo case of 300 frames at 22050 Hz holds 600
    // samples but lasts 300 / 22050 s.
    EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.rate, 1e-9);
  }
}

TEST(Wav, ConvertsSampleValues) {
  std::string error;
  auto c16 = ParseWavClip(Wav(1, 16, 44100, 3).b, "x", error);
  ASSERT_TRUE(c16);
  EXPECT_EQ(c16->samples(), (std::vector<int16_t>{0, 100, 200}));
  // 8-bit WAV is unsigned: 128 is silence, 228 is +100 steps of 256.
  Bytes w;
  // Built by hand because the ramp in Wav() never goes below 128, and the lowest byte value has to
  // be covered too.
  w.Tag("RIFF").U32(0).Tag("WAVE").Tag("fmt ").U32(16).U16(1).U16(1).U32(8000).U32(8000).U16(1).U16(8);
  // Each byte b becomes (b - 128) * 256, so 0 gives -32768, the bottom of the 16-bit range. The
  // pad byte is outside the declared size of 3 and must not turn into a fourth sample.
  w.Tag("data").U32(3).Raw({128, 228, 0}).Raw({0});  // odd chunk, padded
  auto c8 = ParseWavClip(w.b, "x", error);
  ASSERT_TRUE(c8) << error;
  EXPECT_EQ(c8->samples(), (std::vector<int16_t>{0, 25600, -32768}));
}

TEST(Wav, SkipsUnknownChunksAndReadsExtensibleHeaders) {
  std::string error;
  // An odd-sized "LIST" chunk before the data must be skipped with its pad byte.
  Bytes list;
  // The chunk fills 8 + 3 + 1 = 12 bytes, which moves "data" from offset 36 to 48. A reader that
  // stepped over only 11 would look for the next tag one byte early and miss the samples.
  list.Tag("LIST").U32(3).Raw({'a', 'b', 'c', 0});
  auto clip = ParseWavClip(Wav(1, 16, 44100, 10, 1, list.b).b, "x", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frames(), 10u);

  // The extensible header (as the OpenAL wave writer makes) with the PCM sub-format.
  Bytes x;
  // The format chunk is 40 bytes: the usual 16, a 2-byte extension size, and the 22 bytes it
  // announces. The real format code is in the first two bytes of the 16-byte sub-format at the
  // end, here 1 for PCM.
  x.Tag("RIFF").U32(0).Tag("WAVE").Tag("fmt ").U32(40).U16(0xFFFE).U16(1).U32(44100).U32(88200)
      .U16(2).U16(16).U16(22).U16(16).U32(4)
      .Raw({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  x.Tag("data").U32(4).U16(7).U16(9);
  auto ext = ParseWavClip(x.b, "x", error);
  ASSERT_TRUE(ext) << error;
  EXPECT_EQ(ext->samples(), (std::vector<int16_t>{7, 9}));
}

TEST(Wav, RejectsDamagedAndForeignFiles) {
  // Takes the file by value, so each cut works on its own copy.
  auto truncate = [](Bytes w, size_t keep) {
    w.b.resize(keep);
    return w;
  };
  Bytes floatExt;
  // The same extensible layout with sub-format code 3, IEEE float, and the sizes to match: 4 bytes
  // a frame, 44100 * 4 = 176400 bytes a second.
  floatExt.Tag("RIFF").U32(0).Tag("WAVE").Tag("fmt ").U32(40).U16(0xFFFE).U16(1).U32(44100)
      .U32(176400).U16(4).U16(32).U16(22).U16(32).U32(4)
      .Raw({0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  floatExt.Tag("data").U32(4).U32(0);
  Bytes foreignGuid = floatExt;
  // The sub-format starts at offset 44, so this alters its seventh byte and leaves the float code
  // in front intact. The expected message is about the sub-format, so the tail has to be checked
  // before the code is believed.
  foreignGuid.b[50] = 0x11;  // breaks the shared KSDATAFORMAT tail
  Bytes dataFirst;
  dataFirst.Tag("RIFF").U32(0).Tag("WAVE").Tag("data").U32(2).U16(0);
  Bytes badAlign = Wav(2, 16, 44100, 4);
  // 16-bit stereo needs 2 * 2 = 4 bytes a frame.
  badAlign.b[32] = 2;  // block size of a mono file in a stereo header
  Bytes hugeData = Wav(1, 16, 44100, 4);
  // The largest 32-bit size: added to an offset in 32 bits it would wrap round and could seem to
  // fit in the file.
  hugeData.b[40] = 0xFF, hugeData.b[41] = 0xFF, hugeData.b[42] = 0xFF, hugeData.b[43] = 0xFF;
  Bytes halfFrame = Wav(2, 16, 44100, 4);
  // The file is cut to the same 14 bytes, so the declared size matches what is present and only
  // the check for whole frames can refuse it.
  halfFrame.b[40] = 14;  // 14 bytes: three and a half stereo frames
  halfFrame.b.resize(44 + 14);

  // The cuts follow the layout of Wav(): 12 keeps just the RIFF and WAVE tags, 30 keeps 10 of the
  // 16 format bytes, 36 stops right before the data chunk, and 50 keeps 6 of its 20 sample bytes.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* expected;
  } cases[] = {
      {"empty", Bytes{}, "not a WAV file"},
      {"text", Bytes{{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}}, "not a WAV file"},
      {"header only", truncate(Wav(1, 16, 44100, 10), 12), "truncated: no format chunk"},
      {"cut in the format", truncate(Wav(1, 16, 44100, 10), 30), "truncated: format chunk"},
      {"cut before data", truncate(Wav(1, 16, 44100, 10), 36), "truncated: no data chunk"},
      {"cut in the data", truncate(Wav(1, 16, 44100, 10), 50), "truncated: data chunk declares 20 bytes, 6 present"},
      {"data size overflows", hugeData, "truncated: data chunk declares 4294967295 bytes"},
      {"half a frame", halfFrame, "ends inside a sample frame"},
      {"no samples", Wav(1, 16, 44100, 0), "no audio samples"},
      {"float", Wav(1, 32, 44100, 4, 3), "IEEE float"},
      {"float extensible", floatExt, "IEEE float"},
      {"foreign sub-format", foreignGuid, "unsupported WAV sub-format"},
      {"24-bit", Wav(1, 24, 44100, 4), "unsupported sample size 24"},
      {"ADPCM", Wav(1, 16, 44100, 4, 2), "format 2"},
      {"six channels", Wav(6, 16, 44100, 4), "channel count 6"},
      {"zero rate", Wav(1, 16, 0, 4), "sample rate 0"},
      {"block size", badAlign, "block size 2"},
      {"data before format", dataFirst, "before the format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(ParseWavClip(c.bytes.b, "x", error), nullptr);
    // Only a part of the message is matched, so the wording around it may change freely.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(Wav, LoadNamesTheFileInErrorsAndTheClipAfterIt) {
  tw::test::TempDir dir;
  const std::string good = dir.str() + "/Horn1.wav";
  {
    auto w = Wav(1, 16, 44100, 100);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(w.b.data()),
                                                static_cast<std::streamsize>(w.b.size()));
  }
  std::string error;
  auto clip = LoadWavClip(good, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "Horn1");

  const std::string bad = dir.str() + "/Bad.wav";
  // The tags are in their places, so the file passes as a WAV, but the four bytes after them are
  // too few for a chunk header.
  std::ofstream(bad) << "RIFF....WAVEjunk";
  EXPECT_EQ(LoadWavClip(bad, error), nullptr);
  // Finding the text at position 0 means the message starts with the full path.
  EXPECT_EQ(error.rfind(bad + ": truncated", 0), 0u) << error;

  EXPECT_EQ(LoadWavClip(dir.str() + "/Missing.wav", error), nullptr);
  // The same string serves every failure here, so each load must replace the old text rather than
  // add to it.
  EXPECT_EQ(error, dir.str() + "/Missing.wav: no such file");
  EXPECT_EQ(LoadWavClip(dir.str(), error), nullptr);
  EXPECT_EQ(error, dir.str() + ": it is a folder, not a file");
  EXPECT_EQ(LoadWavClip("/dev/zero", error), nullptr);  // never read without end
  EXPECT_EQ(error, "/dev/zero: it is a device, not a file");
}

TEST(Wav, ClipsLoadAsResourcesByPath) {
  tw::test::TempDir root;
  // Resource paths are relative to the "Resources" folder under a root and leave out the
  // extension: "Sounds/Beep" finds Resources/Sounds/Beep.wav.
  std::filesystem::create_directories(root.path() / "Resources/Sounds");
  auto write = [&](const char* rel, const std::vector<uint8_t>& b) {
    std::ofstream(root.path() / rel, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  write("Resources/Sounds/Beep.wav", Wav(1, 16, 44100, 441).b);
  write("Resources/Sounds/Broken.wav", Bytes{}.Tag("RIFF").U32(4).Tag("WAVE").b);
  Resources::SetRoots({root.str()});
  AudioClip* clip = Resources::Load<AudioClip>("Sounds/Beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Beep");
  EXPECT_NEAR(clip->length(), 0.01, 1e-9);
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Beep"), clip);  // cached

  std::string error;
  EXPECT_EQ(Resources::TryLoad<AudioClip>("Sounds/Broken", &error), nullptr);
  EXPECT_NE(error.find("Broken.wav"), std::string::npos) << error;
  EXPECT_NE(error.find("truncated: no format chunk"), std::string::npos) << error;
  // The second search starts one character past the first hit, so it finds nothing unless the name
  // is repeated.
  EXPECT_EQ(error.find("Broken.wav", error.find("Broken.wav") + 1), std::string::npos)
      << "the file is named once: " << error;
  // The roots and the cache are shared by the whole process, so they are reset for the tests that
  // follow.
  Resources::Clear();
  Resources::SetRoots({});
}
