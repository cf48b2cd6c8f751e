// Parsing of input scripts (format in InputScript.h).
#include "platform/input/InputScript.h"

#include "platform/core/Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/input/Input.h"

namespace tw {
namespace {

using T = InputEvent::Type;

// Turns script text into timed input events, and also builds taps and drags directly from code.
// Parse cuts the text into lines, Line splits a line into words, and ParseCommand turns the words
// after the time into events. A word that does not fit throws a Failure, which Parse catches and
// reports with the source name and line number. Drags and taps span several frames, so
// ParseCommand hands them back to Parse, which expands them through AddDrag and AddTap;
// PlayPointerDrag and PlayPointerTap use the same two methods.
struct Failure {
  std::string what;
};

// A cursor over the words of one line. Each read consumes a word, so callers must read in the
// order the format gives. The words are views into the text passed in, which must outlive the
// Line.
class Line {
 public:
  explicit Line(std::string_view text) {
    size_t i = 0;
    // A carriage return counts as a blank, so files with CRLF line ends parse the same.
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
      size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
      // Trailing blanks leave j equal to i. Skipping that case keeps every token non-empty, which
      // Parse needs when it looks at the last character of the time.
      if (j > i) tokens_.push_back(text.substr(i, j - i));
      i = j;
    }
  }
  bool empty() const { return tokens_.empty(); }
  bool more() const { return next_ < tokens_.size(); }
  std::string_view Word(const char* what) {
    if (!more()) throw Failure{fmt::format("missing {}", what)};
    return tokens_[next_++];
  }
  // The whole word must be consumed, so "1.5x" is refused. from_chars accepts "inf" and "nan",
  // hence the separate finite check.
  double Number(const char* what) {
    std::string_view w = Word(what);
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v))
      throw Failure{fmt::format("{} '{}' is not a number", what, w)};
    return v;
  }
  // "2.5" stops at the dot and is refused, and a value too large for long sets ec and gets the
  // same message.
  long Integer(const char* what, long min) {
    std::string_view w = Word(what);
    long v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size())
      throw Failure{fmt::format("{} '{}' is not a whole number", what, w)};
    if (v < min) throw Failure{fmt::format("{} {} is below {}", what, v, min)};
    return v;
  }
  // The fallback applies only when no words are left; a word that is present must be a whole
  // number of at least 0.
  long OptionalInteger(const char* what, long fallback) {
    return more() ? Integer(what, 0) : fallback;
  }
  void End() {
    if (more()) throw Failure{fmt::format("unexpected '{}'", tokens_[next_])};
  }

 private:
  std::vector<std::string_view> tokens_;
  size_t next_ = 0;
};

// Being noreturn, it can end a function that returns a value, and it lets the touch branch leave
// `type` unset on its last path.
[[noreturn]] void Unknown(const char* what, std::string_view w) {
  throw Failure{fmt::format("unknown {} '{}'", what, w)};
}

int PointerButton(std::string_view w) {
  if (w == "0" || w == "left") return 0;
  if (w == "1" || w == "right") return 1;
  if (w == "2" || w == "middle") return 2;
  Unknown("pointer button", w);
}

// Names here must match exactly, in lower case, whereas key names ignore case.
ControllerAxis AxisByName(std::string_view w) {
  static const std::pair<const char*, ControllerAxis> kAxes[] = {
      {"leftx", ControllerAxis::LeftX},
      {"lefty", ControllerAxis::LeftY},
      {"rightx", ControllerAxis::RightX},
      {"righty", ControllerAxis::RightY},
      {"lefttrigger", ControllerAxis::TriggerLeft},
      {"righttrigger", ControllerAxis::TriggerRight}};
  for (auto& [n, a] : kAxes)
    if (w == n) return a;
  Unknown("controller axis", w);
}

ControllerButton ButtonByName(std::string_view w) {
  // The order must follow ControllerButton, because the index found is cast straight to the enum.
  // The loop runs to Count, so a new enumerator needs its name added at the same place.
  static const char* kNames[] = {"a",
                                 "b",
                                 "x",
                                 "y",
                                 "back",
                                 "guide",
                                 "start",
                                 "leftstick",
                                 "rightstick",
                                 "leftshoulder",
                                 "rightshoulder",
                                 "dpadup",
                                 "dpaddown",
                                 "dpadleft",
                                 "dpadright"};
  for (int i = 0; i < static_cast<int>(ControllerButton::Count); ++i)
    if (w == kNames[i]) return static_cast<ControllerButton>(i);
  Unknown("controller button", w);
}

// Two separate statements make sure x is consumed before y. Unlike drag and tap, these coordinates
// have no range check.
Vec2 Position(Line& l) {
  float x = static_cast<float>(l.Number("x"));
  float y = static_cast<float>(l.Number("y"));
  return {x, y};
}

