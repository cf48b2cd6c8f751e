// Asynchronous scene loads built a slice per frame: progress that only rises and holds at 0.9
// until activation, a current scene that runs on untouched (and cannot see the new one) while
// the next is built, the same hooks in the same order as a synchronous load, and faulty scenes
// that leave the current one as it was.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Scenes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Logs every life-cycle hook with its object's name, and counts its frames.
class HookLog : public Component {
 public:
  // Set from the scene file by object name; in the big scenes it mostly points to an object that
  // comes later in the file.
  Ref<HookLog> partner;
  // Gives a staged scene a resource to hold, for the test that releases unused ones in mid-load.
  Ref<TestClip> clip;
  int frames = 0;
  // One list for all objects and Worlds, so the order of hooks across objects can be compared. It
  // outlives each test, so whoever wants only new lines must clear it first.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  void Say(const char* what) { Lines().push_back(fmt::format("{} {}", what, name())); }
  void OnCreated() override {
    Say("created");
    // References are resolved before any hook, in either kind of load.
    if (partner && !partner->gameObject()) Say("partner-broken");
  }
  void OnEnabled() override { Say("enabled"); }
  void OnStart() override { Say("start"); }
  void OnFrame() override { ++frames; }
  void OnDisabled() override { Say("disabled"); }
  void OnDestroyed() override { Say("destroyed"); }
};

}  // namespace
}  // namespace tw::test

using tw::test::HookLog;
// These names are the keys under "fields" in the scene text below, so the two must change
// together.
TW_LOCAL_COMPONENT(HookLog) {
  t.Field("partner", &HookLog::partner);
  t.Field("clip", &HookLog::clip);
}

namespace tw::test {
namespace {

// A root "Item<i>" with `children` children, each with a HookLog whose partner is the next
// root (a forward reference), and every fifth root an instance of the fixture car template.
std::string BigScene(int roots, int children, const std::string& last = "") {
  // The doubled braces in the format strings are fmt's escape for one literal brace.
  std::string objects;
  for (int i = 0; i < roots; ++i) {
    std::string kids;
    for (int k = 0; k < children; ++k)
      kids += fmt::format(
          R"({}{{"name": "Part{}", "tag": "Scenery", "components": [{{"type": "HookLog"}}]}})",
          k ? ", " : "", k);
    // The last root points back to Item0, so every partner exists. Item0 names Item1 before Item1
    // has been read, so a loader can't resolve references as it goes.
    const std::string partner = i + 1 < roots ? fmt::format("Item{}", i + 1) : "Item0";
    objects += fmt::format(
        R"({}{{"name": "Item{}", "tag": "Thing", "components": [{{"type": "HookLog", "fields": {{"partner": "{}"}}}}], "children": [{}]}})",
        i ? ",\n" : "", i, partner, kids);
    // With 300 roots this adds 60 cars, Car0 to Car295. The comma may come first because an item
    // always stands before it.
    if (i % 5 == 0) objects += fmt::format(R"(, {{"template": "Cars/Car1", "name": "Car{}"}})", i);
  }
  // Placed at the very end, so a fault in it comes up only after all the rest has been read.
  if (!last.empty()) objects += ",\n" + last;
  return "{\"objects\": [\n" + objects + "\n]}";
}

class AsyncLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "Scenes");
    // A copy, because a faulty template is added to the Cars folder below and the shared fixture
    // must stay as it is.
    fs::copy(FixtureRoot("basic") + "/Resources", dir.path() / "Resources",
             fs::copy_options::recursive);
    // "Item0" and the tag "Thing" also occur in Big, on purpose: a find that leaked into the scene
    // being built would give a different object or count.
    Write("Old", R"({"objects": [
      {"name": "OldThing", "tag": "Thing", "components": [{"type": "HookLog"}]},
      {"name": "Item0", "components": [{"type": "HookLog"}]}]})");
    // Last, an instance whose first override adds children and whose second adds a component:
    // the order of their components must be a whole build's.
    Write("Big", BigScene(300, 10, R"({"template": "Cars/Car1", "name": "Tuned", "overrides": {
      "Body": {"children": [{"name": "Spoiler", "components": [{"type": "HookLog"}]}]},
      "Wheels": {"components": [{"type": "HookLog"}]}}})"));
    Write(
        "Small",
        R"({"objects": [{"name": "Lone", "components": [{"type": "HookLog", "fields": {"clip": "res:Sounds/beep"}}]}]})");
    // Every object is well formed; the fault is a partner name that matches nothing, in the last
    // object.
    Write(
        "BrokenLate",
        BigScene(
            200, 10,
            R"({"name": "Bad", "components": [{"type": "HookLog", "fields": {"partner": "Nowhere"}}]})"));
    // Here the scene text is sound and the fault sits in the template file, which names an unknown
    // component type.
    Write("BrokenTemplate", BigScene(200, 10, R"({"template": "Cars/Faulty"})"));
    {
      std::ofstream f(dir.path() / "Resources" / "Cars" / "Faulty.json");
      f << R"({"template": {"name": "Faulty", "components": [{"type": "NoSuchType"}]}})";
    }
    {
      std::ofstream f(dir.path() / "scenes.json");
      f << R"({"scenes": ["Old", "Big", "Small", "BrokenLate", "BrokenTemplate"]})";
    }
    Resources::SetRoots({dir.str()});
    HookLog::Lines().clear();
    // Keeps only errors, in order, so tests can check which line was logged first.
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it must go before the fixture does.
    Log::SetSink({});
    Resources::Clear();
  }
  void Write(const std::string& scene, const std::string& text) {
    std::ofstream f(dir.path() / "Scenes" / (scene + ".json"));
    f << text;
  }
  // A World with the content installed and the scene "Old" running.
  std::unique_ptr<World> OldWorld() {
    auto w = std::make_unique<World>();
    std::string error;
    EXPECT_TRUE(Content::Install(*w, &error)) << error;
    EXPECT_TRUE(w->LoadSceneNow("Old"));
    // One frame lets Old's start hooks run now, so that they don't turn up later among the lines a
    // test examines.
    w->StepFrame();
    return w;
  }
  // Frames until the load is done (at most `limit`), with the progress after each.
  static std::vector<float> RunToEnd(World& w, const SceneLoadOperation& op, int limit = 500) {
    std::vector<float> seen;
    // A failed load also sets isDone, so callers must check `failed` themselves. The limit turns a
    // load that never ends into a failed check instead of a hang.
    for (int i = 0; i < limit && !op.isDone; ++i) {
      w.StepFrame();
      seen.push_back(op.progress);
    }
    return seen;
  }

  TempDir dir;
  std::vector<std::string> errors;
};

