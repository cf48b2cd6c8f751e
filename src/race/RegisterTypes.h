// Registers the race mode's types (the opponents, their sensors and lamps, the race set-up, the
// finish line, the camera stop) and its application hooks. The application and every test
// program that uses the module call it.
#pragma once

void RegisterRaceTypes();
