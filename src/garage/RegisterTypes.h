// Registers the garage's dispatcher, panel helpers and menu records with the type registry (and the
// application's hooks where the module has them). The application and every test program that uses
// the module call it.
#pragma once

void RegisterGarageTypes();
