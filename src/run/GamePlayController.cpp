// The run controller: the start of a run (car, level placement, first traffic, checkpoint wall),
// the traffic spawner, the per-step distance, checkpoints, score and texts, and the run's cash.
#include "run/GamePlayController.h"

#include <cmath>
#include <string_view>

#include "hud/UiGamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "run/SO_LevelLayout.h"
#include "shared/CarControllerState.h"
#include "state/Cash.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

// Runs one drive from start to payout, exchanging state with the car through shared::CarController
// and keeping the run's totals in shared::GamePlayController. OnStart replaces the placeholder car
// first, because traffic and level placement are both measured from the new car. OnGameStart then
// arms the repeating spawner tick, which reads the speed tier and speed copied by OnPhysicsStep.
// Each physics step computes distance before checkpoints and score before texts, and the later
// stages depend on that order. The gameEnded event finally leads to onGameEnd, which prices the
// totals and stops the spawner.
TW_COMPONENT(GamePlayController) {
  t.Field("clickSound", &GamePlayController::clickSound);
  t.Field("Lanes", &GamePlayController::Lanes);
  t.Field("playerObj", &GamePlayController::playerObj);
  t.Field("camScript", &GamePlayController::camScript);
  t.Field("trafficCarDistance", &GamePlayController::trafficCarDistance);
  t.Field("TrafficLimit", &GamePlayController::TrafficLimit);
  t.Field("SpawnsPerSecond", &GamePlayController::SpawnsPerSecond);
  t.Field("trafficCars", &GamePlayController::trafficCars);
  t.Field("gameEndMenu", &GamePlayController::gameEndMenu);
  t.Field("distanceText", &GamePlayController::distanceText);
  t.Field("distanceTextOut", &GamePlayController::distanceTextOut);
  t.Field("speedText", &GamePlayController::speedText);
  t.Field("speedTextOut", &GamePlayController::speedTextOut);
  t.Field("gameOverTxt", &GamePlayController::gameOverTxt);
  t.Field("scoreText", &GamePlayController::scoreText);
  t.Field("scoreTextOut", &GamePlayController::scoreTextOut);
  t.Field("overtakesText", &GamePlayController::overtakesText);
  t.Field("highSpeedText", &GamePlayController::highSpeedText);
  t.Field("highSpeedTextOut", &GamePlayController::highSpeedTextOut);
  t.Field("textKmh", &GamePlayController::textKmh);
  t.Field("HighSpeedUi", &GamePlayController::HighSpeedUi);
  t.Field("OvertakesUi", &GamePlayController::OvertakesUi);
  t.Field("inGameUI", &GamePlayController::inGameUI);
  t.Field("ActualCarspeed", &GamePlayController::ActualCarspeed);
  t.Field("trafficCarY", &GamePlayController::trafficCarY);
  t.Method("OnGameStart", &GamePlayController::OnGameStart);
  t.Method("onGameEnd", &GamePlayController::onGameEnd);
  t.Method("generateTrafficCars", &GamePlayController::generateTrafficCars);
  t.Method("SpawnCarsOnGameStart", &GamePlayController::SpawnCarsOnGameStart);
  t.Method("SpawnATrafficCar", &GamePlayController::SpawnATrafficCar);
  t.Method("PlayCLickSOund", &GamePlayController::PlayCLickSOund);
}

namespace {

constexpr tw::Color kHighSpeedColor{24 / 255.0f, 200 / 255.0f, 24 / 255.0f, 1};
constexpr tw::Color kNormalColor{218 / 255.0f, 184 / 255.0f, 42 / 255.0f, 1};

// An unset reference is skipped, so callers can pass optional texts unchecked; an equal string is
// not written again, which matters because this runs every physics step.
template <typename T>
void SetText(const tw::Ref<T>& t, const std::string& text) {
  if (T* p = t.get(); p && p->text != text) p->text = text;
}
template <typename T>
void SetColor(const tw::Ref<T>& t, const tw::Color& c) {
  if (T* p = t.get()) p->color = c;
}
// Comparing with activeSelf first means the per-step calls reach the object's SetActive on a
// change of state, not on every step.
void SetActive(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* p = o.get(); p && p->activeSelf() != on) p->SetActive(on);
}

}  // namespace

