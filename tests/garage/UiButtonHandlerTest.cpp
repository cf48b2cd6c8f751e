// The button dispatcher: action order, the garage's function table, the HUD and the menu manager as
// targets, the delay on the shared scheduler, and the failures that must stay harmless.
#include <memory>
#include <string>
#include <vector>

#include "GarageTestSupport.h"
#include "garage/UiButtonHandler.h"
#include "hud/UiGamePlay.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"

using garage_test::ErrorLog;
using garage_test::GarageTest;
using garage_test::trace;

namespace fake {

std::string Describe(const tw::Value& v) {
  if (auto* g = std::get_if<tw::GameObject*>(&v)) return *g ? (*g)->name() : "null";
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return "?";
}

// Stand-ins for the garage and the menu manager, reached by their registered names only. They are
// registered at run time and only when the build has no real controller of that name.
class UiMainMenu : public tw::Component {
 public:
  void Record(const char* m, const tw::Value& v) {
    trace.push_back(std::string(m) + "(" + Describe(v) + ")");
  }
  void FncBtnPress(tw::GameObject* t) { Record("FncBtnPress", t); }
  void UiChangeVehicleColor(tw::GameObject* t) { Record("UiChangeVehicleColor", t); }
  void UiChangeVehicleWheels(tw::GameObject* t) { Record("UiChangeVehicleWheels", t); }
  void FncPurchaseCompleted(tw::GameObject* t) { Record("FncPurchaseCompleted", t); }
  void UiChangeControls(int c) { Record("UiChangeControls", c); }
  void UiChangeQualityLevel(int q) { Record("UiChangeQualityLevel", q); }
  void UiShowCanvas(std::string n) { Record("UiShowCanvas", n); }
};
void DescribeMainMenu(tw::TypeBuilder<UiMainMenu>& t) {
  t.Method("FncBtnPress", &UiMainMenu::FncBtnPress);
  t.Method("UiChangeVehicleColor", &UiMainMenu::UiChangeVehicleColor);
  t.Method("UiChangeVehicleWheels", &UiMainMenu::UiChangeVehicleWheels);
  t.Method("FncPurchaseCompleted", &UiMainMenu::FncPurchaseCompleted);
  t.Method("UiChangeControls", &UiMainMenu::UiChangeControls);
  t.Method("UiChangeQualityLevel", &UiMainMenu::UiChangeQualityLevel);
  t.Method("UiShowCanvas", &UiMainMenu::UiShowCanvas);
}

class UiManager : public tw::Component {
 public:
  static inline int made = 0;
  void OnCreated() override { ++made; }
  void FncBtnPress(tw::GameObject* t) {
    trace.push_back("UiManager.FncBtnPress(" + Describe(t) + ") on " + name());
  }
};
void DescribeManager(tw::TypeBuilder<UiManager>& t) {
  t.Method("FncBtnPress", &UiManager::FncBtnPress);
}

// True when the fake of that name is the registered type (no real controller in this build).
template <typename T>
bool UseFake(const char* name, void (*describe)(tw::TypeBuilder<T>&)) {
  const tw::TypeInfo* t = tw::TypeRegistry::Find(name);
  if (!t) {
    tw::RegisterComponentType<T>(name, describe);
    return true;
  }
  return t->cppType == typeid(T);
}

}  // namespace fake

namespace {

class UiButtonHandlerTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    fake::UiManager::made = 0;
  }
  // A canvas root with the controller of kind `C` (or none) and a button under a panel under it.
  template <typename C = void>
  UiButtonHandler* Button(const std::string& name = "Btn_Test") {
    root = world.CreateObject("Canvas");
    if constexpr (!std::is_void_v<C>) controller = root->AddComponent<C>();
    panel = world.CreateObject("Panel", &root->transform());
    tw::GameObject* b = world.CreateObject(name, &panel->transform());
    return b->AddComponent<UiButtonHandler>();
  }
  void RequireFakeGarage() {
    if (!fake::UseFake<fake::UiMainMenu>("UiMainMenu", &fake::DescribeMainMenu))
      GTEST_SKIP() << "the build has its own UiMainMenu; these cases use the stand-in";
  }
  void RequireFakeManager() {
    if (!fake::UseFake<fake::UiManager>("UiManager", &fake::DescribeManager))
      GTEST_SKIP() << "the build has its own UiManager; these cases use the stand-in";
  }

  tw::GameObject* root = nullptr;
  tw::GameObject* panel = nullptr;
  tw::Component* controller = nullptr;
};

