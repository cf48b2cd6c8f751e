// The types of the modules this test program links, registered before any test runs.
#include "platform/render/RegisterTypes.h"
#include "platform/ui/RegisterTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = [] {
  tw::RegisterRenderTypes();
  tw::RegisterUiTypes();
  return true;
}();
