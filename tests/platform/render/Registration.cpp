// The types of the modules this test program links, registered before any test runs.
#include "platform/render/RegisterTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = [] {
  tw::RegisterRenderTypes();
  return true;
}();
