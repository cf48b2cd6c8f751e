// A pointer drag of an input script or a headless run: pressed at one point, moved in a straight
// line to another over some seconds, released there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tw {

class Input;

struct PointerDrag {
  Vec2 from{0, 0}, to{0, 0};  // pixels, top-left origin
  double seconds = 0;
  // One move every step: 50 a second, the headless frame rate.
  static constexpr double kStepSeconds = 0.02;
  static constexpr double kMaxSeconds = 60;
  // The moves all the drags of one script may add up to (33 minutes of dragging), so a large
  // script cannot grow without bound.
  static constexpr long kMaxScriptMoves = 100000;
  // The number of moves (at least one).
  long Steps() const;

  // Reads the five words x1 y1 x2 y2 seconds. Returns "" or what is wrong, in one line.
  static std::string Parse(const std::vector<std::string_view>& words, PointerDrag& out);
};

// Plays `drag` into the input from `startSeconds` of real time (as the frames report it), one
// move per step; it replaces any script the input was playing.
void PlayPointerDrag(Input& input, const PointerDrag& drag, double startSeconds);

}  // namespace tw
