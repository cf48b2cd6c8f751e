// Registers every engine module's types (components, enums, resource loaders). RunApp calls it
// first; a test program that uses the whole engine may call it too.
#pragma once

namespace tw {

void RegisterPlatformTypes();

}  // namespace tw