// Appends the events of one command line (a drag or a tap is returned in `drag` or `tap`
// instead, as its events span frames).
void ParseCommand(Line& l, std::vector<InputEvent>& out, PointerDrag* drag, std::optional<Vec2>* tap) {
  std::string_view cmd = l.Word("command");
  if (cmd == "drag" || cmd == "tap") {
    // All remaining words are taken so that the drag or tap parser can check their number itself.
    // That is why this branch returns without calling End.
    std::vector<std::string_view> words;
    while (l.more()) words.push_back(l.Word(cmd == "tap" ? "tap" : "drag"));
    std::string problem;
    if (cmd == "drag") {
      problem = PointerDrag::Parse(words, *drag);
    } else {
      Vec2 at;
      problem = ParsePointerTap(words, at);
      *tap = at;
    }
    if (!problem.empty()) throw Failure{problem};
    return;
  }
  if (cmd == "key") {
    std::string_view action = l.Word("key action");
    std::string_view name = l.Word("key name");
    auto k = KeyFromName(name);
    if (!k) Unknown("key", name);
    if (action == "down" || action == "tap") out.push_back(InputEvent::KeyEvent(*k, true));
    if (action == "up" || action == "tap") out.push_back(InputEvent::KeyEvent(*k, false));
    // Tested after the key name is resolved, so a line with both wrong reports the key. Events
    // already pushed do not matter, as the throw makes Parse drop them.
    if (action != "down" && action != "up" && action != "tap") Unknown("key action", action);
  } else if (cmd == "pointer") {
    std::string_view action = l.Word("pointer action");
    if (action == "move") {
      out.push_back(InputEvent::PointerMoveEvent(Position(l)));
    } else if (action == "down" || action == "up" || action == "click") {
      int b = PointerButton(l.Word("pointer button"));
      Vec2 p = Position(l);
      // The move comes first so that the pointer is already at p when the button changes. A click
      // passes both tests below and gives move, press, release; "down" and "up" each give the move
      // and one button event.
      out.push_back(InputEvent::PointerMoveEvent(p));
      if (action != "up") out.push_back(InputEvent::PointerButtonEvent(b, true, p));
      if (action != "down") out.push_back(InputEvent::PointerButtonEvent(b, false, p));
    } else {
      Unknown("pointer action", action);
    }
  } else if (cmd == "touch") {
    std::string_view action = l.Word("touch action");
    T type;
    if (action == "begin")
      type = T::TouchBegin;
    else if (action == "move")
      type = T::TouchMove;
    else if (action == "end")
      type = T::TouchEnd;
    else if (action == "cancel")
      type = T::TouchCancel;
    else
      Unknown("touch action", action);
    long finger = l.Integer("finger", 0);
    // A cancel has no position, so coordinates written after the finger are rejected by End.
    Vec2 p = type == T::TouchCancel ? Vec2{0, 0} : Position(l);
    out.push_back(InputEvent::TouchEvent(type, finger, p));
  } else if (cmd == "tilt") {
    float x = static_cast<float>(l.Number("x"));
    float y = static_cast<float>(l.Number("y"));
    float z = static_cast<float>(l.Number("z"));
    out.push_back(InputEvent::AccelerationEvent({x, y, z}));
  } else if (cmd == "controller") {
    std::string_view action = l.Word("controller action");
    if (action == "add" || action == "remove") {
      long pad = l.OptionalInteger("pad", 0);
      out.push_back(
          InputEvent::Simple(action == "add" ? T::ControllerAdded : T::ControllerRemoved, pad));
    } else if (action == "axis") {
      ControllerAxis a = AxisByName(l.Word("controller axis"));
      float v = static_cast<float>(l.Number("axis value"));
      // The axis and value are read in earlier statements because the optional pad is the last
      // word; reading them all as arguments of one call would leave the order open.
      out.push_back(InputEvent::ControllerAxisEvent(a, v, l.OptionalInteger("pad", 0)));
    } else if (action == "button") {
      ControllerButton b = ButtonByName(l.Word("controller button"));
      std::string_view state = l.Word("button state");
      // Checked here because the call below only compares with "down" and would take any other
      // word as a release.
      if (state != "down" && state != "up") Unknown("button state", state);
      out.push_back(
          InputEvent::ControllerButtonEvent(b, state == "down", l.OptionalInteger("pad", 0)));
    } else {
      Unknown("controller action", action);
    }
  } else if (cmd == "focus") {
    std::string_view state = l.Word("focus state");
    if (state == "lost")
      out.push_back(InputEvent::Simple(T::FocusLost));
    else if (state == "gained")
      out.push_back(InputEvent::Simple(T::FocusGained));
    else
      Unknown("focus state", state);
  } else if (cmd == "quit") {
    out.push_back(InputEvent::Simple(T::Quit));
  } else {
    Unknown("command", cmd);
  }
  // Leftover words are an error: "quit now" fails on 'now' instead of being half obeyed.
  l.End();
}

}  // namespace

