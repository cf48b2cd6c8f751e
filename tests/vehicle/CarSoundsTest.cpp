// What the car asks of the scene's sound player: the engine loop at creation, the shift sound
// once per up-shift, the crash and road-side bump one-shots, the skid loop's volumes.
#include <memory>

#include "VehicleTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/SoundController.h"

namespace vehicle_test {
namespace {

// The scene's sound player, recording its one-shots instead of playing them.
class RecordingSounds : public SoundController {
 public:
  // Nothing here clears the list, so a count covers the whole test so far, and back() is the
  // latest one-shot.
  std::vector<std::pair<std::string, float>> played;  // clip name, volume scale
  int Count(const std::string& clip) const {
    int n = 0;
    for (auto& [name, scale] : played) n += name == clip;
    return n;
  }

 protected:
  // Records the clip's name and scale and drops the source, so these tests can tell what was
  // played but not through which source. The clip is dereferenced at once, so each clip field that
  // the car plays must be filled in SetUp.
  void PlayOneShotOn(tw::AudioSource*, const tw::Ref<tw::AudioClip>& clip,
                     float volumeScale) override {
    played.emplace_back(clip->name(), volumeScale);
  }
};

class CarSoundsTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    tw::GameObject* o = world.CreateObject("Sounds");
    // The object stays inactive until its sources and clips are assigned; the SetActive(true) at
    // the end brings it up with these fields filled.
    o->SetActive(false);
    sounds = o->AddComponent<RecordingSounds>();
    for (auto [field, name] : {std::pair{&SoundController::genericAudioSource, "Generic"},
                               {&SoundController::boostAudioControl, "Engine"},
                               {&SoundController::brakesAudioControl, "Skid"}}) {
      // Each source is a child of the still inactive object, so playOnEnable is cleared before the
      // source can become active. A playing engine loop is then the car's doing.
      auto* source = world.CreateObject(name, &o->transform())->AddComponent<tw::AudioSource>();
      source->playOnEnable = false;
      sounds->*field = source;
    }
    for (auto [field, name] : {std::pair{&SoundController::shiftGearSound, "shift"},
                               {&SoundController::CarCrashSound, "crash"},
                               {&SoundController::RoadSideBump, "roadside"},
                               {&SoundController::sedanEngineSound, "engine"}}) {
      // The player's fields get raw pointers while the vector owns the clips through unique_ptr,
      // so growth of the vector does not move a clip. The order counts: the engine clip is
      // clips[3].
      clips.push_back(std::make_unique<tw::AudioClip>(name, 22050, 1, std::vector<int16_t>(2205)));
      sounds->*field = clips.back().get();
    }
    o->SetActive(true);
  }
  tw::AudioSource* Engine() const { return sounds->boostAudioControl.get(); }
  tw::AudioSource* Skid() const { return sounds->brakesAudioControl.get(); }

  RecordingSounds* sounds = nullptr;
  std::vector<std::unique_ptr<tw::AudioClip>> clips;
};

TEST_F(CarSoundsTest, CreationEnablesAndStartsTheEngineLoop) {
  // Switched off first, so that finding it enabled shows that creation did it.
  Engine()->SetEnabled(false);
  SpawnStarted();
  EXPECT_TRUE(Engine()->enabled());
  EXPECT_TRUE(Engine()->isPlaying());
  EXPECT_EQ(Engine()->clip.get(), clips[3].get());
}

TEST_F(CarSoundsTest, OneShiftSoundPerUpShift) {
  SpawnStarted({.curSpeed = 30});  // 3 gears: two up-shifts on the way to the top
  AccelerationIndicator::isAccelerating = true;
  Frames(30);
  EXPECT_EQ(CarController::currentGear, 3);
  EXPECT_EQ(sounds->Count("shift"), 2);
  for (auto& [name, scale] : sounds->played) {
    if (name == "shift") {
      EXPECT_EQ(scale, 2);
    }
  }
}

TEST_F(CarSoundsTest, ShiftPauseNitrousEnablesTheEngineSource) {
  SpawnStarted({.curSpeed = 60});  // 4 gears
  AccelerationIndicator::isAccelerating = true;
  Engine()->SetEnabled(false);
  // Just above the edge M / 23.4 where the 1-to-2 shift pause begins: with M 154 that is 6.58 +
  // 0.2 = 6.78. The speed factor is a quarter of the speed.
  const float speed = CarController::maxSpeed / 23.4f + 0.2f;
  StartFrom(speed, speed / 4);
  Step();
  EXPECT_TRUE(Engine()->enabled());
}

TEST_F(CarSoundsTest, CrashPlaysTheCrashSoundAndSilencesTheEngine) {
  CarController* car = SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 40});
  tw::Collision hit;
  hit.other = other;
  hit.otherTag = other->tag();
  // 3 is under the crash limit of 5 and 8 is over it. The bump has to come first, because a crash
  // resets the speed and ends the run.
  CarController::actualSpeed = 3;
  car->OnContactBegin(hit);  // a bump: no crash sound
  EXPECT_EQ(sounds->Count("crash"), 0);
  CarController::actualSpeed = 8;
  car->OnContactBegin(hit);
  EXPECT_EQ(sounds->Count("crash"), 1);
  EXPECT_EQ(sounds->played.back(), (std::pair<std::string, float>{"crash", 1.5f}));
  EXPECT_FALSE(Engine()->enabled());
}

TEST_F(CarSoundsTest, RoadSideBumpSoundsOncePerContact) {
  CarController* car = SpawnStarted();
  CarController::xLimitRight = 1;
  Body(car)->SetPosition({1.5f, 0.5f, 10});
  // The car is beyond the right limit of 1 in all three steps, and StartFrom renews its speed each
  // time. One sound in total means that staying in contact does not repeat it.
  for (int i = 0; i < 3; ++i) {
    StartFrom(0, 2);
    Step();
  }
  EXPECT_EQ(sounds->Count("roadside"), 1);
}

TEST_F(CarSoundsTest, SkidLoopVolumeFollowsTheKindOfSkid) {
  CarController* car = SpawnStarted();
  shared::UiGamePlay.IsBrakesOn = true;
  // The factor 2 gives S = 4 × 2 = 8. That is under 10, so once the brake is released the same
  // state mutes the loop.
  StartFrom(0, 2);
  Step();
  EXPECT_FALSE(Skid()->mute);
  EXPECT_EQ(Skid()->volume, 2.5f);
  shared::UiGamePlay.IsBrakesOn = false;
  StartFrom(0, 2);
  Step();  // no spin, S ≤ 10: the loop stops
  EXPECT_TRUE(Skid()->mute);

  AccelerationIndicator::isAccelerating = true;
  // A counter above 0 is what the 1-to-2 shift pause leaves while the wheels spin; setting it by
  // hand avoids driving through a real shift.
  car->shiftSkidMarkCounter = 0.1f;
  StartFrom(3, 0.75f);
  Step();
  EXPECT_FALSE(Skid()->mute);
  EXPECT_EQ(Skid()->volume, 1);

  AccelerationIndicator::isAccelerating = false;
  car->ControlType = ControlTypes::Buttons;
  input->SetVirtualAxis("Horizontal", this, 1);
  // 4 × 2.6 = 10.4, just over the 10 at which the loop would stop. StartFrom is repeated so that
  // both steps run from the same state.
  StartFrom(0, 2.6f);
  Step();
  StartFrom(0, 2.6f);
  Step();
  EXPECT_FALSE(Skid()->mute);
  EXPECT_EQ(Skid()->volume, 0.4f);
}

}  // namespace
}  // namespace vehicle_test
