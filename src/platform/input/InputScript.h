// Input scripts: timed input events in a text file, injected into the input service by
// `torqway sim --input FILE` and by tests. One event per line, "#" starts a comment:
//
//   <when> key down|up|tap <Key>                  tap: down now, up in the following frame
//   <when> pointer move <x> <y>
//   <when> pointer down|up|click <button> <x> <y>  button: 0|1|2 or left|right|middle
//   <when> touch begin|move|end <finger> <x> <y>
//   <when> touch cancel <finger>
//   <when> tilt <x> <y> <z>                        an accelerometer reading in g
//   <when> controller add|remove [<pad>]
//   <when> controller axis <axis> <value> [<pad>]  axis: leftx lefty rightx righty lefttrigger
//   righttrigger <when> controller button <button> down|up [<pad>]   a b x y back guide start
//   leftstick
//                                                   rightstick leftshoulder rightshoulder
//                                                   dpadup dpaddown dpadleft dpadright
//   <when> focus lost|gained
//   <when> quit
//   <when> drag <x1> <y1> <x2> <y2> <seconds>    the primary pointer pressed at (x1, y1), moved
//                                                 in a straight line to (x2, y2) over <seconds>
//                                                 (0 < seconds <= 60, one move each 0.02 s or
//                                                 each frame) and released a step later
//   <when> tap <x> <y>                            the primary pointer pressed at (x, y) and
//                                                 released there a step (or a frame) later
//
// <when> is a frame number ("120": at the input stage of frame 120, the first frame being 1) or
// seconds of real time since start ("2.5s": the first frame that reaches it). Positions are
// pixels from the top-left corner. Within each kind, times must not go backwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/PointerDrag.h"

namespace tw {

class Input;

class InputScript {
 public:
  struct Entry {
    bool bySeconds = false;
    long frame = 0;
    double seconds = 0;
    InputEvent event;
    int line = 0;
  };

  // Parses a script. On failure returns false and sets `error` to one line:
  // "<sourceName>:<line>: <what is wrong>".
  static bool Parse(std::string_view text, std::string_view sourceName, InputScript& out,
                    std::string& error);
  // The largest script file read.
  static constexpr size_t kMaxFileBytes = 8u << 20;
  // Reads and parses a regular file of at most kMaxFileBytes; a file that cannot be read (a
  // folder, a FIFO, a device, too large) is an error of the same form.
  static bool Load(const std::string& path, InputScript& out, std::string& error);

  const std::vector<Entry>& entries() const { return entries_; }
  void Add(Entry e) { entries_.push_back(std::move(e)); }
  // Adds the events of a drag: by seconds from `startSeconds` (one move every step), or by frame
  // from `startFrame` (one move per frame) when `bySeconds` is false; the release comes a step
  // after the last move.
  void AddDrag(const PointerDrag& drag, bool bySeconds, double startSeconds, long startFrame,
               int line = 0);
  // Adds the events of a tap at `at`: the press then, the release a step (or a frame) later.
  void AddTap(Vec2 at, bool bySeconds, double startSeconds, long startFrame, int line = 0);

 private:
  std::vector<Entry> entries_;
};

// Reads the two words x y of a tap (pixels, 0 to 100000). Returns "" or what is wrong, in one line.
std::string ParsePointerTap(const std::vector<std::string_view>& words, Vec2& out);

// Plays a tap at `at` into the input from `startSeconds` of real time; it replaces any script the
// input was playing.
void PlayPointerTap(Input& input, Vec2 at, double startSeconds);

}  // namespace tw
