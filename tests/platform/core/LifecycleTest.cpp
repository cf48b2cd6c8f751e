// Life-cycle order of components, clones, destruction and find indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

using namespace tw;

namespace {
// Steps a World by hand and checks which component hooks run, in what order and on which objects.
// Each Probe hook appends its label and the hook's name to g_log; tests clear the log after their
// setup and compare what follows, often as one exact list. The registration below the class gives
// Probe's fields and methods the names that messages and event lists use. The log is global and
// outlives the World of a test, so SetUp empties it.
std::vector<std::string> g_log;

class Probe : public Component {
 public:
  // On an active object AddComponent runs created and enabled before it returns, so those two log
  // under this default. A label assigned afterwards shows from the next hook on, which is why
  // tests clear the log after setting one.
  std::string label = "p";
  int value = 0;
  Ref<GameObject> other;
  void OnCreated() override { g_log.push_back(label + ":created"); }
  void OnEnabled() override { g_log.push_back(label + ":enabled"); }
  void OnStart() override { g_log.push_back(label + ":start"); }
  void OnPhysicsStep() override { g_log.push_back(label + ":step"); }
  void OnFrame() override { g_log.push_back(label + ":frame"); }
  void OnLateFrame() override { g_log.push_back(label + ":late"); }
  void OnDisabled() override { g_log.push_back(label + ":disabled"); }
  void OnDestroyed() override { g_log.push_back(label + ":destroyed"); }
  void OnQuit() override { g_log.push_back(label + ":quit"); }
  void Ping() { g_log.push_back(label + ":ping"); }
  void Add(int v) { value += v; }
};
}  // namespace

TW_LOCAL_COMPONENT(Probe) {
  t.Field("label", &Probe::label);
  t.Field("value", &Probe::value);
  t.Field("other", &Probe::other);
  // Calls by name find a method through this registration, so a new method stays unreachable for
  // SendMessage and EventList until it is added here.
  t.Method("Ping", &Probe::Ping);
  t.Method("Add", &Probe::Add);
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  World world;
};

TEST_F(LifecycleTest, OrderWithinFirstFrames) {
  auto* o = world.CreateObject("A");
  auto* p = o->AddComponent<Probe>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:created", "p:enabled"}));
  g_log.clear();
  world.StepFrame();
  // The first frame runs start once, ahead of the physics step, and late after frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:start", "p:step", "p:frame", "p:late"}));
  g_log.clear();
  p->SetEnabled(false);
  // The probe is disabled for this whole frame, so it adds nothing to the log. Switching it on
  // again repeats neither created nor start.
  world.StepFrame();
  p->SetEnabled(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:disabled", "p:enabled"}));
  g_log.clear();
  world.Destroy(o);
  EXPECT_NE(world.Find("A"), nullptr);  // still there until the end of the frame
  world.StepFrame();
  // A queued destruction lets the object live through one more full frame; disabled and then
  // destroyed follow after late.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:step", "p:frame", "p:late", "p:disabled", "p:destroyed"}));
  EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectDefersCreatedUntilActivated) {
  auto* o = world.CreateObject("A");
  o->SetActive(false);
  o->AddComponent<Probe>();
  EXPECT_TRUE(g_log.empty());
  world.StepFrame();
  EXPECT_TRUE(g_log.empty());
  // The delayed created hook runs inside SetActive, together with enabled, and does not wait for
  // the next frame.
  o->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:created", "p:enabled"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildren) {
  auto* parent = world.CreateObject("P");
  auto* child = world.CreateObject("C", &parent->transform());
  child->AddComponent<Probe>()->label = "c";
  g_log.clear();
  parent->SetActive(false);
  // Only the state in the hierarchy changes. The child's own flag stays true, so the parent's flag
  // alone decides here.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_log, (std::vector<std::string>{"c:disabled"}));
  // Find skips objects that are inactive through a parent, too.
  EXPECT_EQ(world.Find("C"), nullptr);
  EXPECT_EQ(world.FindIncludingInactive("C"), child);
}

TEST_F(LifecycleTest, CloneNamedAndHooksRunBeforeReturn) {
  auto* tpl = world.CreateObject("Car");
  auto* child = world.CreateObject("Wheel", &tpl->transform());
  auto* p = tpl->AddComponent<Probe>();
  p->label = "x";
  p->value = 7;
  p->other = child;
  g_log.clear();
  GameObject* copy = world.Instantiate(*tpl);
  EXPECT_EQ(copy->name(), "Car(Clone)");
  // The label "x" in the first entry shows that fields are copied before the hooks run, so a hook
  // can rely on them.
  EXPECT_EQ(g_log, (std::vector<std::string>{"x:created", "x:enabled"}));
  auto* cp = copy->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->value, 7);
  // References inside the copied tree point at the copies.
  EXPECT_EQ(cp->other.get(), copy->transform().Find("Wheel")->gameObject());
  EXPECT_NE(cp->other.get(), child);
}