// The lanes are copied into the shared vector, so a later edit of Lanes does not reach readers of
// LanesForLaneChange until the component is enabled again.
void GamePlayController::OnEnabled() {
  LanesForLaneChange = Lanes;
  isGameEnded = false;
  // The handler captures this, so its id is kept for OnDisabled to unsubscribe; without that, the
  // event would still call a disabled or destroyed controller.
  gameEndedHandler_ = shared::CarController.gameEnded.Add([this](tw::Object*) { onGameEnd(); }, this);
}

void GamePlayController::OnDisabled() {
  shared::CarController.gameEnded.Remove(gameEndedHandler_);
  gameEndedHandler_ = 0;
}

void GamePlayController::OnStart() {
  // The click sound of the in-world buttons; templates of the previous scene can go.
  if (tw::GameObject* click = world().FindWithTag("ClickSound"))
    clickSound = click->GetComponent<tw::AudioSource>();
  tw::Resources::UnloadUnused();
  // The placeholder car goes and the run's totals start afresh.
  trafficCarDistance = 120;
  if (tw::GameObject* placeholder = playerObj.get()) {
    // Switched off first so that it takes no physics step before the end-of-frame destruction.
    placeholder->SetActive(false);
    world().Destroy(placeholder);
  }
  // Both offsets are in km and advance in steps of 2. They start equal, but UpdateCheckpoints
  // tests the wall's offset 2 km earlier, so the wall is already standing when the reward falls
  // due.
  checkpointOffset = 2;
  checkpointWallOffset = 2;
  finalScore = 0;
  totalHighSpeed = 0;
  totalOvertakes = 0;
  distTraveled = 0;
  // The selected car replaces the placeholder, placed for this level, the camera on it.
  PlaceSelectedCar();
  if (!playerObj) return;  // already reported: a run without a car has no traffic either
  // Nine traffic cars ahead before the spawner starts.
  if (CanSpawnTraffic()) {
    // The upper bound of the integer Range is exclusive, so the result is a valid index;
    // CanSpawnTraffic has already ruled out an empty list.
    nextCarSpawnIndex = world().random().Range(0, static_cast<int>(trafficCars.size()));
    for (int i = 0; i < 9; ++i) SpawnCarsOnGameStart();
  }
  // The checkpoint wall, moved ahead at every checkpoint.
  if (tw::GameObject* wall = tw::Resources::LoadTemplate("checkpointWall"))
    checkpointWall = world().Instantiate(*wall);
  else
    tw::Log::Error("{}: the resource \"checkpointWall\" is missing; the run has no checkpoint wall",
                   name());
}

// Leaves playerObj null when no car can be made, which OnStart tests before it places traffic. The
// copy must exist before PlaceForLevel, which reads the car's height.
void GamePlayController::PlaceSelectedCar() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* selected = cars ? cars->SelectedCar() : nullptr;
  if (!selected || !selected->PlayerCar) {
    tw::Log::Error(
        "{}: the vehicle catalogue has no template for the selected car; the run has no car",
        name());
    playerObj = nullptr;
    return;
  }
  tw::GameObject* car = world().Instantiate(*selected->PlayerCar);  // enables the car at once
  playerObj = car;
  PlaceForLevel(world().activeSceneName());
  totalCash = 0;
  // An authored camera script is kept. Otherwise the main camera is asked first, then the object
  // tagged MainCamera; if neither yields a carCamera, the run goes on without a follow target.
  if (!camScript) {
    tw::Camera* main = tw::Camera::main(world());
    tw::GameObject* camObject = main ? main->gameObject() : world().FindWithTag("MainCamera");
    if (camObject) camScript = camObject->GetComponent<carCamera>();
  }
  if (camScript) camScript->targetTrans = car;
}

