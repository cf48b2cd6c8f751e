// The endless road: twenty times a second, tiles the followed object has left behind have their
// scenery hidden, and tiles far enough behind are moved one row length ahead.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Visibility : public tw::Component {
 public:
  // ---- authored. Lengths in scene units along z.
  tw::Vec3 Recalculate{0, 0, 0};   // where a tile was last moved to
  tw::Ref<tw::GameObject> target;  // the object whose z is followed (scene-owned)
  tw::Ref<tw::GameObject> Excep;   // not read
  bool TerrainMoved = false;       // a tile has been moved
  // The tiles, any order; each tile's first child holds its visible content. Scene-owned.
  std::vector<tw::Ref<tw::GameObject>> LevelF;
  float TerrainSize = 0;       // length of one tile
  float TerrainTiles = 0;      // number of tiles in the row
  float CameraMultiplier = 1;  // scales the visibility and recycling distances
  int quantity = 0;            // not read

  // One pass over the tiles (called by name every 0.05 s from creation).
  void LoadLevelComponent2();

  void OnCreated() override;

 private:
  void Report(const char* what, int index);
  bool reported_ = false;  // one content problem has been reported
};