// Rounds to the nearest step and never returns less than 1, so AddDrag can divide by it. With
// steps of 0.02 s, a drag of 0.5 s has 25 moves, and one of 0.005 s rounds to 0 and is raised to
// 1.
long PointerDrag::Steps() const {
  return std::max(1L, std::lround(seconds / kStepSeconds));
}

// Returns an empty string on success, otherwise the problem. `out` is written only after every
// check has passed.
std::string PointerDrag::Parse(const std::vector<std::string_view>& words, PointerDrag& out) {
  static const char* kNames[] = {"x1", "y1", "x2", "y2", "seconds"};
  if (words.size() != 5)
    return fmt::format("drag takes x1 y1 x2 y2 seconds, got {} value{}", words.size(),
                       words.size() == 1 ? "" : "s");
  double v[5];
  for (int i = 0; i < 5; ++i) {
    std::string_view w = words[static_cast<size_t>(i)];
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v[i]);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v[i]))
      return fmt::format("drag {} '{}' is not a number", kNames[i], w);
    // Only the first four values are coordinates; the fifth is the duration and has its own range
    // check after the loop.
    if (i < 4 && (v[i] < 0 || v[i] > 100000))
      return fmt::format("drag {} {} is off any screen (0 to 100000 pixels)", kNames[i], w);
  }
  // InputScript::Parse recognises a drag by its seconds being above 0, so a zero duration must not
  // get through.
  if (v[4] <= 0 || v[4] > kMaxSeconds)
    return fmt::format("drag seconds {} must be above 0 and at most {}", words[4], kMaxSeconds);
  out.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
  out.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
  out.seconds = v[4];
  return "";
}

// Adds n + 3 entries: a move and a press at the start, n moves, and the release. From frame 10
// with 25 steps, the press is in frame 10, the moves in 11 to 35 and the release in 36. Both the
// frame and the seconds are filled in; bySeconds tells which one counts.
void InputScript::AddDrag(const PointerDrag& drag, bool bySeconds, double startSeconds,
                          long startFrame, int line) {
  const long n = drag.Steps();
  auto at = [&](long k, const InputEvent& ev) {
    Entry e;
    e.bySeconds = bySeconds;
    // Computed from the start each time rather than summed, so rounding errors do not build up
    // over a long drag.
    e.seconds = startSeconds + static_cast<double>(k) * PointerDrag::kStepSeconds;
    e.frame = startFrame + k;
    e.event = ev;
    e.line = line;
    entries_.push_back(e);
  };
  at(0, InputEvent::PointerMoveEvent(drag.from));
  at(0, InputEvent::PointerButtonEvent(0, true, drag.from));
  for (long k = 1; k <= n; ++k) {
    // At k = n this is exactly 1, so the last move arrives at the end point.
    const float t = static_cast<float>(k) / static_cast<float>(n);
    at(k, InputEvent::PointerMoveEvent(drag.from + (drag.to - drag.from) * t));
  }
  // Released a step after the last move, so that move is seen as part of the drag.
  at(n + 1, InputEvent::PointerButtonEvent(0, false, drag.to));
}

// Follows the same contract as PointerDrag::Parse: an empty string means success, and `out` is
// untouched on failure.
std::string ParsePointerTap(const std::vector<std::string_view>& words, Vec2& out) {
  static const char* kNames[] = {"x", "y"};
  if (words.size() != 2)
    return fmt::format("tap takes x y, got {} value{}", words.size(), words.size() == 1 ? "" : "s");
  double v[2];
  for (int i = 0; i < 2; ++i) {
    std::string_view w = words[static_cast<size_t>(i)];
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v[i]);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v[i]))
      return fmt::format("tap {} '{}' is not a number", kNames[i], w);
    if (v[i] < 0 || v[i] > 100000) return fmt::format("tap {} {} is off any screen (0 to 100000 pixels)", kNames[i], w);
  }
  out = {static_cast<float>(v[0]), static_cast<float>(v[1])};
  return "";
}

// From frame 120 this gives the move and press in 120 and the release in 121.
void InputScript::AddTap(Vec2 at, bool bySeconds, double startSeconds, long startFrame, int line) {
  auto add = [&](long k, const InputEvent& ev) {
    Entry e;
    e.bySeconds = bySeconds;
    e.seconds = startSeconds + static_cast<double>(k) * PointerDrag::kStepSeconds;
    e.frame = startFrame + k;
    e.event = ev;
    e.line = line;
    entries_.push_back(e);
  };
  add(0, InputEvent::PointerMoveEvent(at));
  add(0, InputEvent::PointerButtonEvent(0, true, at));
  // Released in a later frame than the press, as a finger is: a press and release in one frame
  // would be seen as the press only.
  add(1, InputEvent::PointerButtonEvent(0, false, at));
}

