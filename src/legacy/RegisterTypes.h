// Registers the legacy 3D garage's components with the type registry (and its headless-run hooks).
// The application and every test program that uses the module call it.
#pragma once

void RegisterLegacyTypes();
