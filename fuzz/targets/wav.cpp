// Sound clips (".wav"): RIFF chunks, PCM formats and sample data.
#include "FuzzTarget.h"
#include "platform/audio/AudioClip.h"

TW_FUZZ_TARGET(wav) {
  std::string error;
  if (!tw::ParseWavClip(std::span(data, size), "fuzz", error))
    tw::fuzz::ExpectOneLine(error, "a WAV error");
}
