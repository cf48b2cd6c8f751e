// The OpenAL Soft back-end: one device and context per audio service, a pool of AL sources as
// voices and one AL buffer per clip. OpenAL reads its driver configuration once per process, at
// the first alc call, so the first OpenAL back-end used decides the driver for the whole process.
#include <AL/al.h>
#include <AL/alc.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect
#endif

namespace tw {
namespace {

// The driver OpenAL was started with in this process.
struct AlProcess {
  // Set once by PrepareProcess and not cleared when a device closes, so the first choice of output
  // outlives the device that made it.
  bool started = false;
  AudioBackend backend = AudioBackend::OpenALDefault;
  std::string waveFile;
  ALCcontext* bound = nullptr;  // the current context, so binding is a compare when unchanged
};
AlProcess& Proc() {
  static AlProcess p;
  return p;
}

// OpenAL's configuration syntax: '$' starts a variable, '#' a comment.
bool WriteWaveConfig(const std::string& waveFile, const std::string& confPath, std::string& error) {
  if (waveFile.find_first_of("#\n\r") != std::string::npos) {
    error = fmt::format("audio: wave output path '{}' must not contain '#' or a line break", waveFile);
    return false;
  }
  // Doubling the sign keeps it literal: "a$b.wav" is written as "a$$b.wav".
  std::string escaped;
  for (char c : waveFile) {
    if (c == '$') escaped += '$';
    escaped += c;
  }
  std::ofstream out(confPath, std::ios::trunc);
  out << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
      << "[wave]\nfile = " << escaped << "\n";
  // Closing flushes the stream, so the test below catches a failed write as well as a failed open.
  out.close();
  if (!out) {
    error = fmt::format("audio: cannot write the OpenAL configuration '{}'", confPath);
    return false;
  }
  return true;
}

// Sets the environment OpenAL reads at its first call. Fails when OpenAL already started with a
// different output in this process.
bool PrepareProcess(AudioBackend backend, const AudioOptions& options, std::string& confToRemove,
                    std::string& error) {
  AlProcess& p = Proc();
  // A later device may join the driver that is already running. confToRemove stays empty on this
  // path, so the caller has no configuration file to delete.
  if (p.started) {
    if (p.backend == backend &&
        (backend != AudioBackend::OpenALWaveFile || p.waveFile == options.waveFile))
      return true;
    error = fmt::format(
        "audio: OpenAL already runs with the {} output in this process; the {} output{} is not "
        "available, sounds stay silent",
        AudioBackendName(p.backend), AudioBackendName(backend),
        backend == AudioBackend::OpenALWaveFile ? " to " + options.waveFile : std::string());
    return false;
  }
  // OpenALDefault matches neither branch: the environment stays as it is and OpenAL picks the
  // driver.
  if (backend == AudioBackend::OpenALNull) {
    setenv("ALSOFT_DRIVERS", "null", 1);
  } else if (backend == AudioBackend::OpenALWaveFile) {
    if (options.waveFile.empty()) {
      error = "audio: the wave output needs a file name";
      return false;
    }
    const std::string conf = options.waveFile + ".alsoft.conf";
    if (!WriteWaveConfig(options.waveFile, conf, error)) return false;
    // The environment beats the configuration file, so name the driver there too.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    confToRemove = conf;
  }
  // Reached only when the settings are in place: an empty file name or an unwritable configuration
  // returns earlier and leaves the process free to start with another output. From here on the
  // choice stands, even if opening the device then fails.
  p.started = true;
  p.backend = backend;
  p.waveFile = options.waveFile;
  return true;
}

// OpenAL is right-handed with -z ahead; the world is left-handed with +z ahead.
ALfloat AlZ(float z) { return -z; }

// Owns the AL device and context handed to it and keeps voices in a pool that grows on demand.
// Start gives out a numeric handle, and the other calls look it up with Find, so a handle whose
// voice was stopped or stolen is simply ignored or reported as finished. Methods that issue
// source, buffer or listener calls run Bind first, because another device in the process may have
// made its own context current.
class OpenALDevice final : public AudioDevice {
 public:
  // The upper limit of 4096 voices also keeps index + 1 inside the low 16 bits of a handle.
  OpenALDevice(ALCdevice* dev, ALCcontext* ctx, int maxVoices)
      : dev_(dev), ctx_(ctx), maxVoices_(std::clamp(maxVoices, 1, 4096)) {
    canDisconnect_ = alcIsExtensionPresent(dev_, "ALC_EXT_disconnect") == ALC_TRUE;
    Bind();
    // With the rolloff of 1 that Apply sets for spatial voices, gain falls as reference distance
    // over distance, with the distance clamped to the minimum and maximum. For minDistance 1, a
    // listener 4 units away hears a gain of 1/4.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGetError();
  }