TEST_F(AsyncLoadTest, ProgressRisesOverManyFramesHoldsAtNineTenthsAndEndsAtOne) {
  auto w = OldWorld();
  auto op = Scenes::LoadAsync(*w, "Big");
  // Without this the scene would switch as soon as it was built, and the hold at 0.9 could not be
  // seen.
  op->allowSceneActivation = false;
  std::vector<float> seen;
  // Stops at the hold or after 400 frames; the exact comparison that follows tells the two apart.
  for (int i = 0; i < 400 && op->progress < 0.9f; ++i) {
    w->StepFrame();
    seen.push_back(op->progress);
  }
  ASSERT_EQ(seen.back(), 0.9f) << "the build finishes";
  EXPECT_GE(seen.size(), 4u) << "a scene of some 4000 objects is built over several frames";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
  // Every value but the last is below 0.9, so the hold value is not shown before the build is
  // complete.
  for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i], 0.9f);
  // Held: nothing switches, however long.
  for (int i = 0; i < 30; ++i) w->StepFrame();
  EXPECT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(w->activeSceneName(), "Old");
  op->allowSceneActivation = true;
  // A single frame is enough, since only the switch is left to do.
  w->StepFrame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(op->progress, 1.0f);
  EXPECT_EQ(w->activeSceneName(), "Big");
  EXPECT_NE(w->Find("Item39/Part5"), nullptr);
  EXPECT_EQ(w->Find("OldThing"), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AsyncLoadTest, TheCurrentSceneRunsOnAndCannotSeeTheSceneBeingBuilt) {
  auto w = OldWorld();
  GameObject* oldThing = w->Find("OldThing");
  auto* oldLog = oldThing->GetComponent<HookLog>();
  // Both scenes have an "Item0", so the pointer is kept: a check by name alone could not tell
  // which one was found.
  GameObject* oldItem0 = w->Find("Item0");
  HookLog::Lines().clear();
  auto op = Scenes::LoadAsync(*w, "Big");
  op->allowSceneActivation = false;
  const int framesBefore = oldLog->frames;
  int loadingFrames = 0;
  while (op->progress < 0.9f && loadingFrames < 400) {
    w->StepFrame();
    ++loadingFrames;
    // Finds by name, path, tag and type see only the current scene.
    ASSERT_EQ(w->Find("Item0"), oldItem0);
    ASSERT_EQ(w->Find("Item1"), nullptr);
    ASSERT_EQ(w->Find("Item0/Part0"), nullptr);
    ASSERT_EQ(w->FindWithTag("Scenery"), nullptr);
    // Only OldThing counts; each "Item" root of Big carries this tag as well.
    ASSERT_EQ(w->CountWithTag("Thing"), 1u);
    // Old has two of these components, while Big has one for each root and part.
    ASSERT_EQ(w->FindObjectsOfType<HookLog>(true).size(), 2u);
    ASSERT_EQ(w->roots().size(), 2u);
  }
  // Exactly one OnFrame for each step: the build neither skips a frame of the current scene nor
  // adds one.
  EXPECT_EQ(oldLog->frames, framesBefore + loadingFrames) << "the current scene kept running";
  EXPECT_TRUE(HookLog::Lines().empty()) << "no hook of the new scene ran while it was built";
  EXPECT_EQ(w->liveComponents().size(), 2u);
  // Shows that the checks above meant something: components of the new scene did exist, in a list
  // of their own.
  EXPECT_FALSE(w->stagedComponents().empty());
}

