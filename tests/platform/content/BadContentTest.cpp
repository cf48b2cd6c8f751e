// Bad content of every kind gives one line naming the file, the JSON path and the problem,
// and never a crash: a table of small content trees written to a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ContentTestTypes.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Scenes.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Picks which entry point of the content code a row is fed to. The switch in the test body maps
// each value to one call, so a new value needs a branch there as well as rows in the table.
enum class Action { Scene, Template, Asset, Clip, BuildList, Validate };

// One row of the table. Rows are filled by position in braces, so the order of these members is
// the order of the values in Cases(), and moving one means rewriting the rows.
struct BadCase {
  const char* name;
  // An empty map is a case of its own: the content root is then a folder with nothing in it, as in
  // MissingScene and BuildListMissing.
  std::map<std::string, std::string> files;  // relative path -> text
  Action action;
  // The BuildList and Validate branches do not read this, and their rows pass an empty string.
  // Resource paths are given without the extension, so "Sounds/s" stands for
  // Resources/Sounds/s.tone.
  const char* target;    // scene name or resource path
  // The whole message, not a part of it, because the test compares for equality. The root is known
  // only once the temporary folder exists, hence the placeholder. Paths follow JSON Pointer, where
  // a '/' inside a key is written "~1": the key "Body/Nope" appears as "Body~1Nope".
  std::string expected;  // "$R" stands for the content root
};

// Shared by the rows about overrides. Those rows depend on its exact shape: the root has one
// TestProbe, so index 0 exists and index 1 does not, and "Body" has a child "Wheel" but no "Nope".
const char* kCar = R"({"template": {"name": "Car", "components": [{"type": "TestProbe"}],
                       "children": [{"name": "Body", "children": [{"name": "Wheel"}]}]}})";

