// The spinner's wait and load.
#include "sceneflow/LoadingSpin.h"

#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "shared/levelSelectionState.h"

TW_COMPONENT(LoadingSpin) {}

namespace {

tw::Routine LoadChosenLevel(LoadingSpin* spin) {
  co_await tw::WaitSeconds{3.0f};
  // Read when the wait ends: the level selection sets it before it shows the spinner.
  spin->world().LoadScene(shared::levelSelection.levelName);
}

}  // namespace

// Owned by the spinner: hiding it ends the wait.
void LoadingSpin::OnStart() { StartRoutine(LoadChosenLevel(this)); }
