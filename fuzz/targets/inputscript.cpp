// Input scripts: the `--input` file of headless and windowed runs (with the game's own events
// linked in) and the engine's timed input scripts.
#include "platform/input/InputScript.h"

#include "FuzzTarget.h"
#include "app/GameTypes.h"
#include "platform/app/GameHooks.h"
#include "platform/app/SimRunner.h"

TW_FUZZ_TARGET(inputscript) {
  static const bool types = (RegisterGameTypes(), true);
  (void)types;
  static const bool registered = (tw::RegisterPlatformSimInputs(), true);
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<tw::SimEvent> events;
  std::string error;
  if (!tw::ParseSimInput(text, events, error)) tw::fuzz::ExpectOneLine(error, "a sim input error");
  tw::InputScript script;
  error.clear();
  if (!tw::InputScript::Parse(text, "fuzz.input", script, error))
    tw::fuzz::ExpectOneLine(error, "an input script error");
}
