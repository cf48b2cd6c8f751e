// The lists' registration; the component has no behaviour.
#include "environment/DemoBehaviour.h"

#include "platform/core/TypeRegistry.h"

TW_COMPONENT(DemoBehaviour) {
  t.Field("wishlist", &DemoBehaviour::wishlist);
  t.Field("points", &DemoBehaviour::points);
}
