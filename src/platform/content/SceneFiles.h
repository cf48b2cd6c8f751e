// Private to the content module: scene building and the build list over a given store (the
// process' one, or validation's own).
#pragma once

#include <string>
#include <vector>

#include "platform/content/ContentStore.h"

namespace tw::content {

// activate false: build without running any hook (validation).
bool BuildScene(ContentStore& store, World& world, const std::string& name, bool activate,
                std::string* error);
bool ReadBuildList(ContentStore& store, std::vector<std::string>* names, std::string* error);
// "looked in <root>/Scenes, ..." for a scene that no root has.
std::string SceneRootsText(const ContentStore& store);

}  // namespace tw::content
