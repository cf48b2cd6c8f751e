// Shared fixture of the traffic tests: a headless World with physics on a level scene, the run's
// four lanes, a stand-in player that publishes the car's shared state, a sound player that
// records its one-shots, and traffic templates built in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "environment/LightChange.h"
#include "hud/UiGamePlay.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "run/ChangeLanes.h"
#include "run/GamePlayController.h"
#include "run/trafficCar.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "support/TestSupport.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

namespace traffic_test {

inline constexpr float kDt = 0.02f;
inline const std::vector<float> kLanes{-3.0f, -1.0f, 1.0f, 3.0f};

// The player car as the traffic sees it: every physics step it moves ahead at `velocity` and
// publishes its position and `speed`; with `follow` set it sits at follow + offset instead,
// re-placed in the frame just before the traffic looks (it is created before any traffic car).
class PlayerStandIn : public tw::Component {
 public:
  float speed = 0;     // published as CarController::actualSpeed
  float velocity = 0;  // forward, scene units per second
  tw::Ref<tw::GameObject> follow;
  tw::Vec3 offset{0, 0, 0};

  void OnPhysicsStep() override {
    tw::Vec3 p = transform().position();
    p.z += velocity * world().time().deltaTime;
    transform().SetPosition(p);
    Publish();
  }
  void OnFrame() override {
    if (tw::GameObject* f = follow.get())
      transform().SetPosition(f->transform().position() + offset);
    Publish();
  }
  void Publish() {
    CarController::actualSpeed = speed;
    CarController::thisPosition = transform().position();
  }
};

// The scene's sound player, recording the clip of every one-shot instead of playing it.
class RecordingSound : public SoundController {
 public:
  std::vector<std::string> played;
  int Count(const std::string& clip) const {
    int n = 0;
    for (auto& p : played) n += p == clip;
    return n;
  }