TEST_F(LifecycleTest, CloneLeavesOutComponentsQueuedForDestruction) {
  auto* tpl = world.CreateObject("Car");
  auto* kept = tpl->AddComponent<Probe>();
  kept->label = "kept";
  auto* gone = tpl->AddComponent<Probe>();
  gone->label = "gone";
  world.Destroy(gone);  // still attached until the end of the frame
  GameObject* copy = world.Instantiate(*tpl);
  std::vector<std::string> labels;
  for (auto& c : copy->components())
    if (auto* p = dynamic_cast<Probe*>(c.get())) labels.push_back(p->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"kept"}));
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
  auto* o = world.CreateObject("A");
  world.Destroy(o, 0.1f);
  // Four frames of the default length stay short of 0.1 seconds; the fifth, after the pause below,
  // reaches it.
  for (int i = 0; i < 4; ++i) world.StepFrame();
  EXPECT_NE(world.Find("A"), nullptr);
  world.time().timeScale = 0;
  // At time scale 0 these frames add no game time. A delay counted in frames or in unscaled time
  // would have run out here.
  for (int i = 0; i < 20; ++i) world.StepFrame();
  EXPECT_NE(world.Find("A"), nullptr);
  world.time().timeScale = 1;
  world.StepFrame();
  EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LifecycleTest, TagIndexFollowsRetagAndDestroy) {
  auto* a = world.CreateObject("A");
  auto* b = world.CreateObject("B");
  a->SetTag("trafficCar");
  b->SetTag("trafficCar");
  EXPECT_EQ(world.CountWithTag("trafficCar"), 2u);
  EXPECT_EQ(world.FindWithTag("trafficCar"), a);
  a->SetTag("Player");
  // The object drops out of its old tag's index at once, so the search moves on to b.
  EXPECT_EQ(world.FindWithTag("trafficCar"), b);
  world.DestroyImmediate(b);
  // DestroyImmediate updates the index before it returns; no frame is needed, and a tag without
  // objects gives null.
  EXPECT_EQ(world.FindWithTag("trafficCar"), nullptr);
  EXPECT_EQ(world.FindWithTag("Player"), a);
}

TEST_F(LifecycleTest, DestroyingATreeLeavesSameNamedObjectsElsewhere) {
  // Objects of one name and tag inside and outside the tree that goes: only the tree's leave
  // the indexes, and the others still run their hooks.
  auto* row = world.CreateObject("Row");
  std::vector<GameObject*> outside;
  // Inside and outside tiles are made in turn, so they are mixed in the indexes and removal has to
  // pick out every second entry, not a run of neighbours.
  for (int i = 0; i < 4; ++i) {
    GameObject* in = world.CreateObject("Tile", &row->transform());
    in->SetTag("Road");
    in->AddComponent<Probe>()->label = "in";
    GameObject* out = world.CreateObject("Tile");
    out->SetTag("Road");
    out->AddComponent<Probe>()->label = "out";
    outside.push_back(out);
  }
  // Gets the start hooks out of the way before the log is cleared.
  world.StepFrame();
  g_log.clear();
  world.DestroyImmediate(row);
  EXPECT_EQ(world.CountWithTag("Road"), 4u);
  // outside[0] was made second, right after the first inside tile. With that one gone it is the
  // oldest left, so the order of the rest is kept.
  EXPECT_EQ(world.Find("Tile"), outside[0]);
  EXPECT_EQ(world.Find("Row"), nullptr);
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 4u);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "in:destroyed"), 4);
  g_log.clear();
  world.StepFrame();
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "out:step"), 4);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "in:step"), 0);
  // Row and four outside tiles made five roots; the inside tiles were children of Row and did not
  // count.
  EXPECT_EQ(world.roots().size(), 4u);
}