// Pastes the text in as it stands, without escaping, so a row can hold any JSON it likes. Several
// objects are separated by commas inside the one string, and the first is /objects/0. An empty
// string gives a valid scene with no objects, which the build list rows use for a scene file that
// only has to exist.
std::string Scene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }
// Puts the given fields on a TestAll that is the first component of the only object, so a fault in
// them is reported below /objects/0/components/0/fields. The object is called "A", so a reference
// to "A" in a row points back at the component's own object.
std::string AllFields(const std::string& fields) {
  return Scene(R"({"name": "A", "components": [{"type": "TestAll", "fields": {)" + fields + "}}]}");
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Builds the table that the suite below is instantiated from, so adding a row is enough to add a
// test. Where a row holds two faults, the expected line names the first one: in EventUnknownMethod
// the target "B" of entry 0 is reported, not the method "Nope" of entry 1.
std::vector<BadCase> Cases() {
  // Positions in the expected lines can be counted by hand. In SyntaxError the second line starts
  // with two spaces, the brace is column 3, "name" takes 4 to 9, the colon is 10, "A" takes 12 to
  // 14, the first comma is 15 and the offending one is 16. In StringForNumber the bad field is on
  // "D", the fourth object, hence /objects/3. In TemplateCycle the line names B.json, because the
  // instance of A inside B is what closes the circle A -> B -> A.
  return {
      {"SyntaxError",
       {{"Scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}"}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: line 2, column 16: syntax error while parsing object key - unexpected "
       "','; expected string literal"},
      {"EmptyFile",
       {{"Scenes/S.json", ""}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: line 1, column 1: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
      {"SceneNotAnObject",
       {{"Scenes/S.json", "[]"}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: expected a scene {\"objects\": [...]}, got an empty array"},
      {"SceneWithoutObjects",
       {{"Scenes/S.json", "{}"}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: a scene needs an \"objects\" array"},
      {"MissingScene",
       {},
       Action::Scene,
       "Nope",
       "no scene \"Nope\" in the content (looked in $R/Scenes)"},
      {"SceneNameEscapes",
       {},
       Action::Scene,
       "../x",
       "invalid scene name \"../x\": it contains '/'"},
      {"UnknownObjectKey",
       {{"Scenes/S.json", Scene(R"({"name": "A", "childs": []})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/childs: unknown key \"childs\" (expected one of: name, tag, "
       "layer, active, "
       "transform, components, children)"},
      {"DuplicateKey",
       {{"Scenes/S.json", Scene(R"({"name": "A", "name": "B"})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0: duplicate key \"name\""},
      {"NameWithSlash",
       {{"Scenes/S.json", Scene(R"({"name": "A/B"})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/name: a name cannot contain '/' (it separates the parts of "
       "object paths)"},
      {"LayerOutOfRange",
       {{"Scenes/S.json", Scene(R"({"name": "A", "layer": 32})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/layer: expected a layer number 0..31, got 32"},
      {"TransformWrongShape",
       {{"Scenes/S.json", Scene(R"({"name": "A", "transform": {"position": [1, 2]}})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/transform/position: expected a position [x, y, z], got an "
       "array of 2"},
      {"UnknownComponentType",
       {{"Scenes/S.json", Scene(R"({"name": "A", "components": [{"type": "Nope"}]})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {"AssetTypeAsComponent",
       {{"Scenes/S.json", Scene(R"({"name": "A", "components": [{"type": "TestSettings"}]})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/type: TestSettings is a settings asset type, not "
       "a component"},
      {"UnknownField",
       {{"Scenes/S.json", AllFields(R"("speed": 1)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/speed: TestAll has no field \"speed\""},
      {"StringForNumber",
       {{"Scenes/S.json", Scene(R"({"name": "A"}, {"name": "B"}, {"name": "C"},
                                 {"name": "D", "components": [{"type": "TestAll", "fields": {"f": "fast"}}]})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/3/components/0/fields/f: expected a number, got \"fast\""},
      {"FractionForInteger",
       {{"Scenes/S.json", AllFields(R"("i": 2.5)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/i: expected an integer, got 2.5"},
      {"IntegerOutOfRange",
       {{"Scenes/S.json", AllFields(R"("i": 3000000000)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/i: integer 3000000000 is out of range"},
      {"NumberForBool",
       {{"Scenes/S.json", AllFields(R"("b": 1)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/b: expected true or false, got 1"},
      {"VectorElementNotANumber",
       {{"Scenes/S.json", AllFields(R"("v3": [1, "2", 3])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/v3/1: expected a number, got \"2\""},
      {"ColourOutOfRange",
       {{"Scenes/S.json", AllFields(R"("c": [255, 0, 0])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/c/0: colour components are 0..1, got 255"},
      {"BadHexColour",
       {{"Scenes/S.json", AllFields(R"("hex": "#12345")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/hex: expected a colour [r, g, b], [r, g, "
       "b, a] (0..1) or "
       "\"#RRGGBB(AA)\", got \"#12345\""},
      {"UnknownEnumName",
       {{"Scenes/S.json", AllFields(R"("mode": "Medium")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/mode: enum TestMode has no value "
       "\"Medium\" (values: Off, Slow, Fast)"},
      {"UnlistedEnumNumber",
       {{"Scenes/S.json", AllFields(R"("mode": 7)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/mode: enum TestMode has no value 7 "
       "(values: Off, Slow, Fast)"},
      {"RecordUnknownField",
       {{"Scenes/S.json", AllFields(R"("stats": [{"speed": 1}, {"sped": 2}])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/stats/1/sped: TestStats has no field "
       "\"sped\""},
      {"ArrayExpected",
       {{"Scenes/S.json", AllFields(R"("ints": 5)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/ints: expected an array, got 5"},
      {"MissingObjectReference",
       {{"Scenes/S.json", AllFields(R"("obj": "A/Nope")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/obj: no object at path \"A/Nope\" in this "
       "file"},
      {"ComponentReferenceWithoutComponent",
       {{"Scenes/S.json", AllFields(R"("comp": "A")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/comp: object \"A\" has no TestProbe "
       "component"},
      {"ReferenceNotAString",
       {{"Scenes/S.json", AllFields(R"("obj": 3)")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/obj: expected an object path, "
       "\"res:<path>\" or null, got 3"},
      {"MissingResource",
       {{"Scenes/S.json", AllFields(R"("clip": "res:Sounds/none")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/clip: no resource \"Sounds/none\" in the "
       "content"},
      {"ResourceWithoutPrefix",
       {{"Scenes/S.json", AllFields(R"("clip": "Sounds/beep")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/clip: expected \"res:<path>\" or null, "
       "got \"Sounds/beep\""},
      {"ResourceOfWrongType",
       {{"Scenes/S.json", AllFields(R"("clip": "res:Settings/X")")},
        {"Resources/Settings/X.json", R"({"type": "TestSettings"})"}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/clip: resource \"Settings/X\" is a "
       "TestSettings, expected a TestClip"},
      {"ResourcePathEscapes",
       {{"Scenes/S.json", AllFields(R"("clip": "res:../secret")")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/clip: invalid resource path "
       "\"../secret\": it contains a \".\" or \"..\" part"},
      {"EventUnknownMethod",
       {{"Scenes/S.json",
         AllFields(
             R"("onHit": [{"target": "B", "method": "Hit"}, {"target": "A", "method": "Nope"}])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/onHit/0/target: no object at path \"B\" "
       "in this file"},
      {"EventMethodNobodyHas",
       {{"Scenes/S.json", AllFields(R"("onHit": [{"target": "A", "method": "Nope"}])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/onHit/0/method: no component of object "
       "\"A\" has a method \"Nope\""},
      {"EventArgumentForNoArgMethod",
       {{"Scenes/S.json", Scene(R"({"name": "A", "components": [{"type": "TestProbe"},
           {"type": "TestAll", "fields": {"onHit": [{"target": "A", "method": "Hit", "arg": 1}]}}]})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/1/fields/onHit/0/arg: method \"Hit\" takes no "
       "argument"},
      {"EventMissingArgument",
       {{"Scenes/S.json", Scene(R"({"name": "A", "components": [{"type": "TestProbe"},
           {"type": "TestAll", "fields": {"onHit": [{"target": "A", "component": "TestProbe", "method": "Add"}]}}]})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/1/fields/onHit/0: method \"Add\" needs an argument "
       "(\"arg\")"},
      {"EventComponentMissingOnTarget",
       {{"Scenes/S.json",
         AllFields(R"("onHit": [{"target": "A", "component": "TestProbe", "method": "Hit"}])")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0/fields/onHit/0/component: object \"A\" has no "
       "TestProbe component"},
      {"MissingTemplate",
       {{"Scenes/S.json", Scene(R"({"template": "Cars/None"})")}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/template: no template \"Cars/None\" in the content"},
      {"AssetAsTemplate",
       {{"Scenes/S.json", Scene(R"({"template": "Settings/X"})")},
        {"Resources/Settings/X.json", R"({"type": "TestSettings"})"}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/template: resource \"Settings/X\" is not a template"},
      {"OverrideOfMissingChild",
       {{"Scenes/S.json",
         Scene(R"({"template": "Car", "overrides": {"Body/Nope": {"active": false}}})")},
        {"Resources/Car.json", kCar}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/overrides/Body~1Nope: template \"Car\" has no child at path "
       "\"Body/Nope\""},
      {"ComponentOverriddenTwice",
       {{"Scenes/S.json",
         Scene(
             R"({"template": "Car", "components": [{"type": "TestProbe"}, {"type": "TestProbe", "index": 0}]})")},
        {"Resources/Car.json", kCar}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/1: component TestProbe is overridden twice"},
      {"OverrideIndexMissing",
       {{"Scenes/S.json",
         Scene(R"({"template": "Car", "components": [{"type": "TestProbe", "index": 1}]})")},
        {"Resources/Car.json", kCar}},
       Action::Scene,
       "S",
       "$R/Scenes/S.json: /objects/0/components/0: the template object has no component TestProbe "
       "number 1"},
      {"FaultInsideTemplate",
       {{"Scenes/S.json", Scene(R"({"template": "Car"})")},
        {"Resources/Car.json",
         R"({"template": {"name": "Car", "children": [{"name": "W", "components": [{"type": "TestProbe", "fields": {"value": "x"}}]}]}})"}},
       Action::Scene,
       "S",
       "$R/Resources/Car.json: /template/children/0/components/0/fields/value: expected an "
       "integer, got \"x\""},
      {"TemplateCycle",
       {{"Scenes/S.json", Scene(R"({"template": "A"})")},
        {"Resources/A.json", R"({"template": {"name": "A", "children": [{"template": "B"}]}})"},
        {"Resources/B.json",
         R"({"template": {"name": "B", "children": [{"name": "X", "children": [{"template": "A"}]}]}})"}},
       Action::Scene,
       "S",
       "$R/Resources/B.json: /template/children/0/children/0/template: template instance cycle: A "
       "-> B -> A"},
      {"TemplateContainsItself",
       {{"Resources/A.json", R"({"template": {"name": "A", "children": [{"template": "A"}]}})"}},
       Action::Template,
       "A",
       "$R/Resources/A.json: /template/children/0/template: template instance cycle: A -> A"},
      {"TemplateRefersToItsContainer",
       {{"Resources/A.json", R"({"template": {"name": "A", "children": [{"template": "B"}]}})"},
        {"Resources/B.json",
         R"({"template": {"name": "B", "components": [{"type": "TestAll", "fields": {"tmpl": "res:A"}}]}})"}},
       Action::Template,
       "A",
       "$R/Resources/B.json: /template/components/0/fields/tmpl: template \"A\" is still being "
       "built: a template cannot "
       "refer to one it is part of (A)"},
      {"TemplateFileShape",
       {{"Resources/T.json", R"({"objects": []})"}},
       Action::Template,
       "T",
       "$R/Resources/T.json: expected a settings asset {\"type\": ..., \"fields\": {...}} or a "
       "template {\"template\": {...}}"},
      {"AssetUnknownType",
       {{"Resources/X.json", R"({"type": "Nope", "fields": {}})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /type: unknown settings asset type \"Nope\""},
      {"AssetComponentType",
       {{"Resources/X.json", R"({"type": "TestProbe"})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /type: TestProbe is a component type, not a settings asset"},
      {"AssetUnknownField",
       {{"Resources/X.json", R"({"type": "TestSettings", "fields": {"levels": 1}})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /fields/levels: TestSettings has no field \"levels\""},
      {"AssetUnknownKey",
       {{"Resources/X.json", R"({"type": "TestSettings", "field": {}})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /field: unknown key \"field\" (expected one of: type, fields)"},
      {"AssetObjectPath",
       {{"Resources/X.json", R"({"type": "TestSettings", "fields": {"carTemplate": "Root"}})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /fields/carTemplate: a settings asset can only refer to resources "
       "(\"res:<path>\"), got \"Root\""},
      {"AssetMissingResource",
       {{"Resources/X.json",
         R"({"type": "TestSettings", "fields": {"carTemplate": "res:Cars/None"}})"}},
       Action::Asset,
       "X",
       "$R/Resources/X.json: /fields/carTemplate: no template \"Cars/None\" in the content"},
      {"LoaderFailure",
       {{"Resources/Sounds/s.tone", "bad"}},
       Action::Clip,
       "Sounds/s",
       "$R/Resources/Sounds/s.tone: not a tone file"},
      {"BuildListMissingScene",
       {{"scenes.json", R"({"scenes": ["S", "Gone"]})"}, {"Scenes/S.json", Scene("")}},
       Action::BuildList,
       "",
       "$R/scenes.json: /scenes/1: no scene file Scenes/Gone.json"},
      {"BuildListDuplicate",
       {{"scenes.json", R"({"scenes": ["S", "S"]})"}, {"Scenes/S.json", Scene("")}},
       Action::BuildList,
       "",
       "$R/scenes.json: /scenes/1: scene \"S\" is listed twice"},
      {"BuildListShape",
       {{"scenes.json", R"(["S"])"}},
       Action::BuildList,
       "",
       "$R/scenes.json: expected {\"scenes\": [names in build order]}, got an array of 1"},
      {"BuildListMissing", {}, Action::BuildList, "", "no scenes.json in the content ($R)"},
      {"ValidateFindsUnusedBadAsset",
       {{"scenes.json", R"({"scenes": ["S"]})"},
        {"Scenes/S.json", Scene(R"({"name": "A"})")},
        {"Resources/Unused.json", R"({"type": "TestSettings", "fields": {"mode": "Warp"}})"}},
       Action::Validate,
       "",
       "$R/Resources/Unused.json: /fields/mode: enum TestMode has no value \"Warp\" (values: Off, "
       "Slow, Fast)"},
      {"ValidateFindsSceneOutsideBuildList",
       {{"scenes.json", R"({"scenes": ["S"]})"},
        {"Scenes/S.json", Scene(R"({"name": "A"})")},
        {"Scenes/T.json", Scene(R"({"name": "A", "tag": ""})")}},
       Action::Validate,
       "",
       "$R/Scenes/T.json: /objects/0/tag: expected a tag (a non-empty string), got \"\""},
  };
}

// Replaces each occurrence from left to right in its own copy of the string, and returns it
// unchanged if there is none, as for the rows whose message does not mention the root. The
// searched text must not be empty, since an empty string is found at every position and the loop
// would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  // The position moves past the inserted text, so a replacement that itself contains the searched
  // text is not replaced again. With "$R/a" and a root "/tmp/x" the match is at 0, the string
  // becomes "/tmp/x/a" and the next search starts at 6.
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

// Runs the one test body below once per row, with cleanup that does not depend on how the body
// ended.
class BadContentTest : public ::testing::TestWithParam<BadCase> {
 protected:
  // The roots are set through a static call and outlive the test body, so they are cleared here
  // for the next test. GoogleTest calls this even when an expectation has failed.
  void TearDown() override { Resources::Clear(); }
};

// Writes the row's files, points the content code at them, makes the one call the row asks for,
// and then checks the result in the same way for each action: failure, the exact line, a single
// line, and no hooks run.
TEST_P(BadContentTest, GivesOneLineWithFileAndPath) {
  const BadCase& c = GetParam();
  TempDir dir;
  // The files are on disk before the roots are set and before anything is loaded.
  for (auto& [rel, text] : c.files) {
    std::filesystem::path p = dir.path() / rel;
    // Opening a stream does not create folders, so the parents have to be made first. For
    // scenes.json the parent is the root itself, and asking for a folder that exists is not an
    // error.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader sees the complete text. Binary mode stops Windows from turning line feeds into two
    // characters, which would change the bytes the row spells out.
    std::ofstream(p, std::ios::binary) << text;
  }
  Resources::SetRoots({dir.str()});
  // The log is one static list shared by the tests in the program. Entries left by an earlier test
  // would make the last check of this one fail.
  TestProbe::Log().clear();
  World world;
  std::string error;
  // Starts as true so that an action without a branch in the switch fails the check below instead
  // of passing by accident.
  bool ok = true;
  switch (c.action) {
    case Action::Scene:
      ok = Scenes::Build(world, c.target, &error);
      // The build must be all or nothing. In StringForNumber the objects "A", "B" and "C" are
      // sound and only the fourth is bad, yet none of them may remain in the world.
      EXPECT_EQ(world.objectCount(), 0u) << "a failed scene leaves nothing behind";
      break;
    case Action::Template:
      // The loaders report failure by a null result, which is turned into the same flag the other
      // actions give.
      ok = Resources::TryLoadTemplate(c.target, &error) != nullptr;
      break;
    case Action::Asset:
      // The requested type is TestSettings for each asset row, including those whose file names
      // another type. Their expected line is about the "type" value in the file, not about a
      // mismatch with the request.
      ok = Resources::TryLoad<TestSettings>(c.target, &error) != nullptr;
      break;
    case Action::Clip:
      // Goes through the ".tone" loader registered in ContentTestTypes.cpp. That loader supplies
      // only the words "not a tone file", while the expected line also has the file's path in
      // front.
      ok = Resources::TryLoad<TestClip>(c.target, &error) != nullptr;
      break;
    case Action::BuildList: {
      std::vector<std::string> names;
      ok = Scenes::ReadBuildList(&names, &error);
      // No partial list may come back: in BuildListMissingScene the first entry "S" is valid and
      // only the second is at fault.
      EXPECT_TRUE(names.empty());
      break;
    }
    case Action::Validate:
      // Takes the roots as an argument and has to look at files nothing refers to. One row hides
      // its fault in an asset no scene uses, the other in a scene that is not in the build list.
      ok = Content::Validate({dir.str()}, &error);
      break;
  }
  EXPECT_FALSE(ok);
  // The placeholder is expanded only here, since the folder differs from run to run.
  EXPECT_EQ(error, Replace(c.expected, "$R", dir.str()));
  // The equality above would accept a line break if a row's expected text had one too, so the
  // one-line rule is checked by itself.
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // Some rows hold a sound TestProbe next to the fault, for example EventMissingArgument. Its
  // created and enabled hooks write to the log, so an entry here means that hooks ran before the
  // whole file had been accepted.
  EXPECT_TRUE(TestProbe::Log().empty()) << "no hook runs for bad content";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadContentTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadCase>& i) {
                           // Becomes the last part of the test's name, so GoogleTest needs it to
                           // be unique in the table and made of letters, digits and underscores.
                           return std::string(i.param.name);
                         });

// Limits: each gives its line instead of exhausting the stack or the memory.
TEST(BadContentLimits, DeepNestingHugeArraysAndHugeFiles) {
  // This test has no fixture, so it clears the resources itself at the end. It uses only EXPECT
  // checks, which do not leave the function, so that call is reached after a failure too.
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Scenes");
  // Takes the scene name without its extension and writes into Scenes, which must already exist.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / "Scenes" / (name + ".json"), std::ios::binary) << text;
  };
  std::string deep = "{\"objects\": [";
  // Each round opens an object and an array, so the text reaches 10002 levels with the two outer
  // ones, far over the limit of 128. Nothing is ever closed: the expected message is about nesting
  // and not about a syntax error, so the limit has to act before the end of the text is reached.
  for (int i = 0; i < 5000; ++i) deep += "{\"name\": \"n\", \"children\": [";
  write("Deep", deep);
  std::string ints =
      R"({"objects": [{"name": "A", "components": [{"type": "TestAll", "fields": {"ints": [0)";
  // The list already holds a 0, so 100000 more make 100001 elements, exactly one over the limit.
  for (int i = 0; i < 100000; ++i) ints += ",1";
  write("Huge", ints + "]}}]}]}");
  // 17 times 2^20 is 17825792 bytes, against a limit of 16 times 2^20, or 16777216. The file is
  // only spaces, which is not valid JSON, so getting the size message shows that the size is
  // checked before parsing.
  write("Big", std::string(17u << 20, ' '));
  Resources::SetRoots({dir.str()});
  World world;
  std::string error;
  // The three builds share one world and one error string. The equality checks therefore also need
  // each failure to replace the previous message rather than add to it.
  EXPECT_FALSE(Scenes::Build(world, "Deep", &error));
  EXPECT_EQ(error, dir.str() + "/Scenes/Deep.json: nesting deeper than 128 levels");
  EXPECT_FALSE(Scenes::Build(world, "Huge", &error));
  EXPECT_EQ(error, dir.str() +
                       "/Scenes/Huge.json: /objects/0/components/0/fields/ints: array longer than "
                       "100000 elements");
  EXPECT_FALSE(Scenes::Build(world, "Big", &error));
  EXPECT_EQ(
      error,
      dir.str() +
          "/Scenes/Big.json: file of 17825792 bytes is larger than the limit of 16777216 bytes");
  // Templates and settings assets have the same limit.
  std::filesystem::create_directories(dir.path() / "Resources");
  // Written after the roots were set, so the load below also relies on finding a file that was
  // added later.
  std::ofstream(dir.path() / "Resources" / "BigTemplate.json") << std::string(17u << 20, ' ');
  EXPECT_EQ(Resources::TryLoadTemplate("BigTemplate", &error), nullptr);
  // Only the file name and the start of the message are compared here, the full wording having
  // been checked for the scene above.
  EXPECT_NE(error.find("BigTemplate.json: file of 17825792 bytes is larger than the limit"),
            std::string::npos)
      << error;
  Resources::Clear();
}

// Many objects by copying a template many times: bounded per file.
TEST(BadContentLimits, TooManyObjectsThroughTemplateCopies) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Resources");
  std::string kids;
  // The comma goes in front of each entry but the first, because JSON allows none after the last.
  // With its root, one copy of this template is 1001 objects.
  for (int i = 0; i < 1000; ++i) kids += std::string(i ? "," : "") + "{\"name\": \"k\"}";
  std::ofstream(dir.path() / "Resources" / "Big.json")
      << "{\"template\": {\"name\": \"Big\", \"children\": [" + kids + "]}}";
  std::string copies;
  // 200 copies would be 200200 objects, although the file that asks for them is only a few
  // kilobytes long. A limit on file size cannot catch this, so the objects have to be counted as
  // they are copied.
  for (int i = 0; i < 200; ++i) copies += std::string(i ? "," : "") + "{\"template\": \"Big\"}";
  std::ofstream(dir.path() / "Resources" / "Huge.json")
      << "{\"template\": {\"name\": \"Huge\", \"children\": [" + copies + "]}}";
  Resources::SetRoots({dir.str()});
  std::string error;
  EXPECT_EQ(Resources::TryLoadTemplate("Huge", &error), nullptr);
  // The index can be worked out: children 0 to 98 are 99 copies, or 99099 objects, which still
  // fits with the root of "Huge" added. Child 99 would bring the copies alone to 100100, over the
  // limit of 100000.
  EXPECT_EQ(error, dir.str() +
                       "/Resources/Huge.json: /template/children/99: more than 100000 objects in "
                       "one file (template copies included)");
  Resources::Clear();
}

// A long chain of distinct templates, each copying the next, stops with a line, not a crash.
TEST(BadContentLimits, LongChainOfTemplates) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Resources");
  // T0 holds an instance of T1, T1 one of T2, and so on. No name comes back, so the check for
  // cycles cannot stop the chain and only the depth limit can. The last file refers to T200, which
  // is not written, but the limit is reached long before that.
  for (int i = 0; i < 200; ++i)
    std::ofstream(dir.path() / "Resources" / ("T" + std::to_string(i) + ".json"))
        << "{\"template\": {\"name\": \"T\", \"children\": [{\"template\": \"T" +
               std::to_string(i + 1) + "\"}]}}";
  Resources::SetRoots({dir.str()});
  std::string error;
  EXPECT_EQ(Resources::TryLoadTemplate("T0", &error), nullptr);
  // T0 to T63 are 64 loads inside one another, so T64 is the first one too deep and is the file
  // named.
  EXPECT_EQ(error,
            dir.str() + "/Resources/T64.json: resources load each other more than 64 levels deep");
  Resources::Clear();
}

}  // namespace
}  // namespace tw::test
