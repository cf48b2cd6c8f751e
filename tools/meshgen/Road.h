// Road tiles: a stretch of four-lane highway with its markings, verges, guard rails and street
// lamps, centred on x = 0 and running from z = 0 to z = kRoadTileLength.
#pragma once

#include "MeshData.h"

namespace tw::meshgen {

enum RoadSlot { kAsphalt = 0, kMarking, kKerb, kGrass, kRail, kPole, kLamp, kRoadSlotCount };

inline constexpr float kRoadTileLength = 100.0f;

MeshData BuildHighwayTile();

}  // namespace tw::meshgen
