// Scenes: the build list (scenes.json) and the building of Scenes/<Name>.json into a World,
// which is what World::LoadScene runs once Content::Install has set it up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace tw {

class Scenes {
 public:
  // The scene names of scenes.json (from the first root that has one), in build order. Every
  // name must have its scene file. False with the one-line reason otherwise.
  static bool ReadBuildList(std::vector<std::string>* names, std::string* error);

  // Builds the scene into the world next to whatever is there: every object and component is
  // made with hooks held back, references are resolved, then each new root's created and
  // enabled hooks run. On failure nothing of the scene remains and `error` holds the line.
  static bool Build(World& world, const std::string& name, std::string* error);

  // World::LoadSceneAsync with the content's staged builder (installed if the World has none):
  // the scene file is read in the first slice, then built a bounded slice per frame.
  static std::shared_ptr<SceneLoadOperation> LoadAsync(World& world, const std::string& name);
  // The builder of those slices, over the process' content (Content::Install sets it).
  static World::StagedSceneBuilder StagedBuilder();
};

}  // namespace tw
