// Scenes built from the fixture content: the tree, every field kind, template instances with
// overrides, references resolved before any hook, the build list, loads by index and async.
#include <gtest/gtest.h>

#include <algorithm>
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

// Builds scenes from fixture JSON into a World and checks the resulting objects, references and
// hook log. SetUp sets the root, empties the shared probe log and installs the content on the
// World, which the loads by name and index rely on. Most tests then call Load, which adds "Main"
// to the World directly; the scene-switching tests go through the World or Scenes::LoadAsync and
// step frames by hand. TearDown shuts the World down before clearing Resources, so components go
// before the cached templates and clips they refer to.
class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoots({FixtureRoot("basic")});
    TestProbe::Log().clear();
    std::string error;
    // A fatal failure in SetUp skips the test body, so no test runs on a World whose content
    // failed to install.
    ASSERT_TRUE(Content::Install(world, &error)) << error;
  }
  void TearDown() override {
    world.Shutdown();
    Resources::Clear();
  }
  // ASSERT macros return without a value and cannot be used in a method that returns one, so a
  // failed build is only recorded here and the test goes on. A caller that uses the result has to
  // check it for null.
  GameObject* Load() {
    std::string error;
    EXPECT_TRUE(Scenes::Build(world, "Main", &error)) << error;
    return world.Find("Root");
  }
  World world;
};

TEST_F(SceneLoadTest, BuildsNestedChildrenWithTransformsAndFlags) {
  GameObject* root = Load();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
  // The angle is read back from a stored rotation, so it is compared with a tolerance, while
  // position and scale are compared exactly.
  EXPECT_NEAR(root->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));
  ASSERT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(root->transform().GetChild(0)->gameObject()->name(), "Child");
  EXPECT_EQ(root->transform().GetChild(1)->gameObject()->name(), "Child2");
  // Child at local (0,0,1) under a root turned 90 degrees and scaled 2: world x = 1 + 2.
  Transform* child = root->transform().Find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_NEAR(child->position().x, 3, 1e-4);
  Transform* grand = root->transform().Find("Child/GrandChild");
  ASSERT_NE(grand, nullptr);
  EXPECT_FALSE(grand->gameObject()->activeSelf());
  auto* probe = grand->gameObject()->GetComponent<TestProbe>();
  ASSERT_NE(probe, nullptr);
  // The probe is switched off itself, besides sitting on an inactive object; the two flags are
  // read separately.
  EXPECT_FALSE(probe->enabled());
  EXPECT_EQ(world.activeSceneName(), "");  // Build adds; only LoadScene switches
}

