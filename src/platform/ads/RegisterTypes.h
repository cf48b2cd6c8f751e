// Registers the ad client settings (the client choice, the sandbox's behaviour and its enums)
// with the type registry. The application and every test program that uses the module call it.
#pragma once

namespace tw {

void RegisterAdClientTypes();

}  // namespace tw
