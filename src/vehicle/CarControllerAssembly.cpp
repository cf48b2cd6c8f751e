// The car's creation step: its name, wheel set, level scale, paint, start position, defaults and
// performance values from the vehicle catalogue.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shared/carSelectionState.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/wheelSetsScript.h"

namespace {

constexpr size_t kCloneSuffixLength = 7;  // "(Clone)"

// The selected-car index of the legacy 3D garage, which names the paint preference key (0 unless
// that garage set it).
int LegacyCarIndex() { return shared::carSelection.carIndex; }

// The paint of the selected car's current colour, or null (reported) when the catalogue lacks it.
tw::Ref<tw::Material> SelectedPaint(const std::string& carName) {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* car = cars ? cars->SelectedCar() : nullptr;
  SO_Colors* colors = car ? car->SO_VehicleColors.get() : nullptr;
  if (!colors) {
    tw::Log::Error(
        "car '{}': the vehicle catalogue has no colour list for the selected car; the "
        "body keeps its materials",
        carName);
    return nullptr;
  }
  if (colors->CurColorId < 0 || colors->CurColorId >= static_cast<int>(colors->ClsColors.size())) {
    tw::Log::Error(
        "car '{}': colour {} is not in the car's colour list ({} entries); the body "
        "keeps its materials",
        carName, colors->CurColorId, colors->ClsColors.size());
    return nullptr;
  }
  const ClassColors& c = colors->ClsColors[static_cast<size_t>(colors->CurColorId)];
  if (!c.AssociatedMaterial) {
    tw::Log::Error("car '{}': colour '{}' has no material; the body keeps its materials", carName,
                   c.Name);
    return nullptr;
  }
  return c.AssociatedMaterial;
}

}  // namespace

void CarController::OnStart() {
  // The car is known by its template's name (the copy's name without "(Clone)"): the wheel
  // sets, the paints and the traffic's reactions are keyed on it.
  const std::string& objectName = gameObject()->name();
  if (objectName.size() >= kCloneSuffixLength) {
    carName = objectName.substr(0, objectName.size() - kCloneSuffixLength);
  } else {
    tw::Log::Error(
        "car '{}': the name is too short to be a template copy; it is used whole as the "
        "car name",
        objectName);
    carName = objectName;
  }
  tw::Rigidbody* rb = Body();
  if (!rb)
    tw::Log::Error("car '{}': there is no Rigidbody on the car; it cannot drive", objectName);

  // The wheel set chosen in the garage replaces the template's wheels.
  MountWheelSet();

  // The city level shows the cars a little smaller ("S2_City 1" does not).
  if (world().activeSceneName() == "S2_City")
    transform().SetLocalScale(transform().localScale() * 0.9f);

  // The chosen paint on the body.
  PaintBody();

  // On the level's start line, effects off, the combo fresh and the distance counted from here.
  if (rb)
    rb->SetPosition(tw::Vec3(xStart, yStart, rb->position().z));
  else
    transform().SetPosition(tw::Vec3(xStart, yStart, transform().position().z));
  hideNitrousParticle();
  overtakesCounter = 0;
  overtakesScoreBonus = 100;
  distanceToZeroOnZ = transform().position().z;
  thisPosition = transform().position();
  actualSpeed = 2;
  SwitchMarks(false, true);

  // Attitude defaults apply only when both of a pair are unset.
  if (maxAccelerationRotation == 0 && maxBrakesRotation == 0) {
    maxBrakesRotation = 2.6f;
    maxAccelerationRotation = 2;
  }
  if (rotationFactorY == 0 && rotationFactorZ == 0) {
    rotationFactorZ = 0.65f;
    rotationFactorY = 0.8f;
  }

  // Performance from the catalogue's upgrades: top speed and with it the number of gears.
  ReadCatalogue();
  wheelSpeed = 650;
  maxSpeed = 70 + accelerationFactor * 1.4f;
  if (maxSpeed < 134)
    maxGear = 3;
  else if (maxSpeed > 134 && maxSpeed < 183)
    maxGear = 4;
  else if (maxSpeed > 183)
    maxGear = 5;
  carSpeed = 2;

  // The engine starts, and a new run has not crashed.
  if (tw::AudioSource* engine = EngineSound()) {
    engine->SetEnabled(true);
    engine->Play();
  }
  hasCrashed = false;
}

