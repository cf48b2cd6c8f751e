// Catalogue keys: per-car ownership and stats, per-paint and per-wheel-set ownership. The
// first car, and every car's first paint and wheel set, are always owned.
#include "state/SO_PlayerVehicles.h"

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "state/Prefs.h"

namespace {
// What the catalogue's content may hold: stat levels are percentages, prices stay far below the
// int range so that sums of them cannot wrap, and selections index short lists.
constexpr double kMaxStat = 100;
// Twenty-one prices at this limit add up to 2,100,000,000, still under the 2,147,483,647 a 32-bit
// int holds; a twenty-second would pass it.
constexpr double kMaxPrice = 100000000;
// A coarse bound for the field itself; FncLoadData checks the saved car index against the real
// length of the list.
constexpr double kMaxIndex = 10000;
}  // namespace

TW_RECORD(ClassColors) {
  t.Field("Name", &ClassColors::Name);
  t.Field("VehicleColor", &ClassColors::VehicleColor);
  t.Field("AssociatedMaterial", &ClassColors::AssociatedMaterial);
  t.Field("Price", &ClassColors::Price).Range(0, kMaxPrice);
  t.Field("Unlocked", &ClassColors::Unlocked);
}

TW_COMPONENT(SO_Colors) {
  t.Field("ClsColors", &SO_Colors::ClsColors);
  t.Field("CurColorId", &SO_Colors::CurColorId).Range(0, kMaxIndex);
}

TW_RECORD(ClassWheels) {
  t.Field("Name", &ClassWheels::Name);
  t.Field("GO_Wheel", &ClassWheels::GO_Wheel);
  t.Field("WheelImage", &ClassWheels::WheelImage);
  t.Field("Price", &ClassWheels::Price).Range(0, kMaxPrice);
  t.Field("Unlocked", &ClassWheels::Unlocked);
}

TW_COMPONENT(SO_Wheels) {
  t.Field("ClsWheels", &SO_Wheels::ClsWheels);
  t.Field("CurWheelsId", &SO_Wheels::CurWheelsId).Range(0, kMaxIndex);
  t.Method("GetWheelNames", &SO_Wheels::GetWheelNames);
}

TW_RECORD(ClassCars) {
  t.Field("PlayerCar", &ClassCars::PlayerCar);
  t.Field("SO_VehicleColors", &ClassCars::SO_VehicleColors);
  t.Field("SO_VehicleWheels", &ClassCars::SO_VehicleWheels);
  t.Field("MinSpeed", &ClassCars::MinSpeed).Range(0, kMaxStat);
  t.Field("CurSpeed", &ClassCars::CurSpeed).Range(0, kMaxStat);
  t.Field("MaxSpeed", &ClassCars::MaxSpeed).Range(0, kMaxStat);
  t.Field("MinHandling", &ClassCars::MinHandling).Range(0, kMaxStat);
  t.Field("CurHandling", &ClassCars::CurHandling).Range(0, kMaxStat);
  t.Field("MaxHandling", &ClassCars::MaxHandling).Range(0, kMaxStat);
  t.Field("MinBraking", &ClassCars::MinBraking).Range(0, kMaxStat);
  t.Field("CurBraking", &ClassCars::CurBraking).Range(0, kMaxStat);
  t.Field("MaxBraking", &ClassCars::MaxBraking).Range(0, kMaxStat);
  t.Field("Unlocked", &ClassCars::Unlocked);
  t.Field("Price", &ClassCars::Price).Range(0, kMaxPrice);
}

TW_COMPONENT(SO_PlayerVehicles) {
  t.Field("VehicleName", &SO_PlayerVehicles::VehicleName);
  t.Field("ClsCars", &SO_PlayerVehicles::ClsCars);
  t.Field("CurVehicleId", &SO_PlayerVehicles::CurVehicleId).Range(0, kMaxIndex);
}

namespace {
tw::PrefStore& Store() { return tw::PrefStore::Current(); }
// Only a stored 1 counts as owned. A missing key reads as 0, so an item newly added to the
// catalogue starts locked.
bool Owned(const std::string& key) { return Store().GetInt(key, 0) == 1; }
// Builds the key from the car's position: index 2 with "Speed" gives "car2Speed". Ownership keys
// use the template's name instead, so reordering the catalogue keeps ownership with its car but
// gives the saved stats to whichever car takes the position.
std::string StatKey(size_t i, const char* stat) { return "car" + std::to_string(i) + stat; }
}  // namespace

// ---- paints

