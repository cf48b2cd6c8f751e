// Lifts or lowers a vehicle once, on its first frame, to the run controller's traffic height
// plus an offset chosen by the loaded level scene (for models whose wheels miss that road).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GamePlayController;

class TrafficHeightCorrector : public tw::Component {
 public:
  // One level's offset (a plain record).
  struct CarCustomOffset {
    std::string World;     // a level scene name such as "S2_City"; empty matches nothing
    float carOffsetY = 0;  // scene units added to the traffic height
  };

  // ---- authored
  tw::Ref<GamePlayController> gamePlayController;  // found at creation on "GameController"
  std::vector<CarCustomOffset> CustomY;            // per-level offsets
  bool executed = false;                           // the correction has been applied

  void OnCreated() override;
  void OnFrame() override;
};