// Needs a non-null playerObj, since yStart is read from its local position. The four shared values
// are written together or not at all: a missing layout or unknown scene returns before the first
// assignment.
void GamePlayController::PlaceForLevel(const std::string& scene) {
  SO_LevelLayout* layout = SO_LevelLayout::Instance();
  if (!layout) {
    tw::Log::Error("{}: the level layout SO_LevelLayout is missing; the car keeps the previous "
                   "run's lane bounds",
                   name());
    return;
  }
  const ClassLevelPlacement* level = layout->Find(scene);
  if (!level) return;  // another scene keeps the previous run's values
  shared::CarController.yStart = playerObj->transform().localPosition().y;
  shared::CarController.xLimitLeft = level->xLimitLeft;
  shared::CarController.xLimitRight = level->xLimitRight;
  shared::CarController.xStart = level->xStart;
}

// ---- traffic

bool GamePlayController::CanSpawnTraffic() {
  // The headless switch ends here silently, while missing content is logged once per controller. A
  // true result also guarantees what the callers rely on: a lane to index and a non-zero template
  // count for the modulo.
  if (trafficDisabled) return false;
  if (!Lanes.empty() && !trafficCars.empty()) return true;
  if (!reportedNoTraffic_)
    tw::Log::Error(
        "{}: GamePlayController needs traffic lanes (Lanes) and traffic templates "
        "(trafficCars); the run has no traffic",
        name());
  reportedNoTraffic_ = true;
  return false;
}

// Falls back to the last position the car shared, so traffic and checkpoint placement still have a
// reference point when the car object is gone.
float GamePlayController::CarZ() const {
  if (tw::GameObject* car = playerObj.get()) return car->transform().position().z;
  return shared::CarController.thisPosition.z;
}

// Requires a non-empty trafficCars, because count is the divisor below.
void GamePlayController::PlaceTrafficCar(float lane, float aheadOfCar) {
  const int count = static_cast<int>(trafficCars.size());
  // The index is a public field, so an out-of-range value is brought back to 0 before it is used.
  if (nextCarSpawnIndex < 0 || nextCarSpawnIndex >= count) nextCarSpawnIndex = 0;
  tw::GameObject* original = trafficCars[nextCarSpawnIndex].get();
  // Advances before the null check, so a missing template costs one placement instead of blocking
  // the rotation. With three templates, index 2 is followed by 0.
  nextCarSpawnIndex = (nextCarSpawnIndex + 1) % count;
  if (!original) {
    tw::Log::Error("{}: a traffic template of trafficCars is missing; no car placed", name());
    return;
  }
  world().Instantiate(*original, tw::Vec3(lane, trafficCarY, CarZ() + aheadOfCar),
                      original->transform().rotation());
}

// Ignores trafficCarDistance and leaves lastPickedLane alone, so these cars do not influence the
// gap chosen by the first spawner tick.
void GamePlayController::SpawnCarsOnGameStart() {
  if (!CanSpawnTraffic()) return;
  tw::Random& r = world().random();
  const float lane = Lanes[r.Range(0, static_cast<int>(Lanes.size()))];
  PlaceTrafficCar(lane, static_cast<float>(r.Range(50, 120)));
}

// With trafficCarDistance at 120, a change of lane puts the car 180 to 199 units ahead and a
// repeated lane puts it at 205. The exact float comparison works because lastPickedLane is an
// unmodified copy of an entry of Lanes.
void GamePlayController::SpawnATrafficCar() {
  if (!CanSpawnTraffic()) return;
  tw::Random& r = world().random();
  const float lane = Lanes[r.Range(0, static_cast<int>(Lanes.size()))];
  // The same lane twice in a row keeps a fixed gap so that the two cars never overlap.
  const float gap = lane != lastPickedLane ? static_cast<float>(r.Range(60, 80)) : 85.0f;
  PlaceTrafficCar(lane, trafficCarDistance + gap);
  lastPickedLane = lane;
}