using Trace = std::vector<std::string>;

TEST_F(UiButtonHandlerTest, ShowsThenHidesThenCallsThenFiresTheEvents) {
  RequireFakeGarage();
  UiButtonHandler* h = Button<fake::UiMainMenu>();
  h->EnumFunctionToCall = EnumTargetScripts::MainMenu;
  tw::GameObject* a = Probed("A", false);
  tw::GameObject* b = Probed("B", false);
  tw::GameObject* c = Probed("C", true);
  tw::GameObject* d = Probed("D", true);
  h->ClsEnableDisableGos.EnableGos = {b, a};
  h->ClsEnableDisableGos.DisableGos = {d, c};
  // An authored call (shows E), then a listener added in code.
  tw::GameObject* e = Probed("E", false);
  h->EventsToCall.calls.push_back({e, "", tw::kObjectSetActive, true});
  h->EventsToCall.AddListener([] { trace.push_back("event"); });
  trace.clear();
  h->Click();
  EXPECT_EQ(trace,
            (Trace{"on:B", "on:A", "off:D", "off:C", "FncBtnPress(Btn_Test)", "on:E", "event"}));
}

TEST_F(UiButtonHandlerTest, AnObjectInBothListsEndsHidden) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  tw::GameObject* a = Probed("A", false);
  h->ClsEnableDisableGos.EnableGos = {a};
  h->ClsEnableDisableGos.DisableGos = {a};
  trace.clear();
  h->Click();
  EXPECT_EQ(trace, (Trace{"on:A", "off:A"}));
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(UiButtonHandlerTest, NoTargetIsAPurePageSwitchAndUnsetEntriesAreSkipped) {
  ErrorLog errors;
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  tw::GameObject* page = Probed("Page", false);
  tw::GameObject* popup = Probed("PopUp", true);
  tw::GameObject* gone = world.CreateObject("Gone");
  h->ClsEnableDisableGos.EnableGos = {nullptr, page, gone};
  h->ClsEnableDisableGos.DisableGos = {popup, nullptr};
  world.DestroyImmediate(gone);
  trace.clear();
  h->Click();
  EXPECT_EQ(trace, (Trace{"on:Page", "off:PopUp"}));
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(UiButtonHandlerTest, ClicksAreIgnoredWhenTheActionTypeIsNone) {
  UiButtonHandler* h = Button();
  h->EnumActionType = EnumActionTypes::None;
  h->EnumFunctionToCall = EnumTargetScripts::None;
  tw::GameObject* page = Probed("Page", false);
  h->ClsEnableDisableGos.EnableGos = {page};
  h->EventsToCall.AddListener([] { trace.push_back("event"); });
  trace.clear();
  h->OnPointerClick({});
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(page->activeSelf());
}

TEST_F(UiButtonHandlerTest, GarageFunctionTable) {
  RequireFakeGarage();
  struct Case {
    EnumTargetFunctions fn;
    Trace expected;
  };
  const Case cases[] = {
      {EnumTargetFunctions::None, {}},
      {EnumTargetFunctions::FncBtnPress, {"FncBtnPress(Btn_Red)"}},
      {EnumTargetFunctions::FncChangeVehicleColor, {"UiChangeVehicleColor(Btn_Red)"}},
      {EnumTargetFunctions::FncChangeVehicleWheels, {"UiChangeVehicleWheels(Btn_Red)"}},
      {EnumTargetFunctions::FncBuyItem, {"FncPurchaseCompleted(Btn_Red)"}},
      {EnumTargetFunctions::UiChangeControls, {"UiChangeControls(2)"}},
      {EnumTargetFunctions::UiChangeQuality, {"UiChangeQualityLevel(3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fn));
    UiButtonHandler* h = Button<fake::UiMainMenu>("Btn_Red");
    h->EnumFunctionToCall = EnumTargetScripts::MainMenu;
    h->EnumTargetFunction = c.fn;
    h->ControlType = ControlTypes::Steering;
    h->QualityLevel = QualityLevels::Ultra;
    trace.clear();
    h->Click();
    EXPECT_EQ(trace, c.expected);
    world.DestroyImmediate(root);
  }
}

TEST_F(UiButtonHandlerTest, GarageIsAskedToSwitchCanvasAfterTheFunction) {
  RequireFakeGarage();
  UiButtonHandler* h = Button<fake::UiMainMenu>();
  h->EnumFunctionToCall = EnumTargetScripts::MainMenu;
  h->TargetCanvas = "Shop";
  trace.clear();
  h->Click();
  EXPECT_EQ(trace, (Trace{"FncBtnPress(Btn_Test)", "UiShowCanvas('Shop')"}));
}

TEST_F(UiButtonHandlerTest, ControllerIsFoundOnTheRootAndCached) {
  RequireFakeGarage();
  UiButtonHandler* h = Button<fake::UiMainMenu>();
  EXPECT_EQ(h->UiMainMenuScript(), controller);
  EXPECT_EQ(h->uiMainMenuScript.get(), controller);
  EXPECT_EQ(h->UiGamePlayScript(), nullptr);
  // A controller nearer than the root is not the one: only the root's counts.
  panel->AddComponent<fake::UiMainMenu>();
  h->uiMainMenuScript = nullptr;
  EXPECT_EQ(h->UiMainMenuScript(), controller);
}

TEST_F(UiButtonHandlerTest, GamePlayButtonsAlwaysCallTheHudsButtonPress) {
  for (EnumTargetFunctions fn : {EnumTargetFunctions::FncBtnPress, EnumTargetFunctions::None,
                                 EnumTargetFunctions::UiChangeQuality}) {
    SCOPED_TRACE(static_cast<int>(fn));
    world.time().timeScale = 1;
    UiButtonHandler* h = Button<UiGamePlay>("Btn_Pause");
    h->EnumFunctionToCall = EnumTargetScripts::GamePlay;
    h->EnumTargetFunction = fn;
    h->Click();
    EXPECT_EQ(world.time().timeScale, 0.0f);
    world.DestroyImmediate(root);
  }
}

TEST_F(UiButtonHandlerTest, GamePlayButtonSwitchesTheHudCanvasAfterThePress) {
  UiButtonHandler* h = Button<UiGamePlay>("Btn_Pause");
  auto* hud = static_cast<UiGamePlay*>(controller);
  tw::Canvas* play = world.CreateObject("PlayCanvas")->AddComponent<tw::Canvas>();
  tw::Canvas* pause = world.CreateObject("PauseCanvas")->AddComponent<tw::Canvas>();
  pause->SetEnabled(false);
  hud->Ui.Canvases = {{"GamePlay", play}, {"Pause", pause}};
  h->EnumFunctionToCall = EnumTargetScripts::GamePlay;
  h->TargetCanvas = "Pause";
  h->Click();
  EXPECT_EQ(world.time().timeScale, 0.0f);
  EXPECT_FALSE(play->enabled());
  EXPECT_TRUE(pause->enabled());
}

TEST_F(UiButtonHandlerTest, MissingControllerIsReportedOnceAndTheRestStillRuns) {
  ErrorLog errors;
  UiButtonHandler* h = Button("Btn_Pause");  // no HUD on the canvas root
  h->EnumFunctionToCall = EnumTargetScripts::GamePlay;
  tw::GameObject* page = Probed("Page", false);
  h->ClsEnableDisableGos.EnableGos = {page};
  h->EventsToCall.AddListener([] { trace.push_back("event"); });
  trace.clear();
  h->Click();
  h->Click();
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(trace, (Trace{"on:Page", "event", "event"}));
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("UiGamePlay"), std::string::npos);
}

TEST_F(UiButtonHandlerTest, MenuManagerIsCreatedWhenMissingThenReused) {
  RequireFakeManager();
  UiButtonHandler* h = Button("Btn_Next");
  ASSERT_EQ(h->EnumFunctionToCall, EnumTargetScripts::UiManager);  // the new value
  trace.clear();
  h->Click();
  h->Click();
  EXPECT_EQ(fake::UiManager::made, 1);
  EXPECT_EQ(trace, (Trace{"UiManager.FncBtnPress(Btn_Next) on UiManager",
                          "UiManager.FncBtnPress(Btn_Next) on UiManager"}));
}

TEST_F(UiButtonHandlerTest, MenuManagerInTheSceneIsUsed) {
  RequireFakeManager();
  world.CreateObject("Menus")->AddComponent(tw::TypeRegistry::CreateComponent("UiManager"));
  UiButtonHandler* h = Button("Btn_Next");
  trace.clear();
  h->Click();
  EXPECT_EQ(fake::UiManager::made, 1);
  EXPECT_EQ(trace, (Trace{"UiManager.FncBtnPress(Btn_Next) on Menus"}));
}

TEST_F(UiButtonHandlerTest, DelayedActionRunsWhenTheDelayEnds) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  h->ActionDelay = 0.5f;
  tw::GameObject* page = Probed("Page", false);
  h->ClsEnableDisableGos.EnableGos = {page};
  h->EventsToCall.AddListener([] { trace.push_back("event"); });
  trace.clear();
  h->Click();
  EXPECT_TRUE(trace.empty());
  Step(24);  // 0.48 s
  EXPECT_TRUE(trace.empty());
  Step(1);  // 0.5 s
  EXPECT_EQ(trace, (Trace{"on:Page", "event"}));
  Step(50);
  EXPECT_EQ(trace.size(), 2u);  // once
}

TEST_F(UiButtonHandlerTest, DelayedActionReadsTheFieldsAsTheyAreWhenItRuns) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  h->ActionDelay = 0.5f;
  tw::GameObject* first = Probed("First", false);
  tw::GameObject* second = Probed("Second", false);
  h->ClsEnableDisableGos.EnableGos = {first};
  h->Click();
  h->ClsEnableDisableGos.EnableGos = {second};
  h->EnumActionType = EnumActionTypes::None;  // judged at the click only
  trace.clear();
  Step(25);
  EXPECT_EQ(trace, (Trace{"on:Second"}));
  EXPECT_FALSE(first->activeSelf());
}

