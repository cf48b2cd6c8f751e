// Resources by path: settings assets and their cache, templates kept outside the World and
// copied with Instantiate, file loaders by extension, root order, and releasing unused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ContentTestTypes.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Loads resources by path from fixture folders on disk and checks identity, error text and
// lifetime of what comes back. SetUp points the process-wide roots at two trees, "basic" before
// "generated", and empties the probe log, so a test can compare the log from its first entry;
// tests that need late or faulty files switch to a temporary root. Roots, cache and log sink are
// static state shared by the tests, so TearDown has to reset the sink and clear Resources, or a
// changed asset would reach the next test.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoots({FixtureRoot("basic"), FixtureRoot("generated")});
    TestProbe::Log().clear();
  }
  void TearDown() override {
    // A test may leave a sink that holds a reference to one of its own locals, dead by now, so the
    // sink goes before Resources is called again.
    Log::SetSink({});
    Resources::Clear();
  }
};

TEST_F(ResourcesTest, SettingsAssetLoadsOnceWithItsFields) {
  auto* s = Resources::Load<TestSettings>("Settings/TestSettings");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), "TestSettings");
  EXPECT_EQ(s->level, 3);
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_EQ(s->mode, TestMode::Slow);
  ASSERT_EQ(s->cars.size(), 2u);
  EXPECT_EQ(s->cars[0].gears, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->cars[1].speed, 120);
  // Compares pointers, not contents: the reference inside the asset must lead to the same cached
  // template that a direct load gives.
  EXPECT_EQ(s->carTemplate.get(), Resources::LoadTemplate("Cars/Car1"));
  ASSERT_NE(s->clip.get(), nullptr);
  EXPECT_EQ(s->clip->text, "beep from basic");
  // Cached: the same record, with whatever the game changed in it.
  s->level = 11;
  EXPECT_EQ(Resources::Load<TestSettings>("Settings/TestSettings"), s);
  EXPECT_EQ(Resources::Load<TestSettings>("Settings/TestSettings")->level, 11);
  // A Ref reads null once its target is freed, so held.get() tells whether the asset survived
  // without following a dangling pointer.
  Ref<TestSettings> held(s);
  Resources::UnloadUnused();
  EXPECT_EQ(held.get(), s);  // settings assets stay for the process
}

TEST_F(ResourcesTest, WrongTypeOrMissingGivesNullAndOneLine) {
  std::string error;
  EXPECT_EQ(Resources::TryLoad<TestClip>("Settings/TestSettings", &error), nullptr);
  EXPECT_EQ(error, "resource \"Settings/TestSettings\" is a TestSettings, not a TestClip");
  EXPECT_EQ(Resources::TryLoad<TestSettings>("Cars/Car1", &error), nullptr);
  EXPECT_EQ(error, "resource \"Cars/Car1\" is a template, not a TestSettings");
  EXPECT_EQ(Resources::TryLoadTemplate("Settings/TestSettings", &error), nullptr);
  EXPECT_EQ(error, "resource \"Settings/TestSettings\" is not a template");
  EXPECT_EQ(Resources::TryLoad<TestSettings>("Settings/Nope", &error), nullptr);
  // The message lists the searched folders in root order, each root with "/Resources" added, so
  // this text depends on the order given in SetUp.
  EXPECT_EQ(error, "no resource \"Settings/Nope\" in the content (looked in " +
                       FixtureRoot("basic") + "/Resources, " + FixtureRoot("generated") +
                       "/Resources)");
  EXPECT_EQ(Resources::TryLoad<TestSettings>("/etc/passwd", &error), nullptr);
  EXPECT_EQ(error, "invalid resource path \"/etc/passwd\": it must be relative");
  // Settings and the first ".." cancel out, and the second would climb above Resources. The
  // message shows that the path is refused for its parts, not because nothing was found.
  EXPECT_EQ(Resources::TryLoad<TestSettings>("Settings/../../x", &error), nullptr);
  EXPECT_EQ(error,
            "invalid resource path \"Settings/../../x\": it contains a \".\" or \"..\" part");
}

TEST_F(ResourcesTest, FailedLoadIsLoggedOnceAndRetriedLater) {
  int lines = 0;
  // The comparison adds 1 for an error and 0 for other levels, so unrelated log lines do not
  // count.
  Log::SetSink([&](LogLevel level, std::string_view) { lines += level == LogLevel::Error; });
  TempDir dir;
  Resources::SetRoots({dir.str()});
  EXPECT_EQ(Resources::Load<TestSettings>("Late"), nullptr);
  EXPECT_EQ(Resources::Load<TestSettings>("Late"), nullptr);
  // Two failed loads gave one line. The failure is remembered for logging only: the third load
  // below looks at the disk again and finds the new file.
  EXPECT_EQ(lines, 1);
  std::filesystem::create_directories(dir.path() / "Resources");
  std::ofstream(dir.path() / "Resources" / "Late.json")
      << R"({"type": "TestSettings", "fields": {"level": 5}})";
  auto* s = Resources::Load<TestSettings>("Late");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->level, 5);
}

