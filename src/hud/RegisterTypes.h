// Registers the run HUD, the tally, the in-world buttons and the pedal events of headless runs with
// the type registry (and the application's hooks where the module has them). The application and
// every test program that uses the module call it.
#pragma once

void RegisterHudTypes();