TEST_F(UiButtonHandlerTest, DelayedActionOutlivesItsButtonBeingHidden) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  h->ActionDelay = 0.5f;
  tw::GameObject* next = Probed("Next", false);
  h->ClsEnableDisableGos.EnableGos = {next};
  h->Click();
  panel->SetActive(false);  // the pop-up holding the button closes meanwhile
  Step(25);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(UiButtonHandlerTest, DelayedActionOfADestroyedButtonDoesNothing) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  h->ActionDelay = 0.5f;
  tw::GameObject* next = Probed("Next", false);
  h->ClsEnableDisableGos.EnableGos = {next};
  h->Click();
  world.DestroyImmediate(root);
  Step(30);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(UiButtonHandlerTest, DelayStandsStillWhilePaused) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  h->ActionDelay = 0.5f;
  tw::GameObject* next = Probed("Next", false);
  h->ClsEnableDisableGos.EnableGos = {next};
  h->Click();
  world.time().timeScale = 0;
  Step(50);
  EXPECT_FALSE(next->activeSelf());
  world.time().timeScale = 1;
  Step(25);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(UiButtonHandlerTest, AuthoredFieldsAndEnumsLoadByName) {
  const tw::TypeInfo* t = tw::TypeRegistry::Find("UiButtonHandler");
  ASSERT_NE(t, nullptr);
  const char* fields[] = {"EnumActionType", "EnumFunctionToCall", "EnumTargetFunction",
                          "ControlType",    "QualityLevel",       "EventsToCall",
                          "ActionDelay",    "TargetCanvas",       "ClsEnableDisableGos"};
  for (const char* f : fields) EXPECT_NE(t->FindField(f), nullptr) << f;
  bool ok = false;
  EXPECT_EQ(t->FindField("EnumTargetFunction")->type->EnumValue("UiChangeQuality", &ok), 6);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t->FindField("EnumFunctionToCall")->type->EnumValue("GamePlay", &ok), 3);
  EXPECT_EQ(t->FindField("QualityLevel")->type->EnumValue("Ultra", &ok), 3);
  const tw::TypeDesc* lists = t->FindField("ClsEnableDisableGos")->type;
  EXPECT_NE(lists->FindField("EnableGos"), nullptr);
  EXPECT_NE(lists->FindField("DisableGos"), nullptr);
}

}  // namespace