TEST_F(LifecycleTest, MessagesByNameNeedNoReceiver) {
  auto* a = world.CreateObject("GameController");
  a->AddComponent<Probe>()->label = "gc";
  g_log.clear();
  EXPECT_TRUE(world.SendMessageTo("GameController", "Ping"));
  // A missing method and a missing object both give false and are not errors, so a sender may call
  // without knowing who listens.
  EXPECT_FALSE(world.SendMessageTo("GameController", "NoSuch"));
  EXPECT_FALSE(world.SendMessageTo("Nobody", "Ping"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"gc:ping"}));
  auto* p = a->GetComponent<Probe>();
  a->SendMessage("Add", 5);
  EXPECT_EQ(p->value, 5);
}

TEST_F(LifecycleTest, KeptObjectsSurviveSceneSwitch) {
  std::vector<std::string> built;
  world.SetSceneBuilder([&](World& w, const std::string& name) {
    built.push_back(name);
    w.CreateObject("FromScene_" + name);
    return true;
  });
  auto* keep = world.CreateObject("Keep");
  world.KeepAcrossLoads(keep);
  world.CreateObject("Drop");
  // The load is only queued, so Drop is still found until the next frame. No build list is set
  // here, and a scene loads by its name without one.
  world.LoadScene("Next");
  EXPECT_NE(world.Find("Drop"), nullptr);
  world.StepFrame();
  EXPECT_EQ(world.Find("Drop"), nullptr);
  EXPECT_EQ(world.Find("Keep"), keep);
  EXPECT_NE(world.Find("FromScene_Next"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Next");
}

TEST_F(LifecycleTest, QuitHooksRunOnShutdown) {
  world.CreateObject("A")->AddComponent<Probe>();
  world.StepFrame();
  g_log.clear();
  world.Shutdown();
  ASSERT_FALSE(g_log.empty());
  // Quit comes before whatever else shutdown logs, so the hook still runs on a component that has
  // not been disabled or destroyed.
  EXPECT_EQ(g_log.front(), "p:quit");
}

TEST_F(LifecycleTest, ShutdownOfAnOlderWorldLeavesTheNewerOneCurrent) {
  // As a restarted game does: the new World is made before the old one shuts down and goes.
  world.CreateObject("A")->AddComponent<Probe>();
  {
    // A new World becomes the current one as it is constructed. The block ends its life before the
    // last check.
    auto newer = std::make_unique<World>();
    EXPECT_EQ(World::Current(), newer.get());
    g_log.clear();
    // Runs the quit hooks of the older World while the newer one is current, and must not change
    // which one that is.
    world.Shutdown();
    EXPECT_EQ(World::Current(), newer.get());
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), "p:quit");
  }
  // The newer one gone, the one made before it is current again.
  EXPECT_EQ(World::Current(), &world);
}

TEST_F(LifecycleTest, SceneOutsideBuildListLeavesCurrentSceneAlone) {
  world.SetBuildScenes({"A", "B"});
  // This builder accepts whatever name it is given, so only the build list can be what keeps
  // "Missing" from loading.
  world.SetSceneBuilder([](World& w, const std::string& name) {
    w.CreateObject("In_" + name);
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow("A"));
  world.LoadScene("Missing");
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "A");
  EXPECT_NE(world.Find("In_A"), nullptr);
  EXPECT_TRUE(world.LoadScene(1));
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_FALSE(world.LoadScene(2));
}

TEST_F(LifecycleTest, EventListCallsMethodsAndObjectSetActive) {
  auto* a = world.CreateObject("A");
  auto* p = a->AddComponent<Probe>();
  auto* panel = world.CreateObject("Panel");
  EventList list;
  // A call holds the target object, the component type, the method name and an argument.
  list.calls.push_back({a, "Probe", "Add", 3});
  // With an empty component name and kObjectSetActive the call goes to the object itself, so no
  // component is needed on Panel.
  list.calls.push_back({panel, "", kObjectSetActive, false});
  list.calls.push_back({Ref<GameObject>(), "", "Ping", {}});  // missing target: skipped
  int extra = 0;
  list.AddListener([&] { ++extra; });
  // One Invoke serves both the stored calls and the listeners added in code, and the skipped entry
  // does not stop what comes after it.
  list.Invoke();
  EXPECT_EQ(p->value, 3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(extra, 1);
}
