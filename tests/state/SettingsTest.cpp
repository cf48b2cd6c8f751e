// Options, notifications and the life cycle of the settings holder.
#include <string>
#include <vector>

#include "StateFixture.h"
#include "platform/core/Log.h"
#include "state/Immortality.h"
#include "state/MainManager.h"
#include "state/Singleton.h"

TEST_F(StateTest, ChangeNotificationsCallTheLastListenerOnly) {
  int first = 0, second = 0, sfx = 0;
  settings.DelControllerType.Set([&](int) { ++first; });
  settings.DelControllerType.Set([&](int c) { second = c; });
  settings.FncChangeControls(2);
  EXPECT_EQ(settings.ControlType, 2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  settings.DelSfxSettings.Set([&] { ++sfx; });
  settings.UiChangeMusicSettings(0);
  settings.UiChangeSfxSettings(1);
  EXPECT_EQ(sfx, 2);  // one listener serves both volumes
  EXPECT_FLOAT_EQ(settings.MusicVolume, 0);
  EXPECT_FALSE(store.HasKey("ControllerType"));  // changes reach the store at the next save
}

TEST_F(StateTest, NoListenerOrGoneListenerIsNotCalled) {
  settings.FncChangeControls(1);
  EXPECT_EQ(settings.ControlType, 1);
  tw::World w;
  auto* holder = w.CreateObject("Car");
  int calls = 0;
  settings.DelControllerType.Set([&](int) { ++calls; }, holder);
  settings.FncChangeControls(2);
  EXPECT_EQ(calls, 1);
  w.DestroyImmediate(holder);
  settings.FncChangeControls(0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(settings.ControlType, 0);
}

TEST_F(StateTest, MainManagerLoadsOnCreationSavesOnFocusLossQuitAndDestroy) {
  tw::World w;
  auto* o = w.CreateObject("MainManager");
  o->AddComponent<MainManager>();
  EXPECT_EQ(Key("FirstGameRun"), 1);
  w.StepFrame();
  settings.ControlType = 1;
  w.SendFocus(true);  // regaining focus loads nothing
  EXPECT_EQ(settings.ControlType, 1);
  EXPECT_FALSE(store.HasKey("ControllerType"));
  w.SendFocus(false);
  EXPECT_EQ(Key("ControllerType"), 1);
  settings.ControlType = 2;
  w.Shutdown();  // quit, then destruction: both save
  EXPECT_EQ(Key("ControllerType"), 2);
}

namespace {

// Scenes by name: "Start" holds a holder at its root, "Level" one below a scene root, the others
// none.
bool BuildScenes(tw::World& world, const std::string& scene) {
  if (scene == "Start") world.CreateObject("MainManager")->AddComponent<MainManager>();
  if (scene == "Level") {
    tw::GameObject* root = world.CreateObject("Managers");
    world.CreateObject("MainManager", &root->transform())->AddComponent<MainManager>();
  }
  world.CreateObject(scene + "Stuff");
  return true;
}

void SwitchTo(tw::World& w, const std::string& scene) {
  w.LoadScene(scene);
  w.StepFrame();  // the switch ends this frame
  w.StepFrame();  // and a second holder is gone at the end of the frame that made it
  ASSERT_EQ(w.activeSceneName(), scene);
}

std::vector<MainManager*> Holders(tw::World& w) { return w.FindObjectsOfType<MainManager>(true); }

}  // namespace

TEST_F(StateTest, TheStartHolderOutlivesSceneChangesAndStillSaves) {
  // Each row: the scenes loaded after the first, in order.
  const std::vector<std::vector<std::string>> paths = {
      {"Menu", "Highway"}, {"Menu", "Level", "Menu"}, {"Level", "Level"}};
  for (const std::string first : {"Start", "Level"}) {
    for (const auto& path : paths) {
      std::string where = first;
      for (const auto& s : path) where += " > " + s;
      store.DeleteAll();
      settings.ControlType = 0;
      tw::World w;
      w.SetSceneBuilder(BuildScenes);
      ASSERT_TRUE(w.LoadSceneNow(first));
      ASSERT_EQ(Holders(w).size(), 1u) << where;
      MainManager* holder = Holders(w)[0];
      for (size_t i = 0; i < path.size(); ++i) {
        // Chosen in memory before a scene that brings its own holder: that holder must not
        // reload the store over it.
        settings.ControlType = static_cast<int>(i) + 1;
        SwitchTo(w, path[i]);
        EXPECT_EQ(settings.ControlType, static_cast<int>(i) + 1) << where;
        auto holders = Holders(w);
        ASSERT_EQ(holders.size(), 1u) << where << ": one holder after " << path[i];
        EXPECT_EQ(holders[0], holder) << where;
      }
      // Keeping a nested holder keeps none of its scene with it.
      for (const std::string s : {"Start", "Menu", "Highway", "Level"})
        EXPECT_EQ(w.FindIncludingInactive(s + "Stuff") != nullptr, s == path.back()) << where;
      settings.ControlType = 2;
      w.SendFocus(false);
      EXPECT_EQ(Key("ControllerType"), 2) << where << ": focus loss after the scene changes";
      settings.ControlType = 1;
      w.Shutdown();
      EXPECT_EQ(Key("ControllerType"), 1) << where << ": quit after the scene changes";
    }
  }
}

namespace {
class Lonely : public GenericSingleton<Lonely> {};
}  // namespace
TW_LOCAL_COMPONENT(Lonely) {}

TEST(Singletons, InstanceCreatesNamedHolderOnceAndQuitClearsIt) {
  tw::World w;
  Lonely* a = Lonely::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "Lonely");
  EXPECT_EQ(Lonely::Instance(), a);
  w.Shutdown();
  tw::World w2;
  Lonely* b = Lonely::Instance();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->gameObject()->world(), &w2);
}