void CarController::MountWheelSet() {
  const std::string path = "WheelSets/" + carName + "/" + carName + "_WS_1";
  std::string error;
  tw::GameObject* original = tw::Resources::TryLoadTemplate(path, &error);
  if (!original) {
    tw::Log::Error("car '{}': wheel set '{}' cannot be loaded ({}); the car drives without wheels",
                   gameObject()->name(), path, error);
    return;
  }
  tw::GameObject* copy = world().Instantiate(*original);
  selectedCarWheels = copy;
  if (auto* set = copy->GetComponent<wheelSetsScript>()) {
    wheelObjs[0] = set->RightFrontWheel;
    wheelObjs[1] = set->LeftFrontWheel;
    if (set->WheelsBack) {
      wheelObjs[2] = set->WheelsBack;
      wheelObjs[3] = set->WheelsBack;
    } else {
      wheelObjs[2] = set->RightBackWheel;
      wheelObjs[3] = set->LeftBackWheel;
    }
    frontWheels[0] = set->RightFrontWheelParent;
    frontWheels[1] = set->LeftFrontWheelParent;
  } else {
    tw::Log::Error("car '{}': wheel set '{}' has no wheelSetsScript; its wheels do not turn",
                   gameObject()->name(), path);
  }
  // The set keeps its authored offsets relative to the car.
  const tw::Vec3 localPosition = copy->transform().localPosition();
  const tw::Vec3 localScale = copy->transform().localScale();
  copy->transform().SetParent(&transform());
  copy->transform().SetLocalPosition(localPosition);
  copy->transform().SetLocalScale(localScale);
}

void CarController::PaintRenderer(tw::GameObject* body, const tw::Ref<tw::Material>& paint,
                                  const std::string& prefix) const {
  auto* renderer = body->GetComponent<tw::MeshRenderer>();
  if (!renderer) return;
  std::vector<tw::Ref<tw::Material>> list = renderer->GetMaterials();
  for (tw::Ref<tw::Material>& m : list)
    if (m && m->name.find(prefix) != std::string::npos) m = paint;
  renderer->SetMaterials(std::move(list));
}

void CarController::PaintBody() {
  const std::string key = "Car" + std::to_string(LegacyCarIndex()) + "Color";
  // Exactly two spaces in the key keeps the authored paint; an absent key reads as empty text.
  if (tw::PrefStore::Current().GetString(key, "") == "  ") return;
  const tw::Ref<tw::Material> paint = SelectedPaint(carName);
  if (!paint) return;
  const std::string prefix = carName + "_";
  for (tw::Transform* child : transform().children()) {
    if (child->gameObject()->name() == "body") PaintRenderer(child->gameObject(), paint, prefix);
    for (tw::Transform* grandchild : child->children())
      if (grandchild->gameObject()->name() == "body")
        PaintRenderer(grandchild->gameObject(), paint, prefix);
  }
}

void CarController::ApplySelectedMaterialToBody() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* car = cars ? cars->SelectedCar() : nullptr;
  if (!car || !car->PlayerCar) {
    tw::Log::Error("car '{}': the vehicle catalogue has no selected car to paint",
                   gameObject()->name());
    return;
  }
  tw::Transform* body = carBody ? carBody->transform().Find("body") : nullptr;
  if (!body) return;
  const tw::Ref<tw::Material> paint = SelectedPaint(car->PlayerCar->name());
  if (paint) PaintRenderer(body->gameObject(), paint, car->PlayerCar->name() + "_");
}

void CarController::ReadCatalogue() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* car = cars ? cars->SelectedCar() : nullptr;
  if (!car) {
    tw::Log::Error(
        "car '{}': the vehicle catalogue has no selected car; its speed, handling and "
        "brakes stay as they were",
        gameObject()->name());
    return;
  }
  accelerationFactor = static_cast<float>(car->CurSpeed);
  handlingFactor = static_cast<float>(car->CurHandling);
  brakesFactor = static_cast<float>(car->CurBraking);
}