// The bounds are open, so 5, 9, 12 and speeds from 16 up keep the current limit. A car that slows
// from 7 to 4 therefore stays at 8, and one that reaches exactly 12 from 11 stays at 14.
float GamePlayController::TrafficLimitFor(float v, float current) {
  if (v > 5 && v < 9) return 8;
  if (v > 9 && v < 12) return 14;
  if (v > 12 && v < 16) return 18;
  return current;
}

// At the two boundary speeds the previous tier holds: reaching exactly 10 from below keeps tier 1,
// while dropping to it from 12 keeps tier 2.
int GamePlayController::SpawnsPerSecondFor(float v, int current) {
  if (v < 10) return 1;
  if (v > 10 && v < 14) return 2;
  if (v > 14) return 3;
  return current;
}

// The thresholds are cumulative. In tier 1, the 99 possible draws split into 50 for one car, 34
// for two and 15 for three; in tier 2, a draw of 70 gives two cars and 71 gives three.
int GamePlayController::CarsForDraw(int spawnsPerSecond, int b) {
  switch (spawnsPerSecond) {
    case 1:
      return b <= 50 ? 1 : b <= 84 ? 2 : 3;
    case 2:
      return b <= 30 ? 1 : b <= 70 ? 2 : b <= 95 ? 3 : 4;
    case 3:
      return b <= 50 ? 1 : b <= 80 ? 2 : b <= 90 ? 3 : 4;
    default:
      return 0;  // content may author any tier; only 1 to 3 spawn
  }
}

// The limit is tested once for the whole batch, not per car. At speed 11 the limit is 14 and the
// tier 2, so with 13 cars alive a draw of 96 still spawns four and leaves 17.
void GamePlayController::generateTrafficCars() {
  const size_t alive = world().CountWithTag("trafficCar");
  TrafficLimit = TrafficLimitFor(ActualCarspeed, TrafficLimit);
  if (!(TrafficLimit > static_cast<float>(alive))) return;
  const int b = world().random().Range(1, 100);
  const int cars = CarsForDraw(SpawnsPerSecond, b);
  for (int i = 0; i < cars; ++i) SpawnATrafficCar();
}

// Clears the once-per-run guard so that the next onGameEnd pays out again.
void GamePlayController::OnGameStart() {
  alreadySetEndScoreStats = false;
  SetActive(inGameUI, true);
  // The tick is named by string, which must match the name registered in TW_COMPONENT. The first
  // tick comes after 0.8 s, and CancelInvoke in onGameEnd ends the repetition.
  InvokeRepeating("generateTrafficCars", 0.8f, 0.8f);
  distanceTravelled = 0;
}

// ---- every physics step

int GamePlayController::CheckpointRewardFor(float v) {
  // The reward jumps at the threshold: speed 10 pays the flat 100, 10.5 pays 210 and 15 pays 300.
  return v > 10 ? Cash::FromReal(static_cast<double>(v) * 20, "the checkpoint reward") : 100;
}

void GamePlayController::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  const float v = shared::CarController.actualSpeed;
  // The distance of this run, 0 once it has ended.
  if (isGameEnded) {
    // Only distTraveled drops to 0; distanceTravelled is left at its last live value, so the run's
    // length can still be read afterwards.
    distTraveled = 0;
    SetText(gameOverTxt, "GAME OVER :(");
  } else {
    // One scene unit counts as a metre here: z 2500 with a zero point of 500 gives 2.0 km. The
    // cast makes the subtraction run in double precision.
    distTraveled =
        (static_cast<double>(shared::CarController.thisPosition.z) - shared::CarController.distanceToZeroOnZ) /
        1000.0;
    distanceTravelled = distTraveled;
  }
  // After a crash no reward is given, the wall stays put and a message still on screen is no
  // longer faded or moved.
  if (!shared::CarController.hasCrashed) UpdateCheckpoints(v, dt);
  // The spawn rate follows the car's speed.
  ActualCarspeed = v;
  SpawnsPerSecond = SpawnsPerSecondFor(v, SpawnsPerSecond);
  // Score per step, not scaled by the step length: the fixed step is part of the tuning.
  if (v > 5) finalScore += highSpeedBonusCounter > 0 ? v / 15 * 2 : v / 15;
  UpdateTexts(v, dt);
}