 protected:
  void PlayOneShotOn(tw::AudioSource*, const tw::Ref<tw::AudioClip>& clip, float) override {
    played.push_back(clip ? clip->name() : "?");
  }
};

// What a traffic template is made of.
struct TrafficSetup {
  std::string name = "Sedan";
  bool secondBehaviour = false;  // ChangeLanes instead of trafficCar
  bool lights = true;
  float laneChangeDelay = 1;
  float customDelimiterInterval = 10;
  float pickedLaneX = 0;
  float destroyDistance = 7;  // trafficCar only
};

class TrafficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    world.random().Seed(7);
    tw::InstallPhysics(world);
    world.SetSceneBuilder([](tw::World&, const std::string&) { return true; });
    world.LoadSceneNow("S2_Highway");
    SO_MainManager::SetInstance(&settings);
    ResetShared();
    GamePlayController::LanesForLaneChange = kLanes;
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }

  void TearDown() override {
    tw::Log::SetSink({});
    world.Shutdown();
    SO_MainManager::ResetInstance();
    ResetShared();
  }

  static void ResetShared() {
    shared::ResetClassWideState();
    // The fixture's player: a standing "Comet" on lanes within ±4.
    CarController::carName = "Comet";
    CarController::actualSpeed = 0;
    CarController::xLimitLeft = -4;
    CarController::xLimitRight = 4;
    SoundController::Static = nullptr;
  }


  // The player stand-in at `position` (a kinematic box tagged "Player" when solid; without a box
  // it touches nothing). Make it first.
  PlayerStandIn* Player(const tw::Vec3& position = {0, 0, 0}, float speed = 0, bool solid = true) {
    tw::GameObject* o = world.CreateObject("PlayerCar");
    o->SetTag("Player");
    o->transform().SetPosition(position);
    if (solid) {
      o->AddComponent<tw::BoxCollider>()->size = {1.8f, 1.4f, 4};
      auto* rb = o->AddComponent<tw::Rigidbody>();
      rb->isKinematic = true;
      rb->useGravity = false;
    }
    auto* p = o->AddComponent<PlayerStandIn>();
    p->speed = speed;
    p->Publish();
    return p;
  }

  // The sound player with every clip the traffic uses, and the floating-text template.
  RecordingSound* Sound() {
    tw::GameObject* o = world.CreateObject("SoundController");
    auto* generic = o->AddComponent<tw::AudioSource>();
    auto* woosh = o->AddComponent<tw::AudioSource>();
    auto* engine = o->AddComponent<tw::AudioSource>();
    auto* s = o->AddComponent<RecordingSound>();
    s->genericAudioSource = generic;
    s->overtakesWooshAudioControl = woosh;
    s->boostAudioControl = engine;
    for (auto [field, clipName] : {std::pair{&SoundController::OvertakeWooshSound, "Woosh"},
                                   {&SoundController::PoliceSound, "Police"},
                                   {&SoundController::IceCreamTruckSound, "IceCream"},
                                   {&SoundController::TrafficCarBump, "Bump"},
                                   {&SoundController::AccidentCarHornSound, "Horn"},
                                   {&SoundController::AccidentCarHornSound2, "Horn"}}) {
      clips.push_back(
          std::make_unique<tw::AudioClip>(clipName, 8000, 1, std::vector<int16_t>(8, 0)));
      s->*field = clips.back().get();
    }
    s->overtakesGameObject = TextTemplate();
    return s;
  }

  // The floating overtake text: a 3D text with a body that does not fall.
  tw::GameObject* TextTemplate() {
    tw::GameObject* t = Keep(std::make_unique<tw::GameObject>(nullptr, "OvertakeText"));
    auto* text = t->AddComponent<tw::TextMesh>();
    text->color = {1, 0.8f, 0, 1};
    text->fontSize = 10;
    auto* rb = t->AddComponent<tw::Rigidbody>();
    rb->useGravity = false;
    return t;
  }

  // A traffic template: a box tagged "trafficCar" with the behaviour and, if asked, indicator
  // lights (two child objects with renderers).
  tw::GameObject* Template(const TrafficSetup& setup = {}) {
    tw::GameObject* t = Keep(std::make_unique<tw::GameObject>(nullptr, setup.name));
    t->SetTag("trafficCar");
    t->AddComponent<tw::BoxCollider>()->size = {1.8f, 1.4f, 4};
    if (setup.lights) {
      auto* lights = t->AddComponent<LightChange>();
      for (auto [field, lightName] : {std::pair{&LightChange::LightLeft, "LeftLight"},
                                      {&LightChange::LightRight, "RightLight"}}) {
        tw::GameObject* l = Keep(std::make_unique<tw::GameObject>(nullptr, lightName));
        l->transform().SetParent(&t->transform());
        l->AddComponent<tw::MeshRenderer>();
        lights->*field = l;
      }
    }
    trafficCar* car = setup.secondBehaviour
                          ? static_cast<trafficCar*>(t->AddComponent<ChangeLanes>())
                          : t->AddComponent<trafficCar>();
    car->LaneChangeDelay = setup.laneChangeDelay;
    car->CustomDelimiterInterval = setup.customDelimiterInterval;
    car->PickedLaneX = setup.pickedLaneX;
    car->TrafficVehicleDestroyDistance = setup.destroyDistance;
    return t;
  }

  // A copy of the template at `position`; its set-up runs at once.
  trafficCar* SpawnCopy(tw::GameObject* original, const tw::Vec3& position) {
    tw::GameObject* o = world.Instantiate(*original, position, tw::Quat(1, 0, 0, 0));
    return o->GetComponent<trafficCar>();
  }
  trafficCar* Spawn(const TrafficSetup& setup, const tw::Vec3& position) {
    return SpawnCopy(Template(setup), position);
  }
  // A car whose lane change is due on every step (the gate of 24 in 99 forced open).
  trafficCar* Changer(const TrafficSetup& setup, const tw::Vec3& position, int r) {
    trafficCar* c = Spawn(setup, position);
    c->RandomizerForLaneChange = 8;
    c->R = r;
    return c;
  }
  // A plain object with the traffic tag at `position` (another car, without behaviour).
  tw::GameObject* Obstacle(const tw::Vec3& position) {
    tw::GameObject* o = world.CreateObject("Obstacle");
    o->SetTag("trafficCar");
    o->transform().SetPosition(position);
    return o;
  }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.StepFrame();
  }
  void AfterLevelStart(double seconds) { world.time().timeSinceLevelLoad = seconds; }

  static float X(const trafficCar* c) { return c->transform().position().x; }
  static float Z(const trafficCar* c) { return c->transform().position().z; }
  static LightChange* Lights(const trafficCar* c) { return c->CarLaneLights.get(); }
  static bool Alive(const tw::Ref<tw::GameObject>& o) { return o && !o->destroyPending(); }

  tw::GameObject* Keep(std::unique_ptr<tw::GameObject> o) {
    templates.push_back(std::move(o));
    return templates.back().get();
  }

  SO_MainManager settings;
  tw::World world;
  std::vector<std::unique_ptr<tw::GameObject>> templates;
  std::vector<std::unique_ptr<tw::AudioClip>> clips;
  std::vector<std::string> errors;
};

}  // namespace traffic_test
