// Parses arguments strictly: unknown options, missing or malformed values are usage errors.
#include "platform/app/CommandLine.h"

#include <fmt/format.h>

#include "platform/ads/AdClientSettings.h"
#include "platform/app/ParseNumber.h"
#include "platform/core/Files.h"
#include "platform/core/OneLine.h"
#include "platform/net/Http.h"

namespace tw {
// Turns the argument list into options or a single error message, and holds the help text that
// describes them. Parsing goes once from left to right, checking each value as it is read, and
// stops at the first error. Rules that tie several arguments together wait until the loop is over,
// so options may come in any order. Output paths are checked by a separate call on the finished
// options, because that check looks beyond the text of the command line.
std::string UsageText() {
  return "usage: torqway [options]                 play\n"
         "       torqway sim [options]             run a scene headless, as fast as possible\n"
         "       torqway prefs list|get KEY|set KEY VALUE|reset   read or edit the save\n"
         "                      (set --type int|float|string for a new key; -- ends the options)\n"
         "\n"
         "options:\n"
         "  --scene NAME        scene to start in (default: the first of the build list)\n"
         "  --fullscreen        start in fullscreen (F11 toggles)\n"
         "  --quality N         graphics quality 0 Low, 1 Medium, 2 High, 3 Ultra\n"
         "  --handheld          behave as a phone: touch controls, mouse acts as a finger\n"
         "  --seed N            seed of the game's random generator\n"
         "  --data-dir DIR      folder of the save, the log and downloads\n"
         "  --content-dir DIR   folder of the game's content (to play a modified copy)\n"
         "  --more-apps-url URL address of the more-apps descriptor (http or https; tests, demos)\n"
         "  --frames N          play N frames and quit (offscreen when there is no display)\n"
         "  --screenshot FILE   with --frames: save the last frame as a PNG\n"
         "  --car INDEX         drive this catalogue car\n"
         "  --race-level N      race level 1 to 4 of a race scene started directly (the garage's\n"
         "                      race buttons set it otherwise); 0 sets up no race\n"
         "  --input FILE        timed input events, one per line: SECONDS EVENT [VALUE]\n"
         "                      (in a window the seconds are real seconds from the start)\n"
         "  --ads-sandbox KEY=VALUE  a setting of the sandbox ad networks for this run\n"
         "                      (repeatable; e.g. LoadSeconds=0.5, RewardedFillRate=0,\n"
         "                      Viewer=WatchToEnd|Skip|Player)\n"
         "sim options:\n"
         "  --seconds S         game seconds to run (default 10)\n"
         "  --trace FILE        write a CSV row per physics step\n"
         "  --no-traffic        run the level without traffic\n"
         "  --help, --version\n";
}

namespace {

// "-5", "-0.5": a value that happens to start with a dash.
bool LooksNegative(const std::string& a) {
  double d;
  // Lets a negative number through as a plain argument, so "prefs set KEY -5" needs no "--". A
  // lone "-" is too short to count.
  return a.size() > 1 && a[0] == '-' && ParseReal(a, d);
}

}  // namespace

// The caller must look at the error before using the options, since a failed parse returns
// whatever had been filled in up to then. An option given twice keeps its last value, except
// --ads-sandbox, which collects them.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  bool sawMode = false;
  bool optionsEnded = false;
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, and moves the loop index past it. So
    // "--scene --fullscreen" asks for a scene called "--fullscreen", and "--seed -5" gets as far
    // as the range check, which refuses it.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-' && !LooksNegative(a);
    if (!isOption) {
      // A mode word counts once, and only before "--". Options may precede it, as in "--seed 3
      // sim"; a second "sim" is an unexpected argument, but after "prefs" it is collected as one
      // of that command's arguments.
      if (!sawMode && !optionsEnded && a == "sim") {
        o.mode = AppMode::Sim;
        sawMode = true;
      } else if (!sawMode && !optionsEnded && a == "prefs") {
        o.mode = AppMode::Prefs;
        sawMode = true;
      } else if (o.mode == AppMode::Prefs) {
        // Collected without checks here; the number of arguments is judged after the loop. With
        // "prefs set KEY -- --x" the value stored is "--x".
        o.prefsArgs.push_back(a);
      } else {
        return fail(fmt::format("unexpected argument '{}'", OneLine(a)));
      }
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
    } else if (a == "--help" || a == "-h") {
      // Returns at once, so the rest of the line and the closing checks are skipped: "prefs
      // --help" works without a command. An error further left still wins.
      o.mode = AppMode::Help;
      return r;
    } else if (a == "--version") {
      o.mode = AppMode::Version;
      return r;
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--handheld") {
      o.handheld = true;
    } else if (a == "--no-traffic") {
      o.noTraffic = true;
    } else if (a == "--quality") {
      long long q;
      // The order matters: q has a value only after ParseWhole has succeeded, and || stops before
      // the range tests otherwise.
      if (!value(v) || !ParseWhole(v, q) || q < 0 || q > 3)
        return fail("--quality needs a level from 0 to 3");
      o.quality = static_cast<int>(q);
    } else if (a == "--seed") {
      long long s;
      // Read as a signed number, so the largest seed is 9223372036854775807, half the range of the
      // unsigned field.
      if (!value(v) || !ParseWhole(v, s) || s < 0)
        return fail("--seed needs a whole number of 0 or more");
      o.seed = static_cast<unsigned long long>(s);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--content-dir") {
      if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content-dir needs a folder");
    } else if (a == "--more-apps-url") {
      std::string why;
      if (!value(o.moreAppsUrl) || o.moreAppsUrl.empty())
        return fail("--more-apps-url needs an http or https address");
      // The whole address is checked, but the message quotes only its first 200 characters.
      if (!IsDownloadableUrl(o.moreAppsUrl, &why))
        return fail(fmt::format("--more-apps-url {}: {}", OneLine(o.moreAppsUrl.substr(0, 200)), why));
    } else if (a == "--frames") {
      long long f;
      // Zero is refused because the main loop takes it to mean no frame limit. The upper bound
      // keeps the cast to int below in range.
      if (!value(v) || !ParseWhole(v, f) || f < 1 || f > 10000000)
        return fail("--frames needs a count of 1 or more");
      o.frames = static_cast<int>(f);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty())
        return fail("--screenshot needs a file name");
    } else if (a == "--seconds") {
      if (!value(v) || !ParseReal(v, o.seconds) || o.seconds < 0 || o.seconds > 1e7)
        return fail("--seconds needs a number of seconds (0 or more)");
    } else if (a == "--car") {
      long long c;
      if (!value(v) || !ParseWhole(v, c) || c < 0 || c > 1000000)
        return fail("--car needs a car index (0 or more)");
      o.car = static_cast<int>(c);
    } else if (a == "--race-level") {
      long long l;
      if (!value(v) || !ParseWhole(v, l) || l < 0 || l > 4)
        return fail("--race-level needs a race level from 0 to 4");
      o.raceLevel = static_cast<int>(l);
    } else if (a == "--input") {
      if (!value(o.inputFile) || o.inputFile.empty()) return fail("--input needs a file");
    } else if (a == "--trace") {
      if (!value(o.traceFile) || o.traceFile.empty()) return fail("--trace needs a file");
    } else if (a == "--ads-sandbox") {
      std::pair<std::string, std::string> kv;
      if (!value(v)) return fail("--ads-sandbox needs KEY=VALUE");
      // An empty string means the pair was parsed into kv. Pairs are kept in the order given.
      if (std::string problem = ParseAdSandboxOverride(v, kv); !problem.empty())
        return fail(fmt::format("--ads-sandbox {}: {}", OneLine(v), problem));
      o.adsSandbox.push_back(std::move(kv));
    } else if (a == "--type") {
      // Only the word is checked here. Whether it goes with "set" is decided at the end, as the
      // command may still follow: "--type int prefs set KEY 5" is valid.
      if (!value(o.prefsType) ||
          (o.prefsType != "int" && o.prefsType != "float" && o.prefsType != "string"))
        return fail("--type needs int, float or string");
    } else {
      return fail(fmt::format("unknown option {}", OneLine(a)));
    }
  }
  // Tested after the loop so that --screenshot may stand before --frames.
  if (!o.screenshot.empty() && o.frames == 0 && o.mode == AppMode::Play)
    return fail("--screenshot needs --frames");
  if (o.mode == AppMode::Prefs) {
    const auto& p = o.prefsArgs;
    if (p.empty()) return fail("prefs needs list, get KEY, set KEY VALUE or reset");
    const std::string& sub = p[0];
    // The count includes the command word itself: "set KEY VALUE" is 3. Zero marks an unknown
    // command.
    size_t want = sub == "list" || sub == "reset" ? 1 : sub == "get" ? 2 : sub == "set" ? 3 : 0;
    if (want == 0) return fail(fmt::format("unknown prefs command '{}'", OneLine(sub)));
    // The message leaves the command word out of the count: "prefs get" alone has size 1 against 2
    // and reads "prefs get takes 1 argument", while "set" reads "takes 2 arguments".
    if (p.size() != want)
      return fail(fmt::format("prefs {} takes {} argument{}", sub, want - 1, want == 2 ? "" : "s"));
    if (!o.prefsType.empty() && sub != "set") return fail("--type goes with prefs set");
  } else if (!o.prefsType.empty()) {
    return fail("--type goes with prefs set");
  }
  return r;
}

// Returns the first problem found, the screenshot before the trace, or an empty string. The
// program calls it before it opens the save, so a bad path ends the run early with a usage error.
std::string CheckOutputFiles(const AppOptions& o) {
  // Points at the strings inside o instead of copying them; the table lasts only for this call.
  const std::pair<const char*, const std::string*> outputs[] = {{"--screenshot", &o.screenshot},
                                                                {"--trace", &o.traceFile}};
  for (const auto& [option, path] : outputs) {
    std::string problem;
    // An empty path means the option was not given.
    if (!path->empty() && !CheckOutputPath(*path, problem))
      return fmt::format("{} {}: {}", option, OneLine(*path), problem);
  }
  return "";
}

}  // namespace tw
