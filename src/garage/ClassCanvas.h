// A named canvas (Name, GoCanvas) that a controller switches to by name. The run HUD already
// defines and registers this record; the garage uses that one definition rather than a second.
#pragma once

#include "hud/UiGamePlay.h"
