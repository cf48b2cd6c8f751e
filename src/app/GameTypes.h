// Registers the engine's and every game module's types and hooks: what the executable runs
// with. Programs that load the shipped content the way the game does (tests, fuzz targets) call
// it too.
#pragma once

void RegisterGameTypes();
