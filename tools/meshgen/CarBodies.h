// The low-poly bodies of the player's cars: a side profile with wheel arches extruded across the
// car, a glass cabin with pillars, and bumpers, lights and per-model details.
#pragma once

#include <string>
#include <vector>

#include "MeshData.h"

namespace tw::meshgen {

// Material slots of every car body, in the order the car templates list their materials.
enum CarSlot { kPaint = 0, kGlass, kTrim, kChrome, kHeadLight, kTailLight, kCarSlotCount };

struct ZY {
  float z, y;
};

struct CarDesign {
  std::string name;
  float halfWidth;             // of the lower body (x = ±halfWidth)
  float sillY;                 // underside of the body between the wheels
  std::vector<ZY> topContour;  // front bottom corner, over the top, to the rear bottom corner
  float frontWheelZ, rearWheelZ, wheelRadius;  // the largest wheel set of the car
  // Cabin: windscreen base, roof front, roof rear, rear-window base; belt and roof heights.
  float cabinA, cabinB, cabinC, cabinD, beltY, roofY;
  float cabinHalfWidth, roofHalfWidth;
  bool fourDoors;
  // Lights and bumpers.
  float headLightY, tailLightY, bumperY;
  // Details.
  bool roofRack = false, fenderFlares = false, hoodScoop = false, stripes = false;
  bool wing = false, lipSpoiler = false, sideIntakes = false, dualExhaust = false;
  bool spareWheel = false;
};

// The six cars of the catalogue, cheapest first.
const std::vector<CarDesign>& CarDesigns();

MeshData BuildCarBody(const CarDesign& d);
// The brake lights: two lamps just behind the tail lights, one material slot, so a brake-light
// effect can change their material without touching the body.
MeshData BuildBrakeLights(const CarDesign& d);

}  // namespace tw::meshgen
