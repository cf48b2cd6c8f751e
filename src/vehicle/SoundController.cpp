// The scene's sound player: engine loop pitch and volume from the car's revolutions every physics
// step, the skid and woosh sources, the one-shots of the run and the menu clicks.
#include "vehicle/SoundController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "shared/AudioManagerState.h"
#include "shared/carSelectionState.h"
#include "state/SO_MainManager.h"
#include "vehicle/CarController.h"

// Plays the scene's sounds and lets the engine loop follow the car's revolutions. At start a level
// scene picks an engine profile by car name, and each physics step then turns CarController::RPM
// into pitch and volume on the engine source. Effects that play once end in PlayOneShotOn, whereas
// the skid loop and the woosh are silenced by muting their sources. Other code reaches the
// instance through Static, which is published at creation and cleared on destruction. A source or
// clip that a play call finds unset is reported through Missing and skipped.
TW_COMPONENT(SoundController) {
  t.Field("overtakesGameObject", &SoundController::overtakesGameObject);
  t.Field("Slider", &SoundController::Slider);
  t.Field("buttonsClickSound", &SoundController::buttonsClickSound);
  t.Field("paintWheelsClickSound", &SoundController::paintWheelsClickSound);
  t.Field("CarCrashSound", &SoundController::CarCrashSound);
  t.Field("SkidMarkSound", &SoundController::SkidMarkSound);
  t.Field("OvertakeWooshSound", &SoundController::OvertakeWooshSound);
  t.Field("PoliceSound", &SoundController::PoliceSound);
  t.Field("IceCreamTruckSound", &SoundController::IceCreamTruckSound);
  t.Field("TrafficCarBump", &SoundController::TrafficCarBump);
  t.Field("RoadSideBump", &SoundController::RoadSideBump);
  t.Field("AccidentCarHornSound", &SoundController::AccidentCarHornSound);
  t.Field("AccidentCarHornSound2", &SoundController::AccidentCarHornSound2);
  t.Field("checkpointSound", &SoundController::checkpointSound);
  t.Field("coinHitSound", &SoundController::coinHitSound);
  t.Field("coinHitSound2", &SoundController::coinHitSound2);
  t.Field("shiftGearSound", &SoundController::shiftGearSound);
  t.Field("sedanEngineSound", &SoundController::sedanEngineSound);
  t.Field("muscleEngineSound", &SoundController::muscleEngineSound);
  t.Field("sportEngineSound", &SoundController::sportEngineSound);
  t.Field("audioSources", &SoundController::audioSources);
  t.Field("boostAudioControl", &SoundController::boostAudioControl);
  t.Field("brakesAudioControl", &SoundController::brakesAudioControl);
  t.Field("overtakesWooshAudioControl", &SoundController::overtakesWooshAudioControl);
  t.Field("genericAudioSource", &SoundController::genericAudioSource);
  t.Field("BgSoundsObj", &SoundController::BgSoundsObj);
  // Values loaded into these four fields last only in menu scenes; in a level, ChooseEngineProfile
  // overwrites them at start.
  t.Field("rpmPitchDivisionFactor", &SoundController::rpmPitchDivisionFactor);
  t.Field("rpmVolumeDivisionFactor", &SoundController::rpmVolumeDivisionFactor);
  t.Field("basePitch", &SoundController::basePitch);
  t.Field("baseVolume", &SoundController::baseVolume);
  t.Method("PlayButtonClickSound", &SoundController::PlayButtonClickSound);
  t.Method("PlayPaintWheelClickSound", &SoundController::PlayPaintWheelClickSound);
  t.Method("PlayCheckpointSound", &SoundController::PlayCheckpointSound);
  t.Method("PlayCarCrashSound", &SoundController::PlayCarCrashSound);
  t.Method("PlayAccidentCarHornSound", &SoundController::PlayAccidentCarHornSound);
  t.Method("PlayTrafficCarBump", &SoundController::PlayTrafficCarBump);
  t.Method("PlayRoadSideBump", &SoundController::PlayRoadSideBump);
  t.Method("playCoinHit", &SoundController::playCoinHit);
  t.Method("playCoinHit2", &SoundController::playCoinHit2);
  t.Method("playPoliceSound", &SoundController::playPoliceSound);
  t.Method("playIceCreamTruckSound", &SoundController::playIceCreamTruckSound);
  t.Method("PlaySlider", &SoundController::PlaySlider);
  t.Method("PlayShiftGearSound", &SoundController::PlayShiftGearSound);
  t.Method("PlayOvertakeWooshSound", &SoundController::PlayOvertakeWooshSound);
  t.Method("StopOvertakeWooshSound", &SoundController::StopOvertakeWooshSound);
  t.Method("PlaySkidMarkSound", &SoundController::PlaySkidMarkSound);
  t.Method("StopSkidMarkSound", &SoundController::StopSkidMarkSound);
}

