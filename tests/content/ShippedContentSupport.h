// Shared set-up of the shipped-content tests: the content roots of this build (the source
// tree's content and the generated meshes and sounds) and small lookups over object trees.
#pragma once

#include <string>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"

namespace content_test {

inline std::vector<std::string> ShippedRoots() {
  return {tw::test::SourceDir() + "/content", tw::test::BinaryDir() + "/generated"};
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
