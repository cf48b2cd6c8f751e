// An authoring operation on a scenery object: rescales its tree children ("Tree" or "V" in the
// name; "V" objects by a smaller factor) and lifts each by 0.375 of its new height scale.
#pragma once

#include "platform/core/Component.h"

class VegetationCorrector : public tw::Component {
 public:
  // ---- authored
  float ScaleMultiplier = 0;
  float RotationCorrector = 0;  // not read to any effect
  float ObjectCount = 0;        // children visited by the corrections run so far
  float SmallCorrector = 0;     // divides the factor of "V" objects
  bool AllowMerge = false;      // a correction has run

  // Applies the correction to every direct child; returns true.
  bool ExecuteCorrection();
  // Returns true; merging is not done here.
  bool DoMerge();
};