// Writes kind on every path, including the one that returns false, so a caller may pass an
// uninitialised variable. Names must match exactly, case included, and an empty name counts as a
// known sedan.
bool SoundController::EngineKindFor(const std::string& carName, EngineSoundKind& kind) {
  // The shipped cars (the classic garage's car objects) by their kind: hatchback, saloon and
  // coupe sound like the sedan, the supercar like the sports car, muscle car and off-roader alike.
  if (carName.empty() || carName == "Classic" || carName == "BMW" || carName == "Mitsu" ||
      carName == "Pebble" || carName == "Meridian" || carName == "Kestrel") {
    kind = EngineSoundKind::Sedan;
  } else if (carName == "Lambo" || carName == "Vortex") {
    kind = EngineSoundKind::Sport;
  } else if (carName == "Mustang" || carName == "Truck" || carName == "Brawler" || carName == "Boulder") {
    kind = EngineSoundKind::Muscle;
  } else {
    kind = EngineSoundKind::Sedan;
    return false;
  }
  return true;
}

// The values are positional: pitch divisor, volume divisor, base pitch, base volume. At 6000
// revolutions the sedan gets pitch 0.1 + 1 = 1.1 and volume 0.3 + 0.6 = 0.9, the sport car pitch
// 1.35 and volume 0.5, the muscle car pitch 1.95 and volume about 0.63.
EngineSoundProfile SoundController::ProfileOf(EngineSoundKind kind) {
  switch (kind) {
    case EngineSoundKind::Sport:
      return {4800, 20000, 0.1f, 0.2f};
    case EngineSoundKind::Muscle:
      return {4000, 18000, 0.45f, 0.3f};
    case EngineSoundKind::Sedan:
    default:
      return {6000, 10000, 0.1f, 0.3f};
  }
}

// An unknown name is only logged; the sedan profile and clip are still applied. The profile fields
// are set even if the engine source is missing, in which case just the clip assignment is dropped.
// The clip is assigned here but not started.
void SoundController::ChooseEngineProfile(const std::string& carName) {
  EngineSoundKind kind;
  if (!EngineKindFor(carName, kind))
    // Without a profile the engine would divide by zero; the sedan sound is the neutral choice.
    tw::Log::Error("{}: no engine sound profile for car '{}'; it uses the sedan engine", name(),
                   carName);
  const EngineSoundProfile p = ProfileOf(kind);
  rpmPitchDivisionFactor = p.rpmPitchDivisionFactor;
  rpmVolumeDivisionFactor = p.rpmVolumeDivisionFactor;
  basePitch = p.basePitch;
  baseVolume = p.baseVolume;
  const tw::Ref<tw::AudioClip>& clip = kind == EngineSoundKind::Sport    ? sportEngineSound
                                       : kind == EngineSoundKind::Muscle ? muscleEngineSound
                                                                         : sedanEngineSound;
  if (tw::AudioSource* engine = boostAudioControl.get())
    engine->clip = clip;
  else
    Missing("boostAudioControl");
}

// Decides three things in this class: whether an engine profile is chosen, whether the ambient
// group is switched off, and whether the two click sounds may be heard.
bool SoundController::IsMenuScene() const {
  // A scene outside the build's list (a test or tool scene) counts as a level.
  const int index = world().activeSceneIndex();
  return index == 0 || index == 1;
}

