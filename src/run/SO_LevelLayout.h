// The lane bounds and start x of each level scene, authored in the settings asset
// "SO_LevelLayout". The run controller places the car by the active scene's name; a race
// variant ("S2_City 1") uses its level's row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

struct ClassLevelPlacement {
  std::string Scene;      // the level scene's name, without the " 1" of its variant
  float xLimitLeft = 0;   // lane bounds of the car, scene units
  float xLimitRight = 0;
  float xStart = 0;       // the car's starting x
};

class SO_LevelLayout : public tw::Asset {
 public:
  std::vector<ClassLevelPlacement> Levels;

  // The row of `scene` or of the level whose " 1" variant it is; nullptr for other scenes.
  const ClassLevelPlacement* Find(std::string_view scene) const;

  // Loads the resource "SO_LevelLayout" on first use; a failed load is retried next time.
  static SO_LevelLayout* Instance();
  // Tests: forget the cached asset, or use this one (not owned).
  static void ResetInstance();
  static void SetInstance(SO_LevelLayout* layout);

 private:
  static inline tw::Ref<SO_LevelLayout> instance;
};
