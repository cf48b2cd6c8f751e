// The module's registration list: one line per type or registration step it defines.
#include "race/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterRaceTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AICarLaneNumber);
  TW_REGISTER(AICar);
  TW_REGISTER(AICarLights);
  TW_REGISTER(AICarMovementLaneNumber);
  TW_REGISTER(AICarMovement);
  TW_REGISTER(FinishRace);
  TW_REGISTER(FrontCheck);
  TW_REGISTER(LeftSIdeCheck);
  TW_REGISTER(LevelHandler);
  TW_REGISTER(OppenentsEnd);
  TW_REGISTER(RaceSimHooks);
  TW_REGISTER(RightSIdeCheck);
  TW_REGISTER(StopCarCamera);
}
