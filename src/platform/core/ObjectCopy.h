// Copying an object tree: every object with its header, transform and components (their
// authored fields copied through the type registry), then references that point into the
// copied tree moved onto the copies. Used by World::Instantiate and by the content reader's
// template instances.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace tw {

class GameObject;
class Object;

// Original object or component → its copy.
using CopyMap = std::unordered_map<const Object*, Object*>;

// What a copy does with a component whose type cannot be made (unregistered).
enum class UncopyablePolicy {
  Fail,  // throw UncopyableComponent
  Log,   // log an error line and leave that component out
};

struct UncopyableComponent {
  std::string objectName;  // the original object that holds it
};

// Makes an empty object named `name` under `parent` (nullptr: a root).
using MakeObjectFn = std::function<GameObject*(const std::string& name, GameObject* parent)>;

// Copies `src` and its children under `parent`. Components queued for destruction are not
// copied. The copy takes the original's own active flag; the caller decides when hooks run.
GameObject* CopyTree(const GameObject& src, GameObject* parent, const MakeObjectFn& makeObject,
                     CopyMap& map, UncopyablePolicy policy);

// Points every object, component and resource reference and every authored event-list target
// in the tree under `root` that names an original in `map` at its copy.
void RemapReferences(GameObject* root, const CopyMap& map);

}  // namespace tw