TEST_F(SceneLoadTest, ReadsEveryFieldKind) {
  Load();
  GameObject* e = world.Find("Everything");
  ASSERT_NE(e, nullptr);
  auto* a = e->GetComponent<TestAll>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->i, -7);
  EXPECT_FLOAT_EQ(a->f, 2.5f);
  EXPECT_TRUE(a->b);
  EXPECT_EQ(a->s, "hello");
  EXPECT_EQ(a->v2, Vec2(1, 2));
  EXPECT_EQ(a->v3, Vec3(1, 2, 3));
  EXPECT_EQ(a->v4, Vec4(1, 2, 3, 4));
  EXPECT_EQ(a->c, Color(1, 0.5f, 0.25f, 1));
  EXPECT_NEAR(a->hex.r, 1, 1e-6);
  // Hex channels are bytes divided by 255: 128 gives about 0.50196, and the tolerance of 1e-6 is
  // tight enough to tell that from 0.5.
  EXPECT_NEAR(a->hex.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(a->hex.b, 0, 1e-6);
  EXPECT_NEAR(a->hex.a, 64 / 255.0f, 1e-6);
  // Compares the angle between the two rotations instead of their four numbers, which leaves room
  // for rounding in the Euler conversion.
  EXPECT_LT(QuatAngle(a->q, QuatFromEuler({0, 90, 0})), 1e-2f);
  EXPECT_EQ(a->mode, TestMode::Fast);
  EXPECT_EQ(a->modeByNumber, TestMode::Slow);
  EXPECT_EQ(a->small, TestSmall::Big);
  // The values are out of order on purpose of the check: a list must keep the order of the file,
  // not be sorted.
  EXPECT_EQ(a->ints, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(a->stats.size(), 2u);
  EXPECT_EQ(a->stats[0].speed, 10);
  EXPECT_FLOAT_EQ(a->stats[0].grip, 0.5f);
  // A list inside a record inside a list, so the reader has to recurse through both levels.
  EXPECT_EQ(a->stats[0].gears, (std::vector<int>{1, 2}));
  EXPECT_EQ(a->stats[1].speed, 20);
  EXPECT_EQ(a->rec.speed, 99);
}

TEST_F(SceneLoadTest, ResolvesObjectComponentAndResourceReferences) {
  Load();
  auto* a = world.Find("Everything")->GetComponent<TestAll>();
  // GrandChild is inactive, and a plain Find skips inactive objects, so the lookup has to include
  // them. The reference itself resolves regardless of the active flag.
  EXPECT_EQ(a->obj.get(), world.FindIncludingInactive("GrandChild"));
  ASSERT_NE(a->comp.get(), nullptr);
  EXPECT_EQ(a->comp->gameObject(), world.Find("Later"));
  ASSERT_NE(a->clip.get(), nullptr);
  EXPECT_EQ(a->clip->text, "beep from basic");
  EXPECT_EQ(a->settings.get(), Resources::Load<TestSettings>("Settings/TestSettings"));
  GameObject* tmpl = Resources::LoadTemplate("Cars/Car1");
  // A scene object that names a template gets the cached template itself, not a copy. Only
  // references from within a copied template are remapped.
  EXPECT_EQ(a->tmpl.get(), tmpl);
  ASSERT_NE(a->tmplProbe.get(), nullptr);
  EXPECT_EQ(a->tmplProbe->gameObject(), tmpl);
  ASSERT_EQ(a->objs.size(), 3u);
  EXPECT_EQ(a->objs[0].get(), world.Find("Root"));
  // An empty entry stays in the list as null, so the entries after it keep their index.
  EXPECT_EQ(a->objs[1].get(), nullptr);
  EXPECT_EQ(a->objs[2].get(), world.FindIncludingInactive("Wheel_FL"));
  // Two cars come from the same template and both have a Wheel_FL, so the name alone proves
  // little. Going up from Wheel_FL to Body and then to its parent shows that the reference chose
  // the wheel of PlayerCar.
  EXPECT_EQ(
      a->objs[2]->transform().parent()->gameObject()->transform().parent()->gameObject()->name(),
      "PlayerCar");
}

TEST_F(SceneLoadTest, EventListCallsReachTheirTargets) {
  Load();
  auto* a = world.Find("Everything")->GetComponent<TestAll>();
  ASSERT_EQ(a->onHit.calls.size(), 2u);
  a->onHit.Invoke();
  // The effects are read on Later while the list belongs to Everything, so the calls must have
  // gone through their resolved targets.
  auto* later = world.Find("Later")->GetComponent<TestProbe>();
  EXPECT_EQ(later->hits, 1);
  EXPECT_EQ(later->added, 5);
}

TEST_F(SceneLoadTest, HooksRunOnlyOnceTheTreeIsCompleteAndResolved) {
  Load();
  auto& log = TestProbe::Log();
  // A reference to a later sibling is already set in the first created hook.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "created GameController partner=Later complete");
  for (const std::string& line : log) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (line.rfind("created", 0) == 0) {
      // The leading space matters: "incomplete" also contains "complete", so without the space a
      // half-built tree would pass.
      EXPECT_NE(line.find(" complete"), std::string::npos) << line;
    }
  }
  // GameController and Later refer to each other, so no creation order alone could satisfy both;
  // the references must be set before the first hook runs.
  EXPECT_NE(std::find(log.begin(), log.end(), "created Later partner=GameController complete"),
            log.end());
  // The inactive grandchild's probe got no hooks.
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("GrandChild"), std::string::npos) << line;
  }
}

