// A child collider of an opponent that knocks the opponent out of the race when a traffic car
// touches it, with an on-screen message for two seconds.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tw {
class Text;
}

class OppenentsEnd : public tw::Component {
 public:
  tw::Ref<tw::Text> knokedOutText;  // authored: the knock-out message (scene-owned)
  std::string carName;              // authored: the driver's name

  // Hides the message (called by name 2 s after a knock-out).
  void SetOffText();

  void OnContactBegin(const tw::Collision& collision) override;
};
