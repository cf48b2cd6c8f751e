// The types of the modules this test program links, registered before any test runs.
#include "platform/app/PlatformTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = (tw::RegisterPlatformTypes(), true);
