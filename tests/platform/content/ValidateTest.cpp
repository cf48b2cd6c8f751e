// Content::Validate: a clean tree passes, and checking changes nothing: no hook runs, the
// current World stays current and the process' cached resources are untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ContentTestTypes.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Scenes.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(ValidateTest, FixtureContentIsValid) {
  std::string error;
  EXPECT_TRUE(Content::Validate({FixtureRoot("basic"), FixtureRoot("generated")}, &error)) << error;
  EXPECT_EQ(error, "");
  // A later root that does not exist (generated content not built yet) is allowed.
  EXPECT_TRUE(Content::Validate({FixtureRoot("basic"), FixtureRoot("not-generated")}, &error))
      << error;
}

TEST(ValidateTest, ChangesNothingInTheProcess) {
  TempDir other;
  Write(other.path() / "Resources/Settings/TestSettings.json",
        R"({"type": "TestSettings", "fields": {"level": 77}})");
  Resources::SetRoots({other.str()});
  auto* before = Resources::Load<TestSettings>("Settings/TestSettings");
  ASSERT_NE(before, nullptr);
  World world;
  TestProbe::Log().clear();
  std::string error;
  ASSERT_TRUE(Content::Validate({FixtureRoot("basic")}, &error)) << error;
  EXPECT_TRUE(TestProbe::Log().empty());
  EXPECT_EQ(World::Current(), &world);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(Resources::roots(), std::vector<std::string>{other.str()});
  EXPECT_EQ(Resources::Load<TestSettings>("Settings/TestSettings"), before);
  EXPECT_EQ(before->level, 77);
  Resources::Clear();
}

TEST(ValidateTest, MissingFirstRootOrNoRoots) {
  std::string error;
  EXPECT_FALSE(Content::Validate({"/nonexistent/content"}, &error));
  EXPECT_EQ(error, "/nonexistent/content: no such content folder");
  EXPECT_FALSE(Content::Validate({}, &error));
  EXPECT_EQ(error, "no content roots are set");
}

TEST(ValidateTest, FailedSceneDropsTheTemplatesItLoaded) {
  // A scene that fails after copying a template must not leave that template cached: the
  // next load reads the file again.
  TempDir dir;
  Write(
      dir.path() / "Resources/Car.json",
      R"({"template": {"name": "Car", "components": [{"type": "TestProbe", "fields": {"value": 1}}]}})");
  Write(dir.path() / "Scenes/S.json",
        R"({"objects": [{"template": "Car"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
  Resources::SetRoots({dir.str()});
  World world;
  std::string error;
  EXPECT_FALSE(Scenes::Build(world, "S", &error));
  Write(
      dir.path() / "Resources/Car.json",
      R"({"template": {"name": "Car", "components": [{"type": "TestProbe", "fields": {"value": 2}}]}})");
  GameObject* car = Resources::LoadTemplate("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetComponent<TestProbe>()->value, 2);
  Resources::Clear();
}

}  // namespace
}  // namespace tw::test
