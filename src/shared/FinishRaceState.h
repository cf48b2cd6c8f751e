// Class-wide state of the race controller: the number of race units the level handler chose,
// kept from one race scene to the next. FinishRace exposes it as FinishRace::length.
#pragma once

namespace shared {

struct FinishRaceState {
  int length = 0;  // race units of mapSize each; 0 before any race set it
};
inline FinishRaceState FinishRace;

}  // namespace shared
