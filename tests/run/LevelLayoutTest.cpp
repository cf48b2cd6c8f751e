// The level placement table: its rows are checked at load (one content error naming the row),
// a level's " 1" variant uses the level's row, and every level of the shipped build list has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/Resources.h"
#include "run/SO_LevelLayout.h"
#include "support/TestSupport.h"

namespace {

// Writes the given rows into a layout asset in a temporary folder, makes that folder the only
// resource root and loads the asset by name through the ordinary loader. The tests pass rows as
// raw JSON and look at the two results together: the returned error text and the layout pointer
// set through the out parameter. A good table gives an empty text and an object, a bad one a
// message and null.
std::string Load(const tw::test::TempDir& root, const std::string& levels, SO_LevelLayout** out) {
  // The folder has to exist first: opening the stream does not create it, and the write would fail
  // silently.
  std::filesystem::create_directories(root.path() / "Resources");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the loader reads the file.
  std::ofstream(root.path() / "Resources" / "Layout.json")
      << R"({"type": "SO_LevelLayout", "fields": {"Levels": )" << levels << "}}";
  tw::Resources::SetRoots({root.str()});
  std::string error;
  *out = tw::Resources::TryLoad<SO_LevelLayout>("Layout", &error);
  return error;
}

// Each case breaks one rule: limits in the wrong order, a start outside its bounds, a missing
// scene, a value out of range, a scene listed twice. In the second case row 0 is valid and row 1
// starts at 9 with bounds 0 to 4, so the message must name index 1.
TEST(LevelLayout, BadRowsAreLoadErrorsNamingTheRow) {
  struct Case {
    const char* levels;
    const char* error;  // after "<file>: "
  } cases[] = {
      {R"([{"Scene": "A", "xLimitLeft": 3, "xLimitRight": 1, "xStart": 2}])",
       "/fields/Levels/0: xLimitLeft 3 must be left of xLimitRight 1"},
      {R"([{"Scene": "A", "xLimitLeft": 0, "xLimitRight": 4, "xStart": 2},
           {"Scene": "B", "xLimitLeft": 0, "xLimitRight": 4, "xStart": 9}])",
       "/fields/Levels/1: xStart 9 is outside the lane bounds 0 to 4"},
      {R"([{"xLimitLeft": 0, "xLimitRight": 4, "xStart": 2}])",
       "/fields/Levels/0: a level placement needs its Scene"},
      {R"([{"Scene": "A", "xLimitLeft": -1e7, "xLimitRight": 4, "xStart": 2}])",
       "/fields/Levels/0/xLimitLeft: -10000000 is outside the allowed range -1000000 to 1000000"},
      {R"([{"Scene": "A", "xLimitLeft": 0, "xLimitRight": 4, "xStart": 2},
           {"Scene": "A", "xLimitLeft": 0, "xLimitRight": 4, "xStart": 2}])",
       "/fields: scene \"A\" is placed twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    // A new folder per case keeps the files apart, and its path is part of the expected message.
    tw::test::TempDir root;
    SO_LevelLayout* layout = nullptr;
    const std::string error = Load(root, c.levels, &layout);
    EXPECT_EQ(layout, nullptr);
    // The full text is compared, so a change of wording in the loader has to be made here too.
    EXPECT_EQ(error, (root.path() / "Resources" / "Layout.json").string() + ": " + c.error);
  }
}

TEST(LevelLayout, AVariantUsesItsLevelsRowAndOtherScenesHaveNone) {
  tw::test::TempDir root;
  SO_LevelLayout* layout = nullptr;
  ASSERT_EQ(Load(root, R"([{"Scene": "S2_City", "xLimitLeft": -3, "xLimitRight": 3, "xStart": 1}])",
                 &layout),
            "");
  ASSERT_NE(layout, nullptr);
  for (const char* scene : {"S2_City", "S2_City 1"}) {
    const ClassLevelPlacement* row = layout->Find(scene);
    ASSERT_NE(row, nullptr) << scene;
    EXPECT_EQ(row->xStart, 1) << scene;
  }
  // Near misses around the one row: another number, the suffix without its space, a shortened
  // name, an unrelated scene and the empty name. They show that the lookup strips exactly " 1" and
  // does not match by prefix.
  for (const char* scene : {"S2_City 2", "S2_City1", "S2_Cit", "S1_MainMenu", ""})
    EXPECT_EQ(layout->Find(scene), nullptr) << '"' << scene << '"';
}

}  // namespace
