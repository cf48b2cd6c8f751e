// Other garage objects: the price tag and the paints parent (owned by the scene).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

struct ClassOtherUi {
  tw::Ref<tw::GameObject> PriceTag, ParentPaints;
};
