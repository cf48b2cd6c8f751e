// This benchmark loads the shipped content, so it registers every module as the game does.
#include "app/GameTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = (RegisterGameTypes(), true);
