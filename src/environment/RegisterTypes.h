// Registers the road tiles, indicator lights and scenery helpers with the type registry (and the
// application's hooks where the module has them). The application and every test program that uses
// the module call it.
#pragma once

void RegisterEnvironmentTypes();
