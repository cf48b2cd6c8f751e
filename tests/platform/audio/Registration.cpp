// The types of the modules this test program links, registered before any test runs.
#include "platform/audio/RegisterTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = [] {
  tw::RegisterAudioTypes();
  return true;
}();
