// The delayed loader: a wait on the shared routine scheduler, then a synchronous load.
#include "sceneflow/SceneLoader.h"

#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(SceneLoader) {
  t.Field("TargetSceneId", &SceneLoader::TargetSceneId);
  t.Field("SceneLoadDelay", &SceneLoader::SceneLoadDelay);
}

namespace {

// Shared, so deactivating the loader's object does not stop the wait; a loader whose scene has
// gone meanwhile no longer loads anything (that would yank the player out of the next scene).
tw::Routine LoadAfter(tw::Ref<SceneLoader> loader, float seconds, int scene) {
  co_await tw::WaitSeconds{seconds};
  if (SceneLoader* l = loader.get()) l->world().LoadScene(scene);
}

}  // namespace

void SceneLoader::OnStart() {
  if (SceneLoadDelay > 0)
    world().scheduler().Start(nullptr,
                              LoadAfter(tw::Ref<SceneLoader>(this), SceneLoadDelay, TargetSceneId));
  else
    world().LoadScene(TargetSceneId);
}
