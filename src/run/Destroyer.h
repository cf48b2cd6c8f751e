// Removes its object as soon as no camera renders it any more.
#pragma once

#include "platform/core/Component.h"

class Destroyer : public tw::Component {
 public:
  void OnBecameInvisible() override;
};