TEST_F(SceneLoadTest, TemplateInstanceTakesOverridesAndPointsIntoItsOwnCopy) {
  Load();
  GameObject* car = world.Find("PlayerCar");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(car->transform().localPosition(), Vec3(0, 0, 10));
  auto* probe = car->GetComponent<TestProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->value, 42);  // overridden
  // The template's own reference to its Body now leads to this copy's Body.
  GameObject* body = car->transform().Find("Body")->gameObject();
  ASSERT_NE(probe->partner.get(), nullptr);
  EXPECT_EQ(probe->partner->gameObject(), body);
  // The partner keeps the value of Body's probe, so the override of the root's probe to 42 did not
  // spill over to it.
  EXPECT_EQ(probe->partner->value, 4);
  auto* bodyAll = body->GetComponent<TestAll>();
  ASSERT_NE(bodyAll, nullptr);
  EXPECT_EQ(bodyAll->i, 7);  // overridden by path
  EXPECT_EQ(bodyAll->obj.get(),
            body->transform().Find("Wheel_FL")->gameObject());  // kept, remapped
  EXPECT_EQ(bodyAll->tmpl.get(), car);  // a template's reference to itself means the copy
  ASSERT_EQ(bodyAll->onHit.calls.size(), 1u);
  // Targets in event lists are remapped like plain reference fields, so the call acts on this copy
  // and not on the template.
  EXPECT_EQ(bodyAll->onHit.calls[0].target.get(), car);
  // Switched off in this instance alone: the wheel of the second car is still active further down.
  EXPECT_FALSE(body->transform().Find("Wheel_FL")->gameObject()->activeSelf());
  EXPECT_TRUE(body->transform().Find("Wheel_FR")->gameObject()->activeSelf());
  EXPECT_EQ(body->transform().Find("Wheel_FR")->localPosition(), Vec3(1, 0, 0));
  // The nested template instance, and the child the scene added.
  Transform* wheels = car->transform().Find("Wheels");
  ASSERT_NE(wheels, nullptr);
  EXPECT_EQ(wheels->gameObject()->GetComponent<TestProbe>()->value, 9);
  EXPECT_NE(wheels->Find("RightFrontWheel"), nullptr);
  EXPECT_NE(car->transform().Find("Extra"), nullptr);

  // The second instance keeps the template's name and values.
  GameObject* plain = world.Find("Car");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetComponent<TestProbe>()->value, 3);
  // Each instance has a partner of its own; this one must not lead to the Body of PlayerCar,
  // although both came from one template.
  EXPECT_EQ(plain->GetComponent<TestProbe>()->partner->gameObject(),
            plain->transform().Find("Body")->gameObject());
  EXPECT_TRUE(plain->transform().Find("Body/Wheel_FL")->gameObject()->activeSelf());
  EXPECT_EQ(plain->transform().Find("Extra"), nullptr);

  // The template itself is untouched by the overrides.
  GameObject* tmpl = Resources::LoadTemplate("Cars/Car1");
  // Still 3, not 42. Overrides go to the copy, and a write to the shared template would change
  // later instances as well.
  EXPECT_EQ(tmpl->GetComponent<TestProbe>()->value, 3);
  EXPECT_EQ(tmpl->GetComponent<TestProbe>()->partner->gameObject(),
            tmpl->transform().Find("Body")->gameObject());
}

TEST_F(SceneLoadTest, LoadsByNameAndByBuildIndex) {
  // The list comes from the content installed in SetUp, and its order gives the build indexes:
  // Main is 0 and Second is 1.
  EXPECT_EQ(world.buildScenes(), (std::vector<std::string>{"Main", "Second"}));
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  EXPECT_NE(world.Find("Root"), nullptr);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  // LoadScene only queues the switch, unlike LoadSceneNow; it takes effect in the StepFrame that
  // follows.
  ASSERT_TRUE(world.LoadScene(1));
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "Second");
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.Find("Root"), nullptr);
  ASSERT_NE(world.Find("SecondRoot"), nullptr);
  EXPECT_EQ(world.Find("SecondRoot")->GetComponent<TestProbe>()->value, 2);
  // Two scenes make 0 and 1 the valid indexes, so 2 is one past the end and is refused at the
  // call, without waiting for a frame.
  EXPECT_FALSE(world.LoadScene(2));
}

TEST_F(SceneLoadTest, AsyncLoadHoldsUntilActivationIsAllowed) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  auto op = Scenes::LoadAsync(world, "Second");
  ASSERT_NE(op, nullptr);
  // Set before the first frame is stepped, so the load has no chance to activate on its own.
  op->allowSceneActivation = false;
  // The frame limit makes a stalled load fail the check below instead of looping for ever. While
  // activation is held back, progress stops at 0.9.
  for (int i = 0; i < 5 && op->progress < 0.9f; ++i) world.StepFrame();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  // One more frame with the hold still on shows that the flag keeps the old scene in place, not a
  // load that is still working.
  world.StepFrame();
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(world.activeSceneName(), "Main");
  EXPECT_NE(world.Find("Root"), nullptr);
  EXPECT_EQ(world.Find("SecondRoot"), nullptr);
  op->allowSceneActivation = true;
  // Activation, removal of the old scene and the last step of progress to 1 all fall within this
  // one frame.
  world.StepFrame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(world.activeSceneName(), "Second");
  EXPECT_NE(world.Find("SecondRoot"), nullptr);
  EXPECT_EQ(world.Find("Root"), nullptr);
}

TEST_F(SceneLoadTest, AsyncLoadOfAFaultySceneReportsAndKeepsTheFrameLoopRunning) {
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  auto op = Scenes::LoadAsync(world, "Nope");
  world.StepFrame();
  world.StepFrame();
  // A failed load counts as done too, so code waiting on isDone has to look at failed before it
  // relies on the new scene.
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_EQ(world.activeSceneName(), "Main");
}