  // The order matters: a buffer cannot be deleted while a source still holds it, and the context
  // must stop being current before it is destroyed. Clearing the shared bound pointer makes the
  // next device bind its own context again.
  ~OpenALDevice() override {
    Bind();
    for (Voice& v : voices_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    Proc().bound = nullptr;
    alcDestroyContext(ctx_);
    alcCloseDevice(dev_);  // the wave writer completes its file here
  }

  bool ok() const override { return ok_; }

  uint32_t Start(const AudioClip& clip, const VoiceParams& p, double offset,
                 bool stealable) override {
    if (!ok_) return 0;
    Bind();
    // The buffer comes first, so that a clip OpenAL cannot hold does not cost another sound its
    // voice.
    const ALuint buffer = BufferFor(clip);
    Voice* v = buffer ? FreeVoice() : nullptr;
    if (!v) {
      ++stats_.voicesRefused;
      return 0;
    }
    v->inUse = true;
    v->stealable = stealable;
    v->serial = ++serial_;
    v->buffer = buffer;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(*v, p, true);
    const double len = clip.length();
    // An offset of 0, a negative one or one at or past the end starts the clip from its beginning.
    // Passing OpenAL an offset beyond the buffer would raise an error, and the check below would
    // then refuse the sound.
    if (offset > 0 && offset < len) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(v->source);
    // Pausing affects only a playing source, so a voice that starts paused is played first. A
    // later alSourcePlay then continues it from the same place.
    if (p.paused) alSourcePause(v->source);
    v->paused = p.paused;
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
      LogOnce(fmt::format("audio: OpenAL refused to play '{}' (error 0x{:x})", clip.name(), e));
      // The voice goes back to the pool under a new generation, and the caller gets 0, the value
      // for no voice.
      Release(*v);
      ++stats_.voicesRefused;
      return 0;
    }
    ++stats_.voicesStarted;
    return Handle(*v);
  }

  void Update(uint32_t h, const VoiceParams& p) override {
    if (Voice* v = Find(h)) {
      Bind();
      Apply(*v, p, false);
      // OpenAL is called only when the state changes, since alSourcePlay on a source that is
      // already playing would restart it from the beginning.
      if (p.paused != v->paused) {
        if (p.paused)
          alSourcePause(v->source);
        else
          alSourcePlay(v->source);  // continues a paused source where it was
        v->paused = p.paused;
      }
    }
  }

  void MarkStealable(uint32_t h) override {
    if (Voice* v = Find(h)) v->stealable = true;
  }

  bool Finished(uint32_t h) override {
    Voice* v = Find(h);
    // A stale handle counts as finished, which is how the owner of a stolen voice learns that its
    // sound is gone. After the device is lost every voice reports finished as well.
    if (!v) return true;
    if (!ok_) return true;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A paused source is in neither state, so a paused voice does not count as finished.
    return state == AL_STOPPED || state == AL_INITIAL;
  }

  void Stop(uint32_t h) override {
    if (Voice* v = Find(h)) {
      Bind();
      Release(*v);
    }
  }

  void SetListener(const Vec3& pos, const Vec3& fwd, const Vec3& up) override {
    if (pos == listenerPos_ && fwd == listenerFwd_ && up == listenerUp_) return;
    listenerPos_ = pos;
    listenerFwd_ = fwd;
    listenerUp_ = up;
    Bind();
    alListener3f(AL_POSITION, pos.x, pos.y, AlZ(pos.z));
    const ALfloat orientation[6] = {fwd.x, fwd.y, AlZ(fwd.z), up.x, up.y, AlZ(up.z)};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void EndFrame() override {
    if (!ok_) return;
    Bind();
    // Buffers of clips that were unloaded: their voices stop first, or OpenAL keeps the buffer.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      // The map holds weak handles, so get() turns null once the clip is gone.
      if (it->second.clip.get()) {
        ++it;
        continue;
      }
      for (Voice& v : voices_)
        if (v.inUse && v.buffer == it->second.buffer) Release(v);
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    }
    if (canDisconnect_) {
      ALCint connected = ALC_TRUE;
      alcGetIntegerv(dev_, ALC_CONNECTED, 1, &connected);
      if (!connected) {
        Log::Error("audio: the output device was lost; sounds stay silent");
        // From now on Start returns 0, Finished returns true and EndFrame does nothing. The AL
        // objects stay until the destructor frees them.
        ok_ = false;
      }
    }
    alGetError();
  }

