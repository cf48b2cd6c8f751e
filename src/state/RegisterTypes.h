// Registers the settings record, the vehicle catalogue, the start-up object and the headless
// runner's start-up and summary hooks with the type registry (and the application's hooks where the
// module has them). The application and every test program that uses the module call it.
#pragma once

void RegisterStateTypes();
