// The second traffic behaviour's differences: the gap table keyed on the vehicle's name, the
// forward sensor that forces the lane-change gate open, and the fixed removal distance.
#include "run/ChangeLanes.h"

#include <string_view>

#include "environment/LightChange.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(ChangeLanes) {
  t.Field("speed", &ChangeLanes::speed);
  t.Field("OriginalSpeed", &ChangeLanes::OriginalSpeed);
  t.Field("wheelTurnSpeed", &ChangeLanes::wheelTurnSpeed);
  t.Field("TrafficMaster", &ChangeLanes::TrafficMaster);
  t.Field("RandomizerForLaneChange", &ChangeLanes::RandomizerForLaneChange);
  t.Field("InitialPosition", &ChangeLanes::InitialPosition);
  t.Field("CarLaneLights", &ChangeLanes::CarLaneLights);
  t.Field("LaneChangeDelay", &ChangeLanes::LaneChangeDelay);
  t.Field("LCDTimer", &ChangeLanes::LCDTimer);
  t.Field("R", &ChangeLanes::R);
  t.Field("TrafficSpawns", &ChangeLanes::TrafficSpawns);
  t.Field("PickedLaneX", &ChangeLanes::PickedLaneX);
  t.Field("CustomDelimiterInterval", &ChangeLanes::CustomDelimiterInterval);
  t.Field("Moving", &ChangeLanes::Moving);
  t.Field("carAtFront", &ChangeLanes::carAtFront);
  t.Method("ChangeLanes1", &ChangeLanes::ChangeLanes1);
  t.Method("StopCar", &ChangeLanes::StopCar);
  t.Method("DestroyCar", &ChangeLanes::DestroyCar);
  t.Method("PlayOvertakeSound", &ChangeLanes::PlayOvertakeSound);
  t.Method("CheckCarType", &ChangeLanes::CheckCarType);
  t.Method("GetPlayerCarSpeed", &ChangeLanes::GetPlayerCarSpeed);
}

namespace {

struct GapRule {
  std::string_view fragment;
  float gap;
};
// Tested in this order; every fragment the name contains overwrites the gap.
constexpr GapRule kGaps[] = {
    {"TrailerAttach", 15}, {"SmallCar", 12}, {"SchoolBus", 13},   {"Police", 11},
    {"Pickup", 11.5f},     {"IceCream", 12}, {"DeliveryVan", 12}, {"DeliverySemi", 12.5f},
    {"Bus", 15},           {"Armored", 11},  {"Ambulance", 12},
};

}  // namespace

bool ChangeLanes::GapForName(const std::string& name, float& gap) {
  bool matched = false;
  for (const GapRule& r : kGaps)
    if (name.find(r.fragment) != std::string::npos) {
      gap = r.gap;
      matched = true;
    }
  return matched;
}

void ChangeLanes::CheckCarType() { GapForName(gameObject()->name(), CustomDelimiterInterval); }

void ChangeLanes::ChangeLanes1() { trafficCar::ChangeLanes(); }

void ChangeLanes::OnCreated() {
  trafficCar::OnCreated();
  CheckCarType();
}

bool ChangeLanes::HasFrontSensor() {
  tw::GameObject* o = carAtFront.get();
  if (!o) return false;
  if (o != sensorOf_) {
    // Looked up by type name: the sensor belongs to the race library, which builds on this one.
    sensorOf_ = o;
    sensor_ = o->GetComponentByTypeName("FrontCheck");
    if (!sensor_ && !reported_) {
      reported_ = true;
      tw::Log::Error(
          "{}: ChangeLanes.carAtFront '{}' has no FrontCheck sensor; the car keeps its "
          "drawn lane-change chance",
          name(), o->name());
    }
  }
  return static_cast<bool>(sensor_);
}

void ChangeLanes::OnPhysicsStep() {
  if (HasFrontSensor()) RandomizerForLaneChange = 4;
  trafficCar::OnPhysicsStep();
}