// Uses the distTraveled computed earlier in the same step. Each threshold is an if, not a loop, so
// a jump across several checkpoints is caught up one per step.
void GamePlayController::UpdateCheckpoints(float v, float dt) {
  if (distTraveled - checkpointOffset >= 0) {
    checkpointReward = CheckpointRewardFor(v);
    checkpointOffset += 2;
    checkpointsCash = Cash::Add(checkpointsCash, checkpointReward, "the checkpoints' cash");
    canGiveCheckpoint = true;
    checkpointsCount += 1;
    if (SoundController* sounds = SoundController::Static) sounds->PlayCheckpointSound();
  }
  const float carZ = CarZ();
  // The 2 km lead makes this fire at distance 0 with the offset at 2, putting the wall 2000 units
  // ahead, at the 2 km mark. At 2 km the offset is 4, and the wall moves on to 4 km.
  if (distTraveled - checkpointWallOffset >= -2) {
    checkpointWallOffset += 2;
    if (tw::GameObject* wall = checkpointWall.get())
      wall->transform().SetPosition(
          tw::Vec3(shared::CarController.xStart, shared::CarController.yStart + 2, carZ + 2000));
  }
  // The flag is cleared before the template is loaded, so a missing resource is logged once per
  // checkpoint and not on every step.
  if (canGiveCheckpoint) {
    canGiveCheckpoint = false;
    if (tw::GameObject* message = tw::Resources::LoadTemplate("CheckpointTextMesh")) {
      const float carY = playerObj ? playerObj->transform().position().y : shared::CarController.yStart;
      tw::GameObject* copy =
          world().Instantiate(*message, tw::Vec3(shared::CarController.xStart, carY + 0.1f, carZ + 15),
                              message->transform().rotation());
      checkpointParticles = copy;
      checkpointText = copy->GetComponentInChildren<tw::TextMesh>(true);
      if (tw::TextMesh* text = checkpointText.get())
        text->text = "Speed Bonus: +" + std::to_string(checkpointReward) + " $!";
      world().Destroy(copy, 1.5f);
    } else {
      tw::Log::Error("{}: the resource \"CheckpointTextMesh\" is missing; no checkpoint message",
                     name());
    }
  }
  // The fade is gentle: with a 0.02 s step, alpha shrinks by 0.5 percent per step, leaving about
  // 69 percent after 1.5 s. Copying the player's z velocity keeps the message ahead of the car
  // while its upward speed eases towards 1.
  if (tw::GameObject* message = checkpointParticles.get()) {
    if (tw::TextMesh* text = checkpointText.get())
      text->color.a = tw::Lerp(text->color.a, 0.0f, 0.25f * dt);
    if (auto* body = message->GetComponent<tw::Rigidbody>()) {
      const tw::Vec3 vel = body->velocity();
      body->SetVelocity(
          tw::Vec3(0, tw::Lerp(vel.y, 1.0f, 14 * dt), shared::CarController.playerVelocity.z));
    }
  }
}