TEST_F(ResourcesTest, TemplateLivesOutsideTheWorldAndCopiesRunHooks) {
  World world;
  GameObject* t = Resources::LoadTemplate("Cars/Car1");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(t->name(), "Car");
  // The template mark covers the whole tree, down to a grandchild, not just its root.
  EXPECT_TRUE(t->transform().Find("Body/Wheel_FL")->gameObject()->isTemplate());
  EXPECT_EQ(world.Find("Car"), nullptr);
  EXPECT_TRUE(TestProbe::Log().empty());  // a template's components get no hooks
  EXPECT_EQ(Resources::LoadTemplate("Cars/Car1"), t);
  EXPECT_EQ(Resources::Load<GameObject>("Cars/Car1"), t);

  GameObject* copy = world.Instantiate(*t, Vec3(0, 0, 5), Quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name(), "Car(Clone)");
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->transform().position(), Vec3(0, 0, 5));
  auto* probe = copy->GetComponent<TestProbe>();
  // The partner set inside the template is remapped to the copy's own Body, not left pointing at
  // the template's.
  EXPECT_EQ(probe->partner->gameObject(), copy->transform().Find("Body")->gameObject());
  // By the first created hook the copy already has its "(Clone)" name and its partner.
  EXPECT_EQ(TestProbe::Log().front(), "created Car(Clone) partner=Body incomplete");
  EXPECT_NE(copy->transform().Find("Wheels/RightFrontWheel"), nullptr);
  world.Shutdown();
}

TEST_F(ResourcesTest, FileLoaderByExtensionAndRootsSearchedInOrder) {
  auto* beep = Resources::Load<TestClip>("Sounds/beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->text, "beep from basic");  // the first root hides the second
  auto* synth = Resources::Load<TestClip>("Sounds/synth");
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(synth->text, "generated only");
  EXPECT_EQ(Resources::Load<TestClip>("Sounds/synth.tone"), synth);  // the same file, named exactly
  // Asking for the base type accepts the cached clip, so a caller need not know the concrete type.
  EXPECT_EQ(Resources::Load<Object>("Sounds/synth"), synth);
  // This path starts at the root, so the Resources folder and the extension are spelt out, and the
  // second root is searched when the first lacks the file. No match gives an empty string.
  EXPECT_EQ(Resources::FindContentFile("Resources/Sounds/synth.tone"),
            FixtureRoot("generated") + "/Resources/Sounds/synth.tone");
  EXPECT_EQ(Resources::FindContentFile("Resources/Sounds/none.tone"), "");
}

TEST_F(ResourcesTest, UnloadUnusedFreesOnlyUnreferencedFiles) {
  World world;
  // These Refs do not count as use: "other" has one and is still freed below. What keeps beep is
  // the cached settings asset, and what keeps synth is the component's field.
  Ref<TestClip> other(Resources::Load<TestClip>("Sounds/other"));
  Ref<TestClip> synth(Resources::Load<TestClip>("Sounds/synth"));
  Ref<TestClip> beep(Resources::Load<TestClip>("Sounds/beep"));
  ASSERT_TRUE(other && synth && beep);
  Resources::Load<TestSettings>("Settings/TestSettings");  // refers to beep
  GameObject* holder = world.CreateObject("Holder");
  holder->AddComponent<TestAll>()->clip = synth.get();  // a live component refers to synth
  Resources::UnloadUnused();
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_NE(synth.get(), nullptr);
  EXPECT_NE(beep.get(), nullptr);
  // A freed resource loads again on request.
  auto* again = Resources::Load<TestClip>("Sounds/other");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->text, "other sound");
  world.Shutdown();
}

TEST_F(ResourcesTest, FaultyLoaderFileGivesItsLine) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Resources");
  std::ofstream(dir.path() / "Resources" / "bad.tone") << "bad";
  Resources::SetRoots({dir.str()});
  std::string error;
  EXPECT_EQ(Resources::TryLoad<TestClip>("bad", &error), nullptr);
  // The request said just "bad", but the error names the full file with its extension, followed by
  // the reason.
  EXPECT_EQ(error, dir.str() + "/Resources/bad.tone: not a tone file");
}

}  // namespace
}  // namespace tw::test