void SoundController::OnCreated() {
  // Published early as well, so components started before this one already find it.
  Static = this;
}

void SoundController::OnStart() {
  // Keeps the engine silent until a physics step has computed a volume from real revolutions.
  if (tw::AudioSource* engine = boostAudioControl.get()) engine->volume = 0;
  RPM = 0;
  // The car chosen in the legacy 3D garage, unset unless that garage chose one.
  if (!IsMenuScene()) ChooseEngineProfile(shared::carSelection.carTransformName);
  // Sets the field only, not the source. OnPhysicsStep replaces it on the first step that gets
  // past its settings check.
  volume = 0.399f;
  // Repeats the assignment from OnCreated, so if several instances exist the one started last is
  // the one others reach.
  Static = this;
  if (IsMenuScene()) {
    if (tw::AudioSource* engine = boostAudioControl.get()) engine->volume = 0;
    if (tw::GameObject* bg = BgSoundsObj.get()) bg->SetActive(false);
  }
  // The scene's audio manager applies both volumes to the sources registered with it.
  shared::CheckAudioSettings();
}

void SoundController::OnPhysicsStep() {
  const SO_MainManager* settings = SO_MainManager::Instance();
  // Leaving here keeps the engine source's last volume and pitch, as well as the three run-time
  // fields; nothing is reset when effects are turned off.
  if (!settings || settings->SfxVolume <= 0) return;
  RPM = CarController::RPM;
  // With the sedan profile, 3000 revolutions give pitch 0.1 + 0.5 = 0.6 and volume 0.3 + 0.3 =
  // 0.6. At 0 or below the base values are dropped too, so a stopped engine is silent instead of
  // idling at baseVolume.
  if (RPM > 0) {
    // A zero factor (a profile never set) adds nothing rather than an infinity.
    pitch = basePitch + (rpmPitchDivisionFactor != 0 ? RPM / rpmPitchDivisionFactor : 0.0f);
    volume = baseVolume + (rpmVolumeDivisionFactor != 0 ? RPM / rpmVolumeDivisionFactor : 0.0f);
  } else {
    pitch = 0;
    volume = 0;
  }
  if (tw::AudioSource* engine = boostAudioControl.get()) {
    engine->volume = volume;
    // Only the source gets the limited pitch; the field keeps the raw value. A stopped engine
    // therefore has pitch 0 in the field and 0.4 on the source, at volume 0.
    engine->pitch = tw::Clamp(pitch, 0.4f, 2.5f);
  }
}

void SoundController::OnDestroyed() {
  // The test matters when another instance has already published itself: destroying the older one
  // must not clear the newer pointer.
  if (Static == this) Static = nullptr;
}

// Logs each field name once per instance. Callers such as the skid sound can run on every physics
// step, and without this list one unset reference would fill the log.
void SoundController::Missing(const char* field) {
  if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
  reported_.emplace_back(field);
  tw::Log::Error("{}: SoundController.{} is not set; its sound is not played", name(), field);
}

// Uses source without a null check, so each caller tests it first. Being virtual and the only
// place that calls PlayOneShot, it lets a subclass observe or replace all one-shots with one
// override.
void SoundController::PlayOneShotOn(tw::AudioSource* source, const tw::Ref<tw::AudioClip>& clip,
                                    float volumeScale) {
  source->PlayOneShot(clip, volumeScale);
}

// The source is tested before the clip, so when both are unset only genericAudioSource is
// reported. clipField is used just for that report and has to name the clip passed in.
void SoundController::OneShot(const tw::Ref<tw::AudioClip>& clip, float volumeScale,
                              const char* clipField) {
  tw::AudioSource* source = genericAudioSource.get();
  if (!source) return Missing("genericAudioSource");
  if (!clip) return Missing(clipField);
  PlayOneShotOn(source, clip, volumeScale);
}