// More than display: the high-speed streak and its total are advanced here too, so skipping this
// call would also stop the doubled score and the high-speed cash. The HUD may be absent, hence the
// separate checks for the in-world texts and the HUD's.
void GamePlayController::UpdateTexts(float v, float dt) {
  UiGamePlay* hud = uiGamePlayScript();
  ClsTexts* texts = hud ? &hud->Ui.Texts : nullptr;
  ClsPanels* panels = hud ? &hud->Ui.Panels : nullptr;
  // Speed, distance and score texts, in the world and on the HUD.
  SetText(speedText, shared::CarController.testDisplay);
  SetText(speedTextOut, shared::CarController.testDisplay);
  if (texts) SetText(texts->Speed, shared::CarController.testDisplay);
  const std::string distance = tw::FormatFixed(distTraveled, 2);
  SetText(distanceText, distance);
  SetText(distanceTextOut, distance);
  if (texts) SetText(texts->Distance, distance);
  const std::string score = tw::FormatInt(static_cast<long long>(finalScore));
  SetText(scoreText, score);
  SetText(scoreTextOut, score);
  // The overtake combo shows from two overtakes on.
  const bool combo = shared::CarController.overtakesCounter >= 2;
  SetActive(OvertakesUi, combo);
  if (panels) SetActive(panels->ComboOvertakes, combo);
  const std::string counter = combo ? tw::FormatInt(shared::CarController.overtakesCounter) : "";
  SetText(overtakesText, counter);
  if (texts) SetText(texts->OverTakes, counter);
  // High speed (above 10) turns the texts green and counts the streak and its total.
  const bool high = v > 10;
  const tw::Color& colour = high ? kHighSpeedColor : kNormalColor;
  SetColor(speedText, colour);
  if (texts) SetColor(texts->Speed, colour);
  SetColor(textKmh, colour);
  SetColor(scoreText, colour);
  if (high) {
    highSpeedBonusCounter += dt;
    totalHighSpeed += dt;
  } else {
    highSpeedBonusCounter = 0;
    shared::CarController.resetOvertakesCounter = 0;  // ends the combo in the car's next step
  }
  SetActive(HighSpeedUi, high);
  if (panels) SetActive(panels->HighSpeed, high);
  const std::string streak = high ? tw::FormatFixed(highSpeedBonusCounter, 2) : "";
  SetText(highSpeedText, streak);
  SetText(highSpeedTextOut, streak);
  if (texts) SetText(texts->HighSpeed, streak);
}

// ---- end of the run

void GamePlayController::onGameEnd() {
  // A second end notification in the same run would price an already zeroed distance.
  if (alreadySetEndScoreStats) return;
  // The stored parts are undoubled. For example, 2.5 km, 30 s of high speed and 4 overtakes give
  // 250, 150 and 40; with 300 from checkpoints the total is 2 * (440 + 300) = 1480.
  distanceCash = Cash::FromReal(distTraveled * 100, "the distance cash");
  highSpeedCash = Cash::FromReal(totalHighSpeed * 5, "the high-speed cash");
  overtakesCash = Cash::FromReal(totalOvertakes * 10, "the overtakes cash");
  // The sum is truncated before doubling, so the total can exceed twice the parts by up to 4.
  const long long parts = Cash::FromReal(totalOvertakes * 10 + distTraveled * 100 + totalHighSpeed * 5,
                                         "the run's cash");
  // The sum and the doubling run in long long, so they cannot overflow int before Saturate brings
  // the result into range.
  totalCash = Cash::Saturate(2 * (parts + checkpointsCash), "the run's total cash");
  alreadySetEndScoreStats = true;
  SetActive(inGameUI, false);
  CancelInvoke();
  SetActive(gameEndMenu, true);
}

void GamePlayController::PlayCLickSOund() {
  if (tw::AudioSource* source = clickSound.get()) source->Play();
}

// The result is cached once found. While the scene has no HUD the search is repeated on each call,
// so a HUD that appears later is still picked up.
UiGamePlay* GamePlayController::uiGamePlayScript() {
  if (!_uiGamePlayScript) _uiGamePlayScript = world().FindObjectOfType<UiGamePlay>();
  return _uiGamePlayScript.get();
}
