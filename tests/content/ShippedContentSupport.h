// Shared set-up of the shipped-content tests: the content roots of this build (the source
// tree's content and the generated meshes and sounds) and small lookups over object trees.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

namespace content_test {

inline std::vector<std::string> ShippedRoots() {
  return {tw::test::SourceDir() + "/content", tw::test::BinaryDir() + "/generated"};
}

// Makes `world` a headless game over the shipped content with `prefs` as the save, the shared
// records reloaded, runs `beforeLoad` (to choose a car, say) and loads `scene`. Returns "" or
// what went wrong.
inline std::string StartShippedScene(tw::World& world, tw::PrefStore& prefs, const std::string& scene,
                                     const std::function<void()>& beforeLoad = {}) {
  tw::PrefStore::SetCurrent(&prefs);
  tw::Resources::SetRoots(ShippedRoots());
  SO_MainManager::ResetInstance();
  SO_PlayerVehicles::ResetInstance();
  world.MakeCurrent();
  tw::InstallPhysics(world);
  tw::InstallTweens(world);
  tw::InstallInput(world, {});
  std::string error;
  if (!tw::Content::Install(world, &error)) return error;
  if (beforeLoad) beforeLoad();
  if (!world.LoadSceneNow(scene)) return "scene " + scene + " did not load";
  return "";
}

// Undoes StartShippedScene: the world's objects go (their quit and destroy hooks run), the shared
// records and resources are dropped and the save is no longer current.
inline void StopShippedScene(tw::World& world) {
  world.Shutdown();
  SO_PlayerVehicles::ResetInstance();
  SO_MainManager::ResetInstance();
  tw::Resources::Clear();
  tw::PrefStore::SetCurrent(nullptr);
}

// The object at `path` below `root` ("CarBody/body"), or null.
inline tw::GameObject* Child(const tw::GameObject* root, const std::string& path) {
  tw::Transform* t = const_cast<tw::GameObject*>(root)->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// Whether `o` is `root` or lies below it.
inline bool IsInTree(const tw::GameObject* o, const tw::GameObject* root) {
  for (const tw::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

}  // namespace content_test
