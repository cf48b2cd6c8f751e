// A sound emitter on a scene object: plays its clip (optionally looped) and any number of
// overlapping one-shots, with volume, pitch and mute. Its playback state is kept here and advanced
// by the World's audio service at the end of every frame, in real time: pausing the game (time
// scale 0) does not pause sound; the game pauses the sources it wants to.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tw {

class AudioService;

class AudioSource : public Component {
 public:
  // ---- authored fields
  Ref<AudioClip> clip;        // what Play() starts; not owned
  float volume = 1.0f;        // linear gain; used clamped to [0, 1]
  float pitch = 1.0f;         // playback rate (2 = an octave up and twice as fast); used clamped to [0, 16]
  bool loop = false;          // the clip (not the one-shots) starts again at its end
  bool playOnEnable = true;   // starts the clip each time the component becomes active and enabled
  bool mute = false;          // silences the source; playback (and isPlaying) goes on
  // 0: heard the same everywhere (2D); from 0.5 up: placed at the object and attenuated with
  // distance from the listener (3D).
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;    // scene units; full volume inside this distance (3D)
  float maxDistance = 500.0f;  // scene units; no further attenuation beyond (3D)

  // ---- operations. A source that is not active and enabled ignores them and stays silent.
  // Starts `clip` from its beginning (again if it was playing) and ends a pause; one-shots go on.
  void Play();
  // Plays `oneShot` once, overlapping whatever else this source plays, at volume x volumeScale
  // (volumeScale used clamped to [0, 16]). Pitch and mute of the source apply; loop does not.
  void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Pauses the clip and the one-shots where they are; UnPause continues them.
  void Pause();
  void UnPause();
  void Resume() { UnPause(); }
  // Ends the clip and every one-shot.
  void Stop();

  // The clip or a one-shot is playing and not paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip (0 when stopped).
  float time() const;
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  // The volume, pitch and volume scale actually used, after clamping.
  float effectiveVolume() const;
  float effectivePitch() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class AudioService;
  // One sounding clip: the main clip or a one-shot.
  struct Track {
    Ref<AudioClip> clip;
    double position = 0;     // seconds into the clip
    float volumeScale = 1;
    bool fresh = true;       // started this frame: its clock runs from the next frame
    uint32_t voice = 0;      // the device voice, 0 for none
    bool voiceTried = false; // a voice was asked for (a one-shot asks once)
  };
  void DropTrack(Track& t);
  bool MainActive() const;

  Track main_;
  bool mainActive_ = false;
  std::vector<Track> oneShots_;
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace tw
