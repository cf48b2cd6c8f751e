// Entry point of the torqway executable: registers the game's modules, then runs the engine.
#include "app/GameTypes.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
  RegisterGameTypes();
  return tw::RunApp(argc, argv);
}
