// Registers the physics components with the type registry (and the application's hooks where
// the module has them). The application and every test program that uses the module call it.
#pragma once

namespace tw {

void RegisterPhysicsTypes();

}  // namespace tw