  AudioService::Stats stats() const override {
    AudioService::Stats s = stats_;
    // Counted on request from the pool, while the other figures accumulate in stats_.
    s.voicesInUse = 0;
    for (const Voice& v : voices_) s.voicesInUse += v.inUse ? 1 : 0;
    return s;
  }

 private:
  struct Voice {
    ALuint source = 0;
    // Increased on each release, so handles given out for an earlier sound in this voice no longer
    // match.
    uint16_t generation = 1;
    bool inUse = false;
    bool stealable = false;
    bool paused = false;
    uint64_t serial = 0;  // start order; the oldest stealable voice goes first
    ALuint buffer = 0;
    // The parameters last sent to OpenAL. Apply compares against them to skip calls that would
    // change nothing.
    VoiceParams last;
  };
  struct Buffer {
    Ref<AudioClip> clip;
    ALuint buffer = 0;
  };

  // The current context belongs to the whole process, so the record of it is shared by all devices
  // rather than kept in each one. Making a context current without updating that record would
  // leave this comparison wrong.
  void Bind() {
    if (Proc().bound != ctx_) {
      alcMakeContextCurrent(ctx_);
      Proc().bound = ctx_;
    }
  }

  // The high half is the generation and the low half the index plus one, so a handle is never 0.
  // Voice index 2 in generation 1 gives 0x10003. The voice must be an element of voices_, because
  // its index comes from its address.
  uint32_t Handle(const Voice& v) const {
    const auto index = static_cast<uint32_t>(&v - voices_.data());
    return (static_cast<uint32_t>(v.generation) << 16) | (index + 1);
  }

  Voice* Find(uint32_t h) {
    const uint32_t index = (h & 0xFFFFu);
    if (index == 0 || index > voices_.size()) return nullptr;
    Voice& v = voices_[index - 1];
    if (!v.inUse || v.generation != (h >> 16)) return nullptr;
    return &v;
  }

  // Tries an idle voice, then a new AL source, and only then steals the oldest stealable voice.
  // Returns null when nothing may be stolen. The pointer is valid only until the pool grows again.
  Voice* FreeVoice() {
    for (Voice& v : voices_)
      if (!v.inUse) return &v;
    if (static_cast<int>(voices_.size()) < maxVoices_) {
      ALuint s = 0;
      // Clears any earlier error, so that the check after alGenSources sees only its result.
      alGetError();
      alGenSources(1, &s);
      if (alGetError() == AL_NO_ERROR) {
        // Growing the pool may move the voices; handles are indexes, so they stay valid.
        voices_.push_back(Voice{});
        voices_.back().source = s;
        return &voices_.back();
      }
      LogOnce("audio: OpenAL has no more sources; later sounds may stay silent");
      // Lowering the limit to what exists stops later calls from asking for sources again; they go
      // straight to stealing.
      maxVoices_ = static_cast<int>(voices_.size());
    }
    Voice* oldest = nullptr;
    for (Voice& v : voices_)
      if (v.stealable && (!oldest || v.serial < oldest->serial)) oldest = &v;
    if (!oldest) return nullptr;
    Release(*oldest);
    ++stats_.voicesStolen;
    return oldest;
  }

  void Release(Voice& v) {
    alSourceStop(v.source);
    // Detaching the buffer lets it be deleted afterwards, as EndFrame and BufferFor do right after
    // releasing its voices.
    alSourcei(v.source, AL_BUFFER, 0);
    v.inUse = false;
    v.buffer = 0;
    // The 16-bit counter wraps from 65535 to 0 and is moved on to 1, the value a new voice starts
    // with.
    if (++v.generation == 0) v.generation = 1;
  }