TEST_F(AsyncLoadTest, HooksAndCreationOrderAreThoseOfASynchronousLoad) {
  struct Outcome {
    std::vector<std::string> hooks, roots, components;
  };
  // Each run gets its own World with Old running, so the two start from the same state and differ
  // only in the way Big is loaded.
  auto observe = [&](bool async) {
    Outcome out;
    auto w = OldWorld();
    // Drops the lines from Old's own loading, so the log begins with the switch.
    HookLog::Lines().clear();
    if (async) {
      auto op = Scenes::LoadAsync(*w, "Big");
      RunToEnd(*w, *op);
      EXPECT_TRUE(op->isDone);
    } else {
      // The request is carried out in the next frame, which matches the frame in which the
      // asynchronous load activates.
      w->LoadScene("Big");
      w->StepFrame();
    }
    w->StepFrame();  // the start hooks
    out.hooks = HookLog::Lines();
    for (GameObject* r : w->roots()) out.roots.push_back(r->name());
    // The list can contain null entries, which are skipped.
    for (Component* c : w->liveComponents())
      if (c) out.components.push_back(c->name() + ":" + c->typeInfo()->name);
    // The same object answers a find by a name many objects share.
    EXPECT_EQ(w->Find("Part3")->transform().parent()->gameObject()->name(), "Item0");
    return out;
  };
  const Outcome sync = observe(false);
  const Outcome async = observe(true);
  // Two empty logs would compare equal and prove nothing.
  ASSERT_FALSE(sync.hooks.empty());
  EXPECT_EQ(sync.hooks.front(), "disabled OldThing") << "the old scene goes first";
  EXPECT_EQ(async.hooks, sync.hooks);
  EXPECT_EQ(async.roots, sync.roots);
  EXPECT_EQ(async.components, sync.components);
  // Checking one log covers both, since they were just found equal.
  for (const std::string& line : async.hooks) EXPECT_NE(line, "partner-broken HookLog");
}

