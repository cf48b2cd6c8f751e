// The content as a whole: installing scenes into a World and checking that every scene,
// template, settings asset and resource file under the content roots loads.
#pragma once

#include <string>
#include <vector>

namespace tw {

class World;

class Content {
 public:
  // Gives the world the build list and the scene builder over the roots set with
  // Resources::SetRoots. False with the one-line reason (no or faulty scenes.json).
  static bool Install(World& world, std::string* error);

  // Loads everything under the roots once, in a store of its own (the process' resources are
  // untouched and no component hook runs), and reports the first fault in one line. The first
  // root must exist; later ones (generated content) may be missing.
  static bool Validate(const std::vector<std::string>& roots, std::string* error);
};

}  // namespace tw
