// The second traffic behaviour: a traffic car whose free gap for a lane change depends on the
// vehicle's name, whose forward sensor (when it has one) always allows the lane change, and which
// is removed a fixed 7 units behind the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "run/trafficCar.h"

// Everything not stated here behaves as in trafficCar. TrafficVehicleDestroyDistance is not part
// of this behaviour (not authored, not read).
class ChangeLanes : public trafficCar {
 public:
  // Authored: the object carrying this car's forward ray sensor (a FrontCheck), or none.
  // Scene-owned. Any sensor there opens the lane-change gate, whatever it currently sees.
  tw::Ref<tw::GameObject> carAtFront;

  // The lane-change step (a member cannot bear its class's name).
  void ChangeLanes1();
  // Sets CustomDelimiterInterval from fragments of the object's name (a later match wins).
  void CheckCarType();
  // The gap for a name by the fragment table; false when no fragment matches.
  static bool GapForName(const std::string& name, float& gap);

  void OnCreated() override;
  void OnPhysicsStep() override;

 protected:
  void LaneChangeStep() override { ChangeLanes1(); }
  float DestroyDistance() const override { return 7; }

 private:
  bool HasFrontSensor();
  tw::Ref<tw::Component> sensor_;       // the FrontCheck found on carAtFront
  tw::GameObject* sensorOf_ = nullptr;  // the carAtFront object sensor_ was looked up for
  bool reported_ = false;
};