TEST_F(AsyncLoadTest, AFaultLateInTheSceneLeavesTheCurrentOneAsItWas) {
  // One fault is an unresolved reference in the scene itself, the other an unknown type in a
  // template it uses.
  for (const std::string scene : {"BrokenLate", "BrokenTemplate"}) {
    SCOPED_TRACE(scene);
    errors.clear();
    auto w = OldWorld();
    // Counted before the load, so anything staged and left behind shows up as a difference.
    const size_t objects = w->objectCount();
    HookLog::Lines().clear();
    auto op = Scenes::LoadAsync(*w, scene);
    std::vector<float> seen = RunToEnd(*w, *op);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    // The load is over, yet progress stays under the hold value: a failed build must not look like
    // one that is ready.
    EXPECT_LT(op->progress, 0.9f);
    EXPECT_GT(seen.size(), 2u) << "the fault is found some frames into the build";
    EXPECT_TRUE(w->TakeSceneLoadFailure());
    EXPECT_EQ(w->activeSceneName(), "Old");
    EXPECT_NE(w->Find("OldThing"), nullptr);
    EXPECT_EQ(w->objectCount(), objects) << "nothing of the faulty scene remains";
    EXPECT_TRUE(w->stagedComponents().empty());
    EXPECT_TRUE(HookLog::Lines().empty());
    ASSERT_GE(errors.size(), 2u);
    // The error must name the file that holds the fault, which for the second scene is the
    // template and not the scene that uses it.
    const std::string file =
        dir.str() + "/" +
        (scene == "BrokenLate" ? "Scenes/BrokenLate.json" : "Resources/Cars/Faulty.json");
    // Starting at position 0 means the message opens with the path. The first line gives the
    // cause, the second the scene that was lost.
    EXPECT_EQ(errors[0].rfind(file + ":", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "scene " + scene + " could not be loaded");
    // The frame loop goes on, and a good scene still loads.
    w->StepFrame();
    // A failure must not block the loader, so a good scene is loaded in the same World.
    auto next = Scenes::LoadAsync(*w, "Small");
    RunToEnd(*w, *next);
    EXPECT_FALSE(next->failed);
    EXPECT_EQ(w->activeSceneName(), "Small");
  }
}

TEST_F(AsyncLoadTest, TheSameFaultIsReportedAsASynchronousLoadReportsIt) {
  std::string syncError;
  {
    // A World of its own, closed before the asynchronous run, so nothing carries over. The
    // synchronous build returns its error as a string instead of logging it.
    World w;
    ASSERT_TRUE(Content::Install(w, &syncError));
    EXPECT_FALSE(Scenes::Build(w, "BrokenLate", &syncError));
  }
  auto w = OldWorld();
  auto op = Scenes::LoadAsync(*w, "BrokenLate");
  RunToEnd(*w, *op);
  ASSERT_FALSE(errors.empty());
  // The whole text must match, so both kinds of load have to describe a fault in the same words.
  EXPECT_EQ(errors[0], syncError);
}

TEST_F(AsyncLoadTest, UnknownOrMissingScenesFailAtTheFirstSlice) {
  auto w = OldWorld();
  // This name is neither in scenes.json nor in the Scenes folder.
  auto op = Scenes::LoadAsync(*w, "NotListed");
  w->StepFrame();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(w->TakeSceneLoadFailure());
  EXPECT_EQ(w->activeSceneName(), "Old");
  EXPECT_NE(w->Find("OldThing"), nullptr);
}

TEST_F(AsyncLoadTest, ASecondLoadAbandonsTheFirstAndItsStagedObjects) {
  auto w = OldWorld();
  const size_t objects = w->objectCount();
  auto first = Scenes::LoadAsync(*w, "Big");
  first->allowSceneActivation = false;
  // A few frames, so that there are staged objects to clean up; the next check makes sure of it.
  for (int i = 0; i < 3; ++i) w->StepFrame();
  ASSERT_GT(w->objectCount(), objects);
  auto second = Scenes::LoadAsync(*w, "Small");
  // No frame has run since the second request, so the first load must be ended and its objects
  // removed within that call.
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(first->failed);
  EXPECT_EQ(w->objectCount(), objects);
  RunToEnd(*w, *second);
  EXPECT_EQ(w->activeSceneName(), "Small");
  EXPECT_EQ(w->Find("Item1"), nullptr);
  EXPECT_TRUE(HookLog::Lines().size() > 0);
  // Item1 is the name to look for because Old has an Item0 too. The search also matches Item10,
  // Item100 and the like.
  for (const std::string& line : HookLog::Lines()) EXPECT_EQ(line.find("Item1"), std::string::npos);
}

TEST_F(AsyncLoadTest, ReleasingUnusedResourcesMidLoadKeepsWhatTheStagedSceneUses) {
  auto w = OldWorld();
  auto op = Scenes::LoadAsync(*w, "Small");
  op->allowSceneActivation = false;
  for (int i = 0; i < 10 && op->progress < 0.9f; ++i) w->StepFrame();
  ASSERT_EQ(op->progress, 0.9f);
  // At this point only a staged component refers to the clip. A release that looked at the live
  // scene alone would drop it between the build and the switch.
  Resources::UnloadUnused();
  op->allowSceneActivation = true;
  w->StepFrame();
  auto* lone = w->Find("Lone")->GetComponent<HookLog>();
  ASSERT_NE(lone->clip.get(), nullptr);
  // The text comes from the copied fixture, which shows that the reference leads to the loaded
  // content and is not merely set.
  EXPECT_EQ(lone->clip->text, "beep from basic");
}

TEST_F(AsyncLoadTest, ShuttingDownMidLoadRunsNoHookOfTheStagedScene) {
  auto w = OldWorld();
  auto op = Scenes::LoadAsync(*w, "Big");
  for (int i = 0; i < 3; ++i) w->StepFrame();
  ASSERT_FALSE(op->isDone);
  // Leaves only what the shutdown itself logs.
  HookLog::Lines().clear();
  w->Shutdown();
  // The handle is still held here, so whoever waits on it must see the load end even though the
  // scene never arrived.
  EXPECT_TRUE(op->isDone);
  // Only the two objects of Old may be disabled and destroyed. A line for Item1, for a part, or
  // for any created, enabled or start hook would mean the staged scene had come to life.
  for (const std::string& line : HookLog::Lines())
    EXPECT_TRUE(line == "disabled OldThing" || line == "destroyed OldThing" ||
                line == "disabled Item0" || line == "destroyed Item0")
        << line;
}

}  // namespace
}  // namespace tw::test
