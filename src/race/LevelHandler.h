// The race set-up of a race scene: by the race level chosen in the menu it sets the race length
// and activates the opponents that start.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tw {
class Random;
}

class LevelHandler final : public tw::Component {
 public:
  // Authored: the opponent objects (at least five, authored inactive); scene-owned.
  std::vector<tw::Ref<tw::GameObject>> opponents;

  // The indices of `opponents` that race level `level` activates, in the order they are
  // activated (repeats possible in level 2), drawing from `random`; sets `length` to the race
  // length, or leaves it for a level outside 1..4 (no set-up).
  static std::vector<int> Picks(int level, tw::Random& random, int opponentCount, int& length);

  void OnCreated() override;
};