  // Uploads the clip's samples on first use and returns the same buffer afterwards, or 0 on
  // failure. Failures are not stored, so the next Start with the clip tries again.
  ALuint BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
      // The key is a bare address, which a new clip can reuse. Only a weak handle that still leads
      // to this clip proves that the buffer holds its samples.
      if (it->second.clip.get() == &clip) return it->second.buffer;
      // A new clip at the address of an unloaded one.
      for (Voice& v : voices_)
        if (v.inUse && v.buffer == it->second.buffer) Release(v);
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    const auto& s = clip.samples();
    alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip.frequency());
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
      LogOnce(fmt::format("audio: OpenAL cannot hold the clip '{}' (error 0x{:x})", clip.name(), e));
      alDeleteBuffers(1, &b);
      alGetError();
      return 0;
    }
    // The const_cast only builds a weak handle; the clip is never changed here.
    buffers_.emplace(&clip, Buffer{Ref<AudioClip>(const_cast<AudioClip*>(&clip)), b});
    return b;
  }

  // Sends only what differs from the last update. Start passes force because a reused AL source
  // still carries the settings of its previous sound.
  void Apply(Voice& v, const VoiceParams& p, bool force) {
    VoiceParams& l = v.last;
    const ALuint s = v.source;
    if (force || p.gain != l.gain) alSourcef(s, AL_GAIN, p.gain);
    // OpenAL limits a source's gain to 1 by default, which would cut off a one-shot with a volume
    // scale above 1.
    if (force) alSourcef(s, AL_MAX_GAIN, 16.0f);  // one-shots may be louder than the source
    if (force || p.pitch != l.pitch) alSourcef(s, AL_PITCH, p.pitch);
    if (force || p.loop != l.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (force || p.spatial != l.spatial) {
      // A 2D voice sits at the listener's own position with no rolloff, so neither distance nor
      // direction changes it.
      alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
      alSourcef(s, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
      if (!p.spatial) alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    if (p.spatial) {
      // While a voice is 2D its position and distances are recorded but not sent. The test of
      // l.spatial therefore sends all three when it turns 3D, even if the values are equal.
      if (force || !l.spatial || p.position != l.position)
        alSource3f(s, AL_POSITION, p.position.x, p.position.y, AlZ(p.position.z));
      if (force || !l.spatial || p.minDistance != l.minDistance)
        alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
      if (force || !l.spatial || p.maxDistance != l.maxDistance)
        alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    }
    const bool paused = v.paused;
    l = p;
    l.paused = paused;
  }

  // One flag covers all messages of this device, so only the first such problem is logged,
  // whatever its kind.
  void LogOnce(const std::string& line) {
    if (logged_) return;
    logged_ = true;
    Log::Error("{}", line);
  }

  ALCdevice* dev_;
  ALCcontext* ctx_;
  int maxVoices_;
  bool ok_ = true;
  bool canDisconnect_ = false;
  bool logged_ = false;
  uint64_t serial_ = 0;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  // NaN compares unequal even to itself, so the first SetListener call does not take the early
  // return.
  Vec3 listenerPos_{NAN, NAN, NAN}, listenerFwd_{0, 0, 0}, listenerUp_{0, 0, 0};
  AudioService::Stats stats_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenALDevice(AudioBackend backend, const AudioOptions& options,
                                              std::string& error) {
  std::string conf;
  // Must come before alcOpenDevice, since OpenAL reads the environment only at its first call.
  if (!PrepareProcess(backend, options, conf, error)) return nullptr;
  // A null name asks OpenAL for its default device.
  const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
  ALCdevice* dev = alcOpenDevice(name);
  // OpenAL has read its configuration by now.
  if (!conf.empty()) {
    std::error_code ec;
    // The error code is ignored: a configuration file left behind does not stop the sound.
    std::filesystem::remove(conf, ec);
  }
  const std::string which = options.deviceName.empty() ? std::string(AudioBackendName(backend))
                                                        : "'" + options.deviceName + "'";
  if (!dev) {
    error = fmt::format("audio: cannot open the {} output device; sounds stay silent", which);
    return nullptr;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx) {
    alcCloseDevice(dev);
    error = fmt::format("audio: cannot start mixing on the {} output device; sounds stay silent",
                        which);
    return nullptr;
  }
  // The device object takes over dev and ctx; its constructor makes the context current and its
  // destructor closes both.
  return std::make_unique<OpenALDevice>(dev, ctx, options.maxVoices);
}

}  // namespace tw
