// Registers the player car, its controls, camera and sounds, and its headless-run hooks with the
// type registry (and the application's hooks where the module has them). The application and every
// test program that uses the module call it.
#pragma once

void RegisterVehicleTypes();