SO_Colors* SO_Colors::Instance() {
  // A failed load leaves the reference null, so the caller gets nullptr and the next call tries
  // again.
  if (!instance) instance = tw::Resources::Load<SO_Colors>("SO_Colors");
  return instance.get();
}

// Reads which paints of one car are owned. The key is the car's name joined directly to the
// paint's: "Van" and "Red" give "VanRed", so the same paint can be owned on one car and locked on
// another. Renaming either one makes the load look under a different key.
void SO_Colors::FncLoadData(const std::string& vehicleName) {
  for (size_t i = 1; i < ClsColors.size(); ++i) ClsColors[i].Unlocked = Owned(vehicleName + ClsColors[i].Name);
  // An empty list has no first entry, and the [0] below would index outside the vector.
  if (ClsColors.empty()) return;
  // The loop starts at 1, so the first paint's stored value is not consulted; it is written as
  // owned here, which means that a load also changes the store.
  Store().SetInt(vehicleName + ClsColors[0].Name, 1);
  ClsColors[0].Unlocked = true;
}

void SO_Colors::FncSaveData(const std::string& vehicleName) {
  for (size_t i = 1; i < ClsColors.size(); ++i)
    Store().SetInt(vehicleName + ClsColors[i].Name, ClsColors[i].Unlocked ? 1 : 0);
  if (ClsColors.empty()) return;
  Store().SetInt(vehicleName + ClsColors[0].Name, 1);
  ClsColors[0].Unlocked = true;
}

void SO_Colors::FncClearData(const std::string& vehicleName) {
  // The selection returns to the first paint, the one entry that is still owned after the clear.
  CurColorId = 0;
  for (size_t i = 1; i < ClsColors.size(); ++i) {
    Store().SetInt(vehicleName + ClsColors[i].Name, 0);
    ClsColors[i].Unlocked = false;
  }
  if (ClsColors.empty()) return;
  Store().SetInt(vehicleName + ClsColors[0].Name, 1);
  ClsColors[0].Unlocked = true;
}

// ---- wheel sets

SO_Wheels* SO_Wheels::Instance() {
  if (!instance) instance = tw::Resources::Load<SO_Wheels>("SO_Wheels");
  return instance.get();
}

// Uses the same key form as the paints, with the wheel set's name after the car's. Both go into
// one store, so a paint and a wheel set of the same car need different names to keep their
// ownership apart.
void SO_Wheels::FncLoadData(const std::string& vehicleName) {
  for (size_t i = 1; i < ClsWheels.size(); ++i) ClsWheels[i].Unlocked = Owned(vehicleName + ClsWheels[i].Name);
  if (ClsWheels.empty()) return;
  Store().SetInt(vehicleName + ClsWheels[0].Name, 1);
  ClsWheels[0].Unlocked = true;
}

void SO_Wheels::FncSaveData(const std::string& vehicleName) {
  for (size_t i = 1; i < ClsWheels.size(); ++i)
    Store().SetInt(vehicleName + ClsWheels[i].Name, ClsWheels[i].Unlocked ? 1 : 0);
  if (ClsWheels.empty()) return;
  Store().SetInt(vehicleName + ClsWheels[0].Name, 1);
  ClsWheels[0].Unlocked = true;
}

void SO_Wheels::FncClearData(const std::string& vehicleName) {
  CurWheelsId = 0;
  // Unlike paints, the clear walks from the first set (which is then forced back to owned).
  for (auto& w : ClsWheels) {
    Store().SetInt(vehicleName + w.Name, 0);
    w.Unlocked = false;
  }
  if (ClsWheels.empty()) return;
  // Has to follow the loop, which has just stored 0 under this same key.
  Store().SetInt(vehicleName + ClsWheels[0].Name, 1);
  ClsWheels[0].Unlocked = true;
}

// Name is part of the ownership key, so a changed name makes later loads and saves use another
// key. Entries without a template keep the name they have.
void SO_Wheels::GetWheelNames() {
  for (auto& w : ClsWheels)
    if (tw::GameObject* g = w.GO_Wheel.get()) w.Name = g->name();
}

// ---- cars

std::string ClassCars::KeyName() const {
  // The result is both the car's ownership key and the prefix of its paint and wheel-set keys, so
  // template names must differ between cars.
  tw::GameObject* g = PlayerCar.get();
  return g ? g->name() : std::string();
}

SO_PlayerVehicles* SO_PlayerVehicles::Instance() {
  if (!instance) instance = tw::Resources::Load<SO_PlayerVehicles>("SO_PlayerVehicles");
  return instance.get();
}

