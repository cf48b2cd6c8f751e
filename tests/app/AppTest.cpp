// The executable end to end: options, the save tool and headless runs on a fixture content tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/app/CommandLine.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

using tw::test::RunTorqway;

namespace {
std::string Fixture() { return tw::test::SourceDir() + "/tests/fixtures/app"; }
}  // namespace

// Calls the parser directly, with no child process. An accepted row must leave the error text
// empty and give the stated mode; a refused row must give some error text, whatever its wording.
TEST(CommandLine, TableOfArguments) {
  struct Case {
    std::vector<std::string> args;
    // Whether the parser should accept the arguments, judged by an empty error string.
    bool ok;
    // Compared only when `ok` is true, so the mode written in a refused row has no effect on the
    // result.
    tw::AppMode mode;
  } cases[] = {
      {{}, true, tw::AppMode::Play},
      {{"--help"}, true, tw::AppMode::Help},
      {{"--version"}, true, tw::AppMode::Version},
      {{"sim", "--seconds", "2", "--seed", "7"}, true, tw::AppMode::Sim},
      {{"--data-dir", "/tmp/x", "prefs", "list"}, true, tw::AppMode::Prefs},
      {{"prefs", "list", "--data-dir", "/tmp/x"}, true, tw::AppMode::Prefs},
      {{"prefs", "set", "K", "1"}, true, tw::AppMode::Prefs},
      {{"--frobnicate"}, false, tw::AppMode::Play},
      {{"--quality", "7"}, false, tw::AppMode::Play},
      {{"--seed"}, false, tw::AppMode::Play},
      {{"sim", "--seconds", "abc"}, false, tw::AppMode::Sim},
      {{"prefs"}, false, tw::AppMode::Prefs},
      {{"prefs", "get"}, false, tw::AppMode::Prefs},
      {{"prefs", "explode"}, false, tw::AppMode::Prefs},
      {{"--screenshot", "a.png"}, false, tw::AppMode::Play},
      {{"extra"}, false, tw::AppMode::Play},
      // Negative numbers are values; "--" ends the options.
      {{"prefs", "set", "MoneyInBank", "-5"}, true, tw::AppMode::Prefs},
      {{"prefs", "set", "Tilt", "-0.25"}, true, tw::AppMode::Prefs},
      {{"prefs", "set", "--", "--odd key", "-x"}, true, tw::AppMode::Prefs},
      {{"prefs", "set", "-x", "1"}, false, tw::AppMode::Prefs},
      {{"prefs", "set", "--type", "float", "K", "1"}, true, tw::AppMode::Prefs},
      {{"prefs", "set", "--type", "double", "K", "1"}, false, tw::AppMode::Prefs},
      {{"prefs", "list", "--type", "int"}, false, tw::AppMode::Prefs},
      {{"sim", "--type", "int"}, false, tw::AppMode::Sim},
      // Decimal numbers only.
      {{"sim", "--seconds", "0x10"}, false, tw::AppMode::Sim},
      {{"sim", "--seconds", "inf"}, false, tw::AppMode::Sim},
      {{"sim", "--seconds", " 5"}, false, tw::AppMode::Sim},
      {{"sim", "--seconds", "+5"}, false, tw::AppMode::Sim},
      {{"sim", "--seconds", "2.5"}, true, tw::AppMode::Sim},
      {{"sim", "--seconds", "1e2"}, true, tw::AppMode::Sim},
      {{"--seed", "0x10"}, false, tw::AppMode::Play},
      {{"--quality", "-1"}, false, tw::AppMode::Play},
  };
  for (auto& c : cases) {
    auto r = tw::ParseCommandLine(c.args);
    // Rows carry no name, so the joined arguments identify the failing one in the message.
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    EXPECT_EQ(r.error.empty(), c.ok) << joined << ": " << r.error;
    if (c.ok) {
      EXPECT_EQ(r.options.mode, c.mode) << joined;
    }
  }
  // The table looks only at acceptance and mode, so the parsed values are checked from here on. In
  // this call the option comes after the command and must still be taken out as the data folder.
  auto r = tw::ParseCommandLine({"prefs", "list", "--data-dir", "/tmp/x"});
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  // The "--" itself is dropped, while the words on both sides of it are kept in order; "--odd key"
  // and "-x" arrive as a key and a value, not as options.
  r = tw::ParseCommandLine({"prefs", "set", "--", "--odd key", "-x"});
  EXPECT_EQ(r.options.prefsArgs, (std::vector<std::string>{"set", "--odd key", "-x"}));
  r = tw::ParseCommandLine({"sim", "--seconds", "1e2"});
  EXPECT_EQ(r.options.seconds, 100.0);
  // A usage error quoting an argument stays on one line.
  r = tw::ParseCommandLine({"--bad\noption"});
  // The newline inside the argument comes back as the four characters \x0A, which keeps the
  // message on a single line.
  EXPECT_EQ(r.error, "unknown option --bad\\x0Aoption");
}

