// Extension points through which the game subsystems plug into the application without the
// engine knowing them: start-up work, headless-run input events, trace columns and the
// summary line. Subsystems register from static initialisers next to their classes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class World;
struct AppOptions;

// One parsed line of a `sim --input` file.
struct SimEvent {
  double seconds = 0;
  std::string name;               // e.g. "accel", "key", "press"
  std::vector<std::string> args;  // the words after the name
  int line = 0;
};

struct SimInputHandler {
  std::string name;
  // Checks the arguments before the run starts; returns an error text or "".
  std::function<std::string(const std::vector<std::string>& args)> validate;
  // Applies the event at the start of the frame whose game time first reaches its seconds.
  std::function<void(World&, const std::vector<std::string>& args)> apply;
};

struct TraceColumns {
  std::vector<std::string> names;
  // Appends one value per name (already formatted) for the current physics step.
  std::function<void(World&, std::vector<std::string>& out)> values;
};

// A field of the final JSON line: key and a JSON value text (number, string with quotes...).
using SummaryFields = std::vector<std::pair<std::string, std::string>>;

class GameHooks {
 public:
  // Runs after the engine services exist and before the first scene loads.
  static void AddStartup(std::function<void(World&, const AppOptions&)> fn);
  static void AddSimInput(SimInputHandler h);
  static void AddTraceColumns(TraceColumns c);
  static void AddSummary(std::function<void(World&, SummaryFields&)> fn);
  // The quality level a window opens at when the command line names none: the game's saved
  // choice. Without a provider, 0 (Low).
  static void SetSavedQuality(std::function<int()> fn);
  static int SavedQuality();

  static const std::vector<std::function<void(World&, const AppOptions&)>>& startups();
  static const SimInputHandler* FindSimInput(const std::string& name);
  static const std::vector<TraceColumns>& traceColumns();
  static const std::vector<std::function<void(World&, SummaryFields&)>>& summaries();
};

// Texts of trace values and summary fields. Numbers keep nine (float) or seventeen (double)
// significant digits, so they read back as the same value and traces compare exactly; JSON has
// no NaN or infinities, so those become null there.
std::string TraceNumber(float v);
std::string TraceNumber(double v);
std::string JsonNumber(float v);
std::string JsonNumber(double v);
// A JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view s);

// Parses a `sim --input` text; on a malformed line returns false with "line N: problem".
bool ParseSimInput(const std::string& text, std::vector<SimEvent>& out, std::string& error);

}  // namespace tw
