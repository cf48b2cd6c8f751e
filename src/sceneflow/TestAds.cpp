// Reload and quit for buttons.
#include "sceneflow/TestAds.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// Exposes two methods by name so that authored events can call them; both only pass a request to
// the world.
TW_COMPONENT(TestAds) {
  t.Method("ReloadScene", &TestAds::ReloadScene);
  t.Method("QuitApplication", &TestAds::QuitApplication);
}

void TestAds::ReloadScene() { world().LoadScene(world().activeSceneIndex()); }

void TestAds::QuitApplication() { world().RequestQuit(); }