void PlayPointerTap(Input& input, Vec2 at, double startSeconds) {
  InputScript script;
  // Shifted by half a step for the reason given in PlayPointerDrag. With 0.02 s steps, a start of
  // 1 s puts the press at 1.01 s and the release at 1.03 s.
  script.AddTap(at, true, startSeconds + PointerDrag::kStepSeconds / 2, 0);
  input.PlayScript(script);
}

void PlayPointerDrag(Input& input, const PointerDrag& drag, double startSeconds) {
  InputScript script;
  // Half a step on: each event falls due in its own frame of a run at the step's rate, clear of
  // the rounding of the frames' clock.
  script.AddDrag(drag, true, startSeconds + PointerDrag::kStepSeconds / 2, 0);
  input.PlayScript(script);
}

// Everything is collected in `result` and moved to `out` at the end, so a script that fails on a
// late line leaves `out` as it was.
bool InputScript::Parse(std::string_view text, std::string_view sourceName, InputScript& out,
                        std::string& error) {
  InputScript result;
  // Frames and seconds are tracked apart, so lines of both kinds may be mixed. "10", "2.5s", "5"
  // fails at the third line because 5 is below 10; repeating a time is allowed.
  long lastFrame = 0;
  double lastSeconds = 0;
  int lineNo = 0;
  size_t pos = 0;
  std::vector<InputEvent> events;
  long dragMoves = 0;
  // With <=, empty text still makes one pass and yields a script with no entries. After a final
  // newline, one more empty line is read, and pos then passes the end.
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    // Cut before the words are split, so a comment may follow an event on its line.
    if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    Line l(raw);
    if (l.empty()) continue;
    try {
      Entry e;
      e.line = lineNo;
      std::string_view when = l.Word("time");
      // The trailing "s" alone selects seconds. A bare "s" leaves an empty number and is refused
      // below.
      if (when.back() == 's') {
        std::string_view num = when.substr(0, when.size() - 1);
        double v = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
        if (num.empty() || ec != std::errc() || p != num.data() + num.size() || !std::isfinite(v) ||
            v < 0)
          throw Failure{fmt::format("time '{}' is not a number of seconds", when)};
        if (v < lastSeconds)
          throw Failure{fmt::format("time {}s goes back from {}s", v, lastSeconds)};
        lastSeconds = v;
        e.bySeconds = true;
        e.seconds = v;
      } else {
        long v = 0;
        auto [p, ec] = std::from_chars(when.data(), when.data() + when.size(), v);
        if (ec != std::errc() || p != when.data() + when.size())
          throw Failure{
              fmt::format("time '{}' is neither a frame number nor seconds (\"2.5s\")", when)};
        if (v < 1) throw Failure{fmt::format("frame {} is before the first frame (1)", v)};
        if (v < lastFrame)
          throw Failure{fmt::format("frame {} goes back from frame {}", v, lastFrame)};
        lastFrame = v;
        e.frame = v;
      }
      // The buffer is reused between lines; without this, earlier events would be added again.
      events.clear();
      PointerDrag drag;
      std::optional<Vec2> tap;
      ParseCommand(l, events, &drag, &tap);
      // `e` serves as a template: every event of the line gets the same time and line number.
      for (const InputEvent& ev : events) {
        e.event = ev;
        result.entries_.push_back(e);
      }
      if (drag.seconds > 0) {
        // The total runs over the whole script and is checked before the drag is expanded, which
        // bounds the entries that many short lines could create.
        dragMoves += drag.Steps();
        if (dragMoves > PointerDrag::kMaxScriptMoves)
          throw Failure{fmt::format("the drags add up to more than {} moves", PointerDrag::kMaxScriptMoves)};
        result.AddDrag(drag, e.bySeconds, e.seconds, e.frame, lineNo);
      }
      if (tap) result.AddTap(*tap, e.bySeconds, e.seconds, e.frame, lineNo);
    } catch (const Failure& f) {
      error = fmt::format("{}:{}: {}", sourceName, lineNo, f.what);
      return false;
    }
    if (eol == text.size()) break;
  }
  out = std::move(result);
  return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::string text, problem;
  if (!ReadRegularFile(path, kMaxFileBytes, text, problem)) {
    error = fmt::format("{}:0: cannot read the input script: {}", path, problem);
    return false;
  }
  // Entries hold plain values, not views, so they remain valid after `text` is gone.
  return Parse(text, path, out, error);
}

}  // namespace tw