// Usage errors exit with 2. The tests below expect 1 when the arguments parse but the work itself
// fails, so scripts can tell the two apart.
TEST(App, HelpVersionAndUsageErrors) {
  auto help = RunTorqway({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: torqway"), std::string::npos);
  auto version = RunTorqway({"--version"});
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at position 0, so this is a test for a
  // prefix: the output must begin with the program's name and a space.
  EXPECT_EQ(version.out.rfind("torqway ", 0), 0u);
  auto bad = RunTorqway({"--no-such-option"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown option --no-such-option"), std::string::npos);
  // One line: what was wrong and where to look.
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_NE(bad.err.find("--help"), std::string::npos);
}

// Two processes share one data folder: the first plays for a second and quits, the second lists
// what was saved. The values must therefore have gone through the disk. No --scene is given, so
// the run also shows that the fixture content begins in the scene "Start".
TEST(App, SimOnStartSceneLeavesTheFreshInstallSave) {
  tw::test::TempDir data;
  auto sim = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", data.str(), "--seconds", "1"});
  ASSERT_EQ(sim.status, 0) << sim.err;
  EXPECT_NE(sim.out.find("\"scene\":\"Start\""), std::string::npos) << sim.out;
  auto list = RunTorqway({"prefs", "list", "--data-dir", data.str()});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::string& o = list.out;
  // The check adds a newline to each entry, which fixes the end of the value: "MoneyInBank int 0"
  // does not match a line where more digits follow the 0.
  for (const char* line : {"FirstGameRun int 1", "MoneyInBank int 0", "SelectedCarIndex int 0",
                           "Alpha int 1", "Beta int 0", "AlphaRed int 1", "AlphaBlue int 0",
                           "AlphaAlpha_WS_1 int 1", "AlphaAlpha_WS_2 int 0", "ControllerType int 0",
                           "QualityLevel int 0"})
    EXPECT_NE(o.find(std::string(line) + "\n"), std::string::npos) << line << " missing in:\n" << o;
  // Quitting saved the options with their defaults.
  EXPECT_NE(o.find("SfxVolume float 1"), std::string::npos) << o;
}

// Each call is a process of its own, so a value read back must have been saved by an earlier one.
// The data folder is given before the command in some calls and after it in others, and both must
// reach the same save.
TEST(App, PrefsToolGetSetResetKeepTypes) {
  tw::test::TempDir data;
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "set", "MoneyInBank", "500"}).status, 0);
  auto get = RunTorqway({"prefs", "get", "MoneyInBank", "--data-dir", data.str()});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "500\n");
  // The key holds a whole number: text is refused and the value kept.
  auto wrong = RunTorqway({"--data-dir", data.str(), "prefs", "set", "MoneyInBank", "lots"});
  // The status is 1 and not 2, because the command line is well formed; it is the type already
  // stored for the key that rules the text out.
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(RunTorqway({"prefs", "get", "MoneyInBank", "--data-dir", data.str()}).out, "500\n");
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "set", "SfxVolume", "0.5"}).status, 0);
  // The value is one argument containing a space, so the tool must take it whole and not count it
  // as an extra word.
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "set", "Name", "two words"}).status, 0);
  auto list = RunTorqway({"--data-dir", data.str(), "prefs", "list"});
  EXPECT_NE(list.out.find("SfxVolume float 0.5"), std::string::npos) << list.out;
  auto missing = RunTorqway({"--data-dir", data.str(), "prefs", "get", "Nope"});
  // A key that is not in the save is a failure, not an empty value printed with status 0.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "reset"}).status, 0);
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "list"}).out, "");
}

TEST(App, BadInputFileFailsWithItsLineBeforeTheRun) {
  tw::test::TempDir data;
  std::string input = data.str() + "/in.txt";
  std::ofstream(input) << "# a comment\n0.5 key Up down\n\n1.0 explode now\n";
  auto r = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", data.str(), "--input", input});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 4: unknown event 'explode'"), std::string::npos) << r.err;
  std::ofstream(input) << "x key Up down\n";
  r = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", data.str(), "--input", input});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1:"), std::string::npos) << r.err;
}

