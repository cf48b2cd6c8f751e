// The opponent picks and race lengths of race levels 1 to 4.
#include "race/LevelHandler.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "shared/FinishRaceState.h"
#include "shared/UiMainMenuState.h"

// On creation, passes the menu's level number to Picks, which returns the opponent indices and
// writes the race length straight into the shared finish state. The length is therefore set before
// the first opponent is activated. A level outside 1 to 4 gives an empty list, so nobody starts.
TW_COMPONENT(LevelHandler) { t.Field("opponents", &LevelHandler::opponents); }

namespace {

int Pick(tw::Random& r) { return r.Range(0, 5); }  // uniform over 0..4

}  // namespace

std::vector<int> LevelHandler::Picks(int level, tw::Random& random, int opponentCount, int& length) {
  std::vector<int> out;
  switch (level) {
    case 1: {
      length = 3;
      const int b = Pick(random);
      int a = Pick(random);
      while (a == b) a = Pick(random);
      out = {b, a};
      break;
    }
    case 2: {
      length = 4;
      // All four draws come before any redraw, so reordering them changes which opponents a given
      // seed picks.
      const int c = Pick(random);
      int d = Pick(random);
      int b = Pick(random);
      int a = Pick(random);
      while (d == c) d = Pick(random);
      while (b == c) b = Pick(random);
      while (a == c) a = Pick(random);
      // b and a may repeat d or each other: two to four distinct opponents.
      out = {c, d, b, a};
      break;
    }
    case 3:
      // Leaves out the last opponent: with five in the list, indices 0 to 3 start.
      for (int i = 0; i + 1 < opponentCount; ++i) out.push_back(i);
      length = 5;
      break;
    case 4:
      length = 6;
      for (int i = 0; i < opponentCount; ++i) out.push_back(i);
      break;
    default:
      break;  // no race set-up: length keeps its value
  }
  return out;
}

void LevelHandler::OnCreated() {
  const int level = shared::UiMainMenu.levelNumber;
  const int count = static_cast<int>(opponents.size());
  if ((level == 1 || level == 2) && count < 5)
    tw::Log::Error("{}: LevelHandler needs at least five opponents for race level {} (has {}); "
                   "picks beyond the list start nobody",
                   name(), level, count);
  for (int i : Picks(level, world().random(), count, shared::FinishRace.length)) {
    // Levels 1 and 2 draw 0 to 4 whatever the list size, so an index past its end is skipped.
    tw::GameObject* o = i < count ? opponents[static_cast<size_t>(i)].get() : nullptr;
    if (o) o->SetActive(true);
  }
}
