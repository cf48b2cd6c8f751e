// Registration of the content tests' types and the ".tone" file loader.
#include "ContentTestTypes.h"

#include <fstream>
#include <sstream>

#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

using tw::test::TestAll;
using tw::test::TestMode;
using tw::test::TestProbe;
using tw::test::TestSettings;
using tw::test::TestSmall;
using tw::test::TestStats;

namespace {
// The value is not used for anything: initialising it runs the lambda at program start, so the
// enums and the loader are registered without a call from any test.
const bool kEnums = [] {
  // The expected messages list the values in this same order, "Off, Slow, Fast".
  tw::RegisterEnumType<TestMode>("TestMode", {{"Off", 0}, {"Slow", 1}, {"Fast", 2}});
  // 200 fits the enum's unsigned 8-bit type but would not fit a signed one.
  tw::RegisterEnumType<TestSmall>("TestSmall", {{"Zero", 0}, {"Big", 200}});
  // A ".tone" file is its text; the word "bad" makes it unreadable.
  tw::Resources::RegisterFileLoader(
      ".tone", typeid(tw::test::TestClip),
      [](const std::string& file, std::string& error) -> std::unique_ptr<tw::Object> {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        // Matches anywhere in the text, so "badge" is refused as well. An empty file passes and
        // gives a clip with empty text.
        if (ss.str().find("bad") != std::string::npos) {
          // Only the problem is stated here. The LoaderFailure row expects the path of the file in
          // front of it.
          error = "not a tone file";
          return nullptr;
        }
        auto clip = std::make_unique<tw::test::TestClip>();
        clip->text = ss.str();
        return clip;
      });
  return true;
}();
}  // namespace

// These strings are the keys used in the JSON and quoted in messages, so renaming one affects the
// content and the expected lines.
TW_LOCAL_RECORD(TestStats) {
  t.Field("speed", &TestStats::speed);
  t.Field("grip", &TestStats::grip);
  t.Field("gears", &TestStats::gears);
}

// Registered with the same macro as the components although it derives from Asset. The tests
// expect it to be refused in a component list.
TW_LOCAL_COMPONENT(TestSettings) {
  t.Field("level", &TestSettings::level);
  t.Field("volume", &TestSettings::volume);
  t.Field("mode", &TestSettings::mode);
  t.Field("cars", &TestSettings::cars);
  t.Field("carTemplate", &TestSettings::carTemplate);
  t.Field("clip", &TestSettings::clip);
}

// The counters hits and added are left out, so content cannot set them. The two methods cover an
// event call without an argument and one that needs an integer.
TW_LOCAL_COMPONENT(TestProbe) {
  t.Field("partner", &TestProbe::partner);
  t.Field("value", &TestProbe::value);
  t.Method("Hit", &TestProbe::Hit);
  t.Method("Add", &TestProbe::Add);
}

TW_LOCAL_COMPONENT(TestAll) {
  t.Field("i", &TestAll::i);
  t.Field("f", &TestAll::f);
  t.Field("b", &TestAll::b);
  t.Field("s", &TestAll::s);
  t.Field("v2", &TestAll::v2);
  t.Field("v3", &TestAll::v3);
  t.Field("v4", &TestAll::v4);
  t.Field("c", &TestAll::c);
  t.Field("hex", &TestAll::hex);
  t.Field("q", &TestAll::q);
  t.Field("mode", &TestAll::mode);
  t.Field("modeByNumber", &TestAll::modeByNumber);
  t.Field("small", &TestAll::small);
  t.Field("ints", &TestAll::ints);
  t.Field("stats", &TestAll::stats);
  t.Field("rec", &TestAll::rec);
  t.Field("obj", &TestAll::obj);
  t.Field("comp", &TestAll::comp);
  t.Field("clip", &TestAll::clip);
  t.Field("settings", &TestAll::settings);
  t.Field("tmpl", &TestAll::tmpl);
  t.Field("tmplProbe", &TestAll::tmplProbe);
  t.Field("objs", &TestAll::objs);
  t.Field("onHit", &TestAll::onHit);
}

namespace tw::test {

// Created on first use and returned by reference, so callers can clear it. All probes write to
// this one list.
std::vector<std::string>& TestProbe::Log() {
  static std::vector<std::string> log;
  return log;
}

void TestProbe::OnCreated() {
  // What a created hook sees: its own references, and whether the last object of the scene
  // already exists (the tree is complete before any hook runs).
  TestProbe* p = partner.get();
  // The search includes inactive objects, so "Later" counts even when it is switched off. A scene
  // without an object of that name logs "incomplete".
  bool lastExists = world().FindIncludingInactive("Later") != nullptr;
  // A probe on "A" without a partner, in a scene that has "Later", logs "created A partner=none
  // complete".
  Log().push_back("created " + name() + " partner=" + (p ? p->name() : std::string("none")) +
                  (lastExists ? " complete" : " incomplete"));
}

void TestProbe::OnEnabled() { Log().push_back("enabled " + name()); }

std::string FixtureRoot(const std::string& name) {
  return SourceDir() + "/tests/fixtures/content/" + name;
}

}  // namespace tw::test