TEST(Singletons, TwoKeyDictionary) {
  MultiKeyDictionary<std::string, int, float> d;
  EXPECT_FALSE(d.ContainsKey("a", 1));
  d["a"][1] = 2.5f;
  EXPECT_TRUE(d.ContainsKey("a", 1));
  EXPECT_FALSE(d.ContainsKey("a", 2));
  EXPECT_TRUE(d["b"].empty());
  EXPECT_TRUE(d.count("b"));
}

TEST(Immortal, SecondCopyFromALaterSceneIsDestroyedFirstStays) {
  tw::World w;
  w.SetSceneBuilder([](tw::World& world, const std::string&) {
    auto* o = world.CreateObject("Manager");
    o->AddComponent<Immortality>();
    return true;
  });
  w.LoadSceneNow("A");
  tw::GameObject* first = w.Find("Manager_Holder/Manager");
  ASSERT_NE(first, nullptr);
  w.LoadScene("A");
  // The switch at the end of this frame creates the second copy, which attaches as the second
  // child and is destroyed at the end of that same frame.
  w.StepFrame();
  tw::GameObject* holder = w.Find("Manager_Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->transform().childCount(), 1);
  EXPECT_EQ(holder->transform().GetChild(0)->gameObject(), first);
}

TEST(Immortal, NotImmortalStaysOrdinary) {
  tw::World w;
  auto* o = w.CreateObject("Thing");
  auto* i = o->AddComponent<Immortality>();
  (void)i;
  // Created hooks ran with the default (true): use a template copy with the flag off instead.
  tw::GameObject tpl(nullptr, "Plain");
  auto* c = tpl.AddComponent<Immortality>();
  c->IsImmortal = false;
  tw::GameObject* copy = w.Instantiate(tpl);
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_EQ(w.Find("Plain(Clone)_Holder"), nullptr);
}

// A damaged save salvaged without its "FirstGameRun" key is not a fresh install: the first-run
// reset would zero the bank and lock the cars that the salvage kept.
TEST_F(StateTest, ASaveWithABankButNoFirstRunKeyIsNotReset) {
  store.SetInt("MoneyInBank", 5000);
  store.SetInt("Car2", 1);
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  settings.FncAwake();
  tw::Log::SetSink({});
  EXPECT_EQ(Key("FirstGameRun"), 1);
  EXPECT_EQ(Key("MoneyInBank"), 5000);
  EXPECT_TRUE(cars.ClsCars[2].Unlocked);
  EXPECT_EQ(errors.size(), 1u);
}