TEST_F(SceneLoadTest, FailedBuildLeavesNothingBehindAndRunsNoHook) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Scenes");
  // The broken scene uses Cars/Car1, so the fixture resources are copied next to it; without them
  // the build would stop at the template and not at the bad reference.
  std::filesystem::copy(FixtureRoot("basic") + "/Resources", dir.path() / "Resources",
                        std::filesystem::copy_options::recursive);
  {
    // The enclosing block closes the stream, so the text is on disk before Build reads it.
    std::ofstream f(dir.path() / "Scenes" / "Broken.json");
    f << R"({"objects": [ {"name": "A", "components": [{"type": "TestProbe"}]}, {"template": "Cars/Car1"},
                          {"name": "B", "components": [{"type": "TestAll", "fields": {"obj": "Nowhere"}}]} ]})";
  }
  Resources::SetRoots({dir.str()});
  std::string error;
  EXPECT_FALSE(Scenes::Build(world, "Broken", &error));
  // Positions in the error count from zero: /objects/2 is the third object, B, and components/0
  // its first component.
  EXPECT_EQ(error, dir.str() +
                       "/Scenes/Broken.json: /objects/2/components/0/fields/obj: no object at path "
                       "\"Nowhere\" in this file");
  // Object A and the car are sound by themselves, yet nothing of them stays: a build adds the
  // whole scene or nothing.
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_TRUE(TestProbe::Log().empty());
}

// A template placed through other templates (a rig nested in a level template nested in a scene)
// gives exactly the objects written out in the scene: a copy keeps transforms bit for bit, so
// restructuring content into templates cannot move anything by a rounding step.
TEST_F(SceneLoadTest, NestedTemplatesEqualTheObjectsWrittenOut) {
  test::TempDir dir;
  for (const char* sub : {"Scenes", "Resources/Rig", "Resources/Level"})
    std::filesystem::create_directories(dir.path() / sub);
  // Both routes share this one text, so a difference can come only from copying. Values such as
  // 0.1 and 0.7 have no exact binary form, which lets an extra conversion show up as a rounding
  // step.
  const std::string part =
      R"("transform": {"position": [0.1, 0.2, 0.3], "rotation": [48, 25, 0.7], "scale": [1.1, 0.9, 3]},
         "components": [{"type": "TestAll", "fields": {"f": 0.3, "v3": [0.1, 0.2, 0.3]}}])";
  auto write = [&](const char* file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when write
    // returns.
    std::ofstream(dir.path() / file) << text;
  };
  write("Resources/Rig/Part.json", R"({"template": {"name": "Part", )" + part + "}}");
  write("Resources/Rig/Sun.json",
        R"({"template": {"name": "Sun", "transform": {"rotation": [38, -30, 0]},
                         "children": [{"template": "Rig/Part"}]}})");
  // A template that consists of nothing but another template; its name, Sun, comes through from
  // Rig/Sun.
  write("Resources/Level/Sun.json", R"({"template": {"template": "Rig/Sun"}})");
  // Order matters to the loop below: root 0 is the placed template, root 1 the same tree written
  // out.
  write("Scenes/S.json", R"({"objects": [
      {"template": "Level/Sun"},
      {"name": "Sun", "transform": {"rotation": [38, -30, 0]}, "children": [{"name": "Part", )" +
                             part + "}]}]}");
  Resources::SetRoots({dir.str()});
  std::string error;
  ASSERT_TRUE(Scenes::Build(world, "S", &error)) << error;
  ASSERT_EQ(world.roots().size(), 2u);
  // The empty path stands for the root itself, which is taken directly; Find is used only for the
  // child.
  for (const char* path : {"", "Part"}) {
    SCOPED_TRACE(path);
    Transform* placed =
        *path ? world.roots()[0]->transform().Find(path) : &world.roots()[0]->transform();
    Transform* written =
        *path ? world.roots()[1]->transform().Find(path) : &world.roots()[1]->transform();
    ASSERT_TRUE(placed && written);
    EXPECT_EQ(placed->localPosition(), written->localPosition());
    EXPECT_EQ(placed->localRotation(), written->localRotation());  // exact, not near
    EXPECT_EQ(placed->localScale(), written->localScale());
  }
  auto* a = world.roots()[0]->transform().Find("Part")->gameObject()->GetComponent<TestAll>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->v3, Vec3(0.1f, 0.2f, 0.3f));
}

}  // namespace
}  // namespace tw::test