void SO_PlayerVehicles::ResetInstance() { instance.reset(); }
void SO_PlayerVehicles::SetInstance(SO_PlayerVehicles* record) { instance = record; }

// CurVehicleId is a public field that can change after a load, so the range is checked again here.
// With 3 cars, id 2 gives the last one, while 3 or -1 gives the first. The pointer refers into
// ClsCars and goes stale when that vector reallocates.
ClassCars* SO_PlayerVehicles::SelectedCar() {
  if (ClsCars.empty()) return nullptr;
  if (CurVehicleId < 0 || CurVehicleId >= static_cast<int>(ClsCars.size())) return &ClsCars[0];
  return &ClsCars[static_cast<size_t>(CurVehicleId)];
}

// Sets the stored key and the flag together so that they agree. Load, save and clear call it last,
// because their loops can leave the first car locked.
void SO_PlayerVehicles::ForceFirstCarOwned() {
  if (ClsCars.empty()) return;
  Store().SetInt(ClsCars[0].KeyName(), 1);
  ClsCars[0].Unlocked = true;
}

void SO_PlayerVehicles::FncLoadData() {
  CurVehicleId = Store().GetInt(Prefs::SelectedCarIndex, 0);
  // A stored index outside the catalogue would index past the car list everywhere the
  // selected car is used: fall back to the first car.
  if (CurVehicleId < 0 || CurVehicleId >= static_cast<int>(ClsCars.size())) {
    // Logged before the index is replaced, so the message shows the rejected value. An empty
    // catalogue also ends up here, since 0 is not below a size of 0.
    tw::Log::Error("saved SelectedCarIndex {} is outside the {} cars of the catalogue; using the first car",
                   CurVehicleId, ClsCars.size());
    CurVehicleId = 0;
  }
  for (size_t i = 0; i < ClsCars.size(); ++i) {
    ClassCars& car = ClsCars[i];
    const std::string key = car.KeyName();
    car.Unlocked = Owned(key);
    // A stat that was never saved starts at the car's own minimum, for speed 25 unless the content
    // sets another.
    car.CurSpeed = Store().GetInt(StatKey(i, "Speed"), car.MinSpeed);
    car.CurHandling = Store().GetInt(StatKey(i, "Handling"), car.MinHandling);
    car.CurBraking = Store().GetInt(StatKey(i, "Brakes"), car.MinBraking);
    // The car's key is handed down as the prefix for its paints and wheel sets; a car without such
    // a list skips the step.
    if (SO_Colors* c = car.SO_VehicleColors.get()) c->FncLoadData(key);
    if (SO_Wheels* w = car.SO_VehicleWheels.get()) w->FncLoadData(key);
  }
  ForceFirstCarOwned();
}

void SO_PlayerVehicles::FncSaveData() {
  Store().SetInt(Prefs::SelectedCarIndex, CurVehicleId);
  for (size_t i = 0; i < ClsCars.size(); ++i) {
    ClassCars& car = ClsCars[i];
    const std::string key = car.KeyName();
    // This can store 0 for the first car; ForceFirstCarOwned after the loop puts the 1 back.
    Store().SetInt(key, car.Unlocked ? 1 : 0);
    Store().SetInt(StatKey(i, "Speed"), car.CurSpeed);
    Store().SetInt(StatKey(i, "Handling"), car.CurHandling);
    Store().SetInt(StatKey(i, "Brakes"), car.CurBraking);
    if (SO_Colors* c = car.SO_VehicleColors.get()) c->FncSaveData(key);
    if (SO_Wheels* w = car.SO_VehicleWheels.get()) w->FncSaveData(key);
  }
  ForceFirstCarOwned();
}

void SO_PlayerVehicles::FncClearData() {
  CurVehicleId = 0;
  Store().SetInt(Prefs::SelectedCarIndex, 0);
  // Besides emptying the bank, this creates the key that SO_MainManager::FirstGameRun looks for
  // when its own flag is missing.
  Store().SetInt(Prefs::MoneyInBank, 0);
  Store().SetInt(Prefs::SelectedCarIndex, 0);
  Store().SetInt(Prefs::SelectedColorIndex, 0);
  Store().SetInt(Prefs::SelectedWheelIndex, 0);
  for (ClassCars& car : ClsCars) {
    car.Unlocked = false;
    const std::string key = car.KeyName();
    if (SO_Colors* c = car.SO_VehicleColors.get()) c->FncClearData(key);
    if (SO_Wheels* w = car.SO_VehicleWheels.get()) w->FncClearData(key);
  }
  // Must come after the loop, which has cleared the flag of every car, the first included.
  ForceFirstCarOwned();
}
