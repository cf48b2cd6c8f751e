// Entry point of the torqway executable: registers the game's modules, then runs the engine.
#include "environment/RegisterTypes.h"
#include "garage/RegisterTypes.h"
#include "hud/RegisterTypes.h"
#include "platform/app/App.h"
#include "race/RegisterTypes.h"
#include "run/RegisterTypes.h"
#include "state/RegisterTypes.h"
#include "vehicle/RegisterTypes.h"

int main(int argc, char** argv) {
  RegisterStateTypes();
  RegisterVehicleTypes();
  RegisterEnvironmentTypes();
  RegisterRunTypes();
  RegisterHudTypes();
  RegisterRaceTypes();
  RegisterGarageTypes();
  return tw::RunApp(argc, argv);
}