TEST(App, UnknownSceneAndMissingContentAreOneLineErrors) {
  tw::test::TempDir data;
  auto r = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", data.str(), "--scene", "Nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no scene named 'Nowhere'"), std::string::npos) << r.err;
  // The folder "none" is never created, so the run has to fail on the content folder before any
  // scene can be looked up.
  r = RunTorqway({"sim", "--content-dir", data.str() + "/none", "--data-dir", data.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no such folder"), std::string::npos) << r.err;
}

TEST(App, BrokenSceneFileExitsOneWithFileAndPath) {
  tw::test::TempDir dir;
  // Works on a copy, since the next step overwrites a scene and the fixture in the source tree is
  // shared with other tests.
  std::filesystem::copy(Fixture(), dir.path() / "content", std::filesystem::copy_options::recursive);
  // This is valid JSON with a number where a name belongs. The error must thus come from reading
  // the fields, and it gives the place as a path: first object, index 0, member "name".
  std::ofstream(dir.path() / "content/Scenes/Other.json") << "{ \"objects\": [ { \"name\": 5 } ] }";
  auto r = RunTorqway({"sim", "--content-dir", (dir.path() / "content").string(), "--data-dir",
                       dir.str(), "--scene", "Other"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Other.json: /objects/0/name:"), std::string::npos) << r.err;
}

TEST(App, PrefsToolTakesNegativeNumbersTypesAndRefusesWhatDoesNotFit) {
  tw::test::TempDir data;
  // Puts the data folder and the command in front of the given words. The list is taken by value,
  // so the insertion leaves the table rows below unchanged.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", data.str(), "prefs"});
    return RunTorqway(args);
  };
  EXPECT_EQ(run({"set", "MoneyInBank", "-5"}).status, 0);
  EXPECT_EQ(run({"get", "MoneyInBank"}).out, "-5\n");
  EXPECT_EQ(run({"set", "--", "-odd", "x"}).status, 0);
  EXPECT_EQ(run({"get", "--", "-odd"}).out, "x\n");
  // A new key's type is read from its value; what reads as a number but does not fit is
  // refused, never stored as something else.
  const struct {
    // The rows run in order on one save, where MoneyInBank already holds -5. 2147483648 is one
    // more than a 32-bit int can hold, and 1e39 is beyond a float's largest value of about 3.4e38.
    // "0x10" becomes text under the new key Hex but is refused for MoneyInBank, which is already
    // an int.
    std::vector<std::string> args;
    int status;
    const char* listed;  // the key's line in the listing after it; empty: absent
  } cases[] = {
      {{"set", "Big", "2147483648"}, 1, ""},
      {{"set", "Huge", "1e39"}, 1, ""},
      {{"set", "Hex", "0x10"}, 0, "Hex string 0x10"},
      {{"set", "Date", "2024-01-05"}, 0, "Date string 2024-01-05"},
      {{"set", "Tilt", "-0.25"}, 0, "Tilt float -0.25"},
      {{"set", "--type", "string", "BigText", "2147483648"}, 0, "BigText string 2147483648"},
      {{"set", "--type", "float", "Whole", "3"}, 0, "Whole float 3"},
      {{"set", "--type", "int", "NotInt", "3.5"}, 1, ""},
      {{"set", "MoneyInBank", "0x10"}, 1, "MoneyInBank int -5"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
    if (c.status != 0) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // Listed once after all the rows, so this also shows that later commands, refused ones included,
  // left the earlier values alone.
  const std::string list = run({"list"}).out;
  for (const auto& c : cases) {
    if (!*c.listed) continue;
    EXPECT_NE(list.find(std::string(c.listed) + "\n"), std::string::npos) << list;
  }
  // The type is part of the search because BigText is rightly in the listing, and a search for
  // "Big" alone would find it.
  EXPECT_EQ(list.find("Big int"), std::string::npos) << list;
  EXPECT_EQ(list.find("Huge"), std::string::npos) << list;
  // Bytes that are not UTF-8 are escaped in the listing.
  ASSERT_EQ(run({"set", "Name\xFF", "caf\xC3\xA9 \xFE"}).status, 0);
  // The bytes C3 A9 are valid UTF-8 and pass through unchanged, while FF and FE are each written
  // as a backslash, an x and two hex digits. Key and value both appear in quotes here, unlike the
  // plain entries above.
  EXPECT_NE(run({"list"}).out.find("\"Name\\xFF\" string \"caf\xC3\xA9 \\xFE\"\n"), std::string::npos);
}

TEST(App, PrefsToolChangesNothingItCannotSave) {
  tw::test::TempDir data;
  // A folder in the save's place stops writing even for a superuser, whom file permissions would
  // not stop.
  std::filesystem::create_directory(data.path() / "prefs.db");  // no save can be written
  auto set = RunTorqway({"--data-dir", data.str(), "prefs", "set", "MoneyInBank", "5"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("torqway: the save cannot be changed: it is a folder"), std::string::npos)
      << set.err;
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "reset"}).status, 1);
  // Listing changes nothing, so it still succeeds where set and reset must fail.
  EXPECT_EQ(RunTorqway({"--data-dir", data.str(), "prefs", "list"}).status, 0);
}
