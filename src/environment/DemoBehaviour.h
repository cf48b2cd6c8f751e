// A holder of two authored lists (names and points) that nothing reads; kept so that content
// carrying it still loads.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class DemoBehaviour : public tw::Component {
 public:
  std::vector<std::string> wishlist;
  std::vector<tw::Vec2> points;
};
