// The sound player of a scene (one per scene, reached through Static): the engine loop driven by
// the car's revolutions, the skid loop, the run's one-shot effects and, in the menu scenes, the
// button clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

// How the engine loop's pitch and volume follow the revolutions:
// pitch = basePitch + RPM / rpmPitchDivisionFactor, volume = baseVolume + RPM /
// rpmVolumeDivisionFactor.
struct EngineSoundProfile {
  float rpmPitchDivisionFactor = 0;
  float rpmVolumeDivisionFactor = 0;
  float basePitch = 0;
  float baseVolume = 0;
};

enum class EngineSoundKind { Sedan, Sport, Muscle };

class SoundController : public tw::Component {
 public:
  // The instance of the current scene; cleared when it is destroyed. Not owned.
  static inline SoundController* Static = nullptr;

  // ---- authored (clips are resources, sources and objects belong to the scene)
  tw::Ref<tw::GameObject> overtakesGameObject;  // template of the overtake bonus text
  tw::Ref<tw::AudioClip> Slider, buttonsClickSound, paintWheelsClickSound, CarCrashSound,
      SkidMarkSound, OvertakeWooshSound, PoliceSound, IceCreamTruckSound, TrafficCarBump,
      RoadSideBump, AccidentCarHornSound, AccidentCarHornSound2, checkpointSound, coinHitSound,
      coinHitSound2, shiftGearSound, sedanEngineSound, muscleEngineSound, sportEngineSound;
  std::vector<tw::Ref<tw::AudioSource>> audioSources;   // two alternating one-shot sources
  tw::Ref<tw::AudioSource> boostAudioControl;           // the engine loop
  tw::Ref<tw::AudioSource> brakesAudioControl;          // the skid loop, muted when idle
  tw::Ref<tw::AudioSource> overtakesWooshAudioControl;  // the overtake woosh
  tw::Ref<tw::AudioSource> genericAudioSource;          // every other one-shot
  tw::Ref<tw::GameObject> BgSoundsObj;                  // the ambient sound group
  // The engine profile (set at start from the car).
  float rpmPitchDivisionFactor = 0, rpmVolumeDivisionFactor = 0, basePitch = 0, baseVolume = 0;

  // ---- run-time: the last engine volume, pitch and revolutions
  float volume = 0, pitch = 0, RPM = 0;

  // ---- one-shots on genericAudioSource, by the volume scale given
  void PlayButtonClickSound();      // 1; menu scenes only
  void PlayPaintWheelClickSound();  // 1; menu scenes only
  void PlayCheckpointSound();       // 2
  void PlayCarCrashSound();         // 1.5
  void PlayAccidentCarHornSound();  // 1, one of the two horns at equal chance
  void PlayTrafficCarBump();        // 1.5
  void PlayRoadSideBump();          // 1
  void playCoinHit();               // 3
  void playCoinHit2();              // 1
  void playPoliceSound();           // 1
  void playIceCreamTruckSound();    // 3
  void PlaySlider();                // 1
  void PlayShiftGearSound();        // 2

  // The woosh at a random pitch in [0.8, 1.6], volume scale 2.5; the argument is not used.
  void PlayOvertakeWooshSound(float volume);
  void StopOvertakeWooshSound();
  // The skid loop at this source volume (2.5 braking, 1 shift spin, 0.4 steering skid).
  void PlaySkidMarkSound(float volume);
  void StopSkidMarkSound();
  // Plays the clip once on audioSources[0], or on audioSources[1] while the first is playing.
  void swithAudioSources(const tw::Ref<tw::AudioClip>& clip);

  // Engine profiles by car name: unset, "Classic", "BMW", "Mitsu", "Pebble", "Meridian",
  // "Kestrel" sedan; "Lambo", "Vortex" sport; "Mustang", "Truck", "Brawler", "Boulder" muscle.
  // Returns false for any other name (which then gets the sedan).
  static bool EngineKindFor(const std::string& carName, EngineSoundKind& kind);
  static EngineSoundProfile ProfileOf(EngineSoundKind kind);
  // Sets the profile fields and puts the matching loop on the engine source.
  void ChooseEngineProfile(const std::string& carName);

  // Scene indexes 0 and 1 are the menu side.
  bool IsMenuScene() const;

  void OnCreated() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 protected:
  // Every one-shot of this class goes through here.
  virtual void PlayOneShotOn(tw::AudioSource* source, const tw::Ref<tw::AudioClip>& clip,
                             float volumeScale);

 private:
  void OneShot(const tw::Ref<tw::AudioClip>& clip, float volumeScale, const char* clipField);
  void Missing(const char* field);
  std::vector<std::string> reported_;  // fields already reported as missing
};