void SoundController::PlayButtonClickSound() {
  // In a level the click is dropped silently; it is not treated as a missing sound.
  if (IsMenuScene()) OneShot(buttonsClickSound, 1, "buttonsClickSound");
}
void SoundController::PlayPaintWheelClickSound() {
  if (IsMenuScene()) OneShot(paintWheelsClickSound, 1, "paintWheelsClickSound");
}
void SoundController::PlayCheckpointSound() { OneShot(checkpointSound, 2, "checkpointSound"); }
void SoundController::PlayCarCrashSound() { OneShot(CarCrashSound, 1.5f, "CarCrashSound"); }
void SoundController::PlayAccidentCarHornSound() {
  // The horn is drawn before any check, so a draw is used up even if the chosen clip is unset, and
  // the other horn is not tried instead.
  if (world().random().Range(0, 2) == 0)
    OneShot(AccidentCarHornSound, 1, "AccidentCarHornSound");
  else
    OneShot(AccidentCarHornSound2, 1, "AccidentCarHornSound2");
}
void SoundController::PlayTrafficCarBump() { OneShot(TrafficCarBump, 1.5f, "TrafficCarBump"); }
void SoundController::PlayRoadSideBump() { OneShot(RoadSideBump, 1, "RoadSideBump"); }
void SoundController::playCoinHit() { OneShot(coinHitSound, 3, "coinHitSound"); }
void SoundController::playCoinHit2() { OneShot(coinHitSound2, 1, "coinHitSound2"); }
void SoundController::playPoliceSound() { OneShot(PoliceSound, 1, "PoliceSound"); }
void SoundController::playIceCreamTruckSound() {
  OneShot(IceCreamTruckSound, 3, "IceCreamTruckSound");
}
void SoundController::PlaySlider() { OneShot(Slider, 1, "Slider"); }
void SoundController::PlayShiftGearSound() { OneShot(shiftGearSound, 2, "shiftGearSound"); }

void SoundController::PlayOvertakeWooshSound(float /*volume*/) {
  tw::AudioSource* woosh = overtakesWooshAudioControl.get();
  // Both checks come before the random pitch, so an unset source or clip uses no draw and leaves
  // the source's pitch and mute state alone.
  if (!woosh) return Missing("overtakesWooshAudioControl");
  if (!OvertakeWooshSound) return Missing("OvertakeWooshSound");
  woosh->pitch = world().random().Range(0.8f, 1.6f);
  // A woosh that was stopped is heard again at the next overtake.
  woosh->mute = false;
  PlayOneShotOn(woosh, OvertakeWooshSound, 2.5f);
}

// Mutes instead of stopping, so a woosh already under way runs on unheard. An unset source is
// passed over without a report, since the play call makes that report.
void SoundController::StopOvertakeWooshSound() {
  if (tw::AudioSource* woosh = overtakesWooshAudioControl.get()) woosh->mute = true;
}

// Only raises the volume and lifts the mute; it never starts the source, so the loop must already
// be running to be heard. Repeating the call on each step of a skid just sets the same values
// again.
void SoundController::PlaySkidMarkSound(float skidVolume) {
  tw::AudioSource* skid = brakesAudioControl.get();
  if (!skid) return Missing("brakesAudioControl");
  skid->volume = skidVolume;
  skid->mute = false;
}

// The volume stays as it was, because the next PlaySkidMarkSound sets it before lifting the mute.
void SoundController::StopSkidMarkSound() {
  if (tw::AudioSource* skid = brakesAudioControl.get()) skid->mute = true;
}

void SoundController::swithAudioSources(const tw::Ref<tw::AudioClip>& clip) {
  tw::AudioSource* first = audioSources.size() > 0 ? audioSources[0].get() : nullptr;
  tw::AudioSource* second = audioSources.size() > 1 ? audioSources[1].get() : nullptr;
  // Both sources are required even though one call uses only one of them. An empty clip, by
  // contrast, is ignored without a report, as this method has no field name to give.
  if (!first || !second) return Missing("audioSources");
  if (!clip) return;
  // Only the first source is asked whether it is busy. When both are playing, the clip goes to the
  // second one on top of whatever it is playing.
  PlayOneShotOn(first->isPlaying() ? second : first, clip, 1);
}
