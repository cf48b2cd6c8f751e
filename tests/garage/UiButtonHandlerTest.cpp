// The button dispatcher: action order, the garage's function table, the HUD and the menu manager as
// targets, the delay on the shared scheduler, and the failures that must stay harmless.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GarageTestSupport.h"
#include "garage/UiButtonHandler.h"
#include "garage/UiMainMenu.h"
#include "garage/UiManager.h"
#include "hud/UiGamePlay.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "shared/ShowroomPlatformRotateState.h"

using garage_test::ErrorLog;
using garage_test::GarageTest;
using garage_test::trace;

namespace {

// The fixture keeps only the objects of the latest Button call. Tests that build several buttons
// destroy the root at the end of each round.
class UiButtonHandlerTest : public GarageTest {
 protected:
  // A canvas root with the controller of kind `C` (or none) and a button under a panel under it.
  template <typename C = void>
  UiButtonHandler* Button(const std::string& name = "Btn_Test") {
    root = world.CreateObject("Canvas");
    // Without a kind no controller is added and the field stays null. The check is made at compile
    // time because AddComponent<void> could not be compiled.
    if constexpr (!std::is_void_v<C>) controller = root->AddComponent<C>();
    panel = world.CreateObject("Panel", &root->transform());
    tw::GameObject* b = world.CreateObject(name, &panel->transform());
    // The button sits two levels below the root, so finding the controller means climbing past the
    // panel.
    return b->AddComponent<UiButtonHandler>();
  }
  // The garage on the canvas root, with its Paints panel a probe (the "Btn_Paints" press opens it).
  UiButtonHandler* GarageButton(const std::string& name = "Btn_Paints") {
    UiButtonHandler* h = Button<UiMainMenu>(name);
    h->EnumFunctionToCall = EnumTargetScripts::MainMenu;
    // The panel is not a child of the canvas root, so destroying the root leaves it behind and it
    // has to be destroyed separately.
    paints = Probed("Paints", false);
    static_cast<UiMainMenu*>(controller)->Ui.Panels.Paints = paints;
    return h;
  }

  tw::GameObject* root = nullptr;
  tw::GameObject* panel = nullptr;
  tw::Component* controller = nullptr;
  tw::GameObject* paints = nullptr;
};

using Trace = std::vector<std::string>;

TEST_F(UiButtonHandlerTest, ShowsThenHidesThenCallsThenFiresTheEvents) {
  UiButtonHandler* h = GarageButton();
  tw::GameObject* a = Probed("A", false);
  tw::GameObject* b = Probed("B", false);
  tw::GameObject* c = Probed("C", true);
  tw::GameObject* d = Probed("D", true);
  // Both lists run against the order of creation, so the trace can only match if the lists' own
  // order is kept.
  h->ClsEnableDisableGos.EnableGos = {b, a};
  h->ClsEnableDisableGos.DisableGos = {d, c};
  // An authored call (shows E), then a listener added in code.
  tw::GameObject* e = Probed("E", false);
  // The authored call is expected before the listener added in code, hence "on:E" ahead of
  // "event".
  h->EventsToCall.calls.push_back({e, "", tw::kObjectSetActive, true});
  h->EventsToCall.AddListener([] { trace.push_back("event"); });
  trace.clear();
  h->Click();
  // The garage's press of "Btn_Paints" opens its Paints panel.
  EXPECT_EQ(trace, (Trace{"on:B", "on:A", "off:D", "off:C", "on:Paints", "on:E", "event"}));
}

TEST_F(UiButtonHandlerTest, AnObjectInBothListsEndsHidden) {
  UiButtonHandler* h = Button();
  h->EnumFunctionToCall = EnumTargetScripts::None;
  tw::GameObject* a = Probed("A", false);
  // Showing comes before hiding, so the object really is shown for a moment: its OnEnabled runs
  // before the second list hides it again.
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
  // Destroyed only after it was put in the list, so the entry once named a real object. It must be
  // passed over just like the null one, without an error line.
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
  // Goes in through the pointer event, as a press from the UI would, rather than calling Click()
  // directly.
  h->OnPointerClick({});
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(page->activeSelf());
}

// Each function of the table reaches the garage's own operation, with the button or the authored
// argument; what each one changes shows it ran.
TEST_F(UiButtonHandlerTest, GarageFunctionTable) {
  struct Case {
    EnumTargetFunctions fn;
    const char* button;
    // Optional preparation of the garage; the loop skips it when it is empty.
    std::function<void(UiMainMenu&)> before;
    std::function<void(UiMainMenu&, const ErrorLog&)> check;
  };
  auto noError = [](const ErrorLog& e) { return e.lines.empty(); };
  // Looks for a part of the line only, so other errors and the rest of the wording do not matter.
  auto errorNaming = [](const ErrorLog& e, const char* what) {
    for (const std::string& l : e.lines)
      if (l.find(what) != std::string::npos) return true;
    return false;
  };
  // The table is built before any garage exists. The checks read paints through the fixture when
  // they are called, so each sees the panel made for its own round. For the paint and wheel
  // functions the error naming Btn_Red is the proof that the right operation was reached with the
  // right button.
  const Case cases[] = {
      {EnumTargetFunctions::None, "Btn_Paints", {},
       [&](UiMainMenu&, const ErrorLog& e) {
         EXPECT_FALSE(paints->activeSelf());
         EXPECT_TRUE(noError(e));
       }},
      {EnumTargetFunctions::FncBtnPress, "Btn_Paints", {},
       [&](UiMainMenu&, const ErrorLog&) { EXPECT_TRUE(paints->activeSelf()); }},
      {EnumTargetFunctions::FncChangeVehicleColor, "Btn_Red", {},
       [&](UiMainMenu&, const ErrorLog& e) { EXPECT_TRUE(errorNaming(e, "paint button Btn_Red")); }},
      {EnumTargetFunctions::FncChangeVehicleWheels, "Btn_Red", {},
       [&](UiMainMenu&, const ErrorLog& e) { EXPECT_TRUE(errorNaming(e, "wheel button Btn_Red")); }},
      {EnumTargetFunctions::FncBuyItem, "Btn_BuyNo",
       [](UiMainMenu& g) {
         // Values other than the cleared ones, so that the check can tell a reset from a field
         // that was never touched. transactionCost is static and would otherwise carry over from
         // one garage to the next.
         g.ItemType = ItemTypes::Car;
         UiMainMenu::transactionCost = 99;
       },
       [](UiMainMenu& g, const ErrorLog&) {
         EXPECT_EQ(g.ItemType, ItemTypes::None);
         EXPECT_EQ(UiMainMenu::transactionCost, 0);
       }},
      {EnumTargetFunctions::UiChangeControls, "Btn_Red", {},
       [&](UiMainMenu&, const ErrorLog&) { EXPECT_EQ(settings.ControlType, 2); }},
      {EnumTargetFunctions::UiChangeQuality, "Btn_Red", {},
       [&](UiMainMenu&, const ErrorLog&) { EXPECT_EQ(settings.QualityLevel, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fn));
    // The settings are shared by all rounds, so both start from 0 and the expected 2 and 3 can
    // only come from this round's click.
    settings.ControlType = 0;
    settings.QualityLevel = 0;
    UiButtonHandler* h = GarageButton(c.button);
    auto& garage = *static_cast<UiMainMenu*>(controller);
    h->EnumTargetFunction = c.fn;
    // Both arguments are authored in each round; the function under test decides which one reaches
    // the settings.
    h->ControlType = ControlTypes::Steering;
    h->QualityLevel = QualityLevels::Ultra;
    if (c.before) c.before(garage);
    // Created after the setup, so it holds only what is logged from the click on. Its destructor
    // takes the sink away at the end of the round.
    ErrorLog errors;
    h->Click();
    c.check(garage, errors);
    world.DestroyImmediate(root);
    world.DestroyImmediate(paints);
  }
}

// The garage has one canvas: a button naming another still reaches it, and nothing fails.
TEST_F(UiButtonHandlerTest, GarageIsAskedToSwitchCanvasAfterTheFunction) {
  UiButtonHandler* h = GarageButton();
  h->TargetCanvas = "Shop";
  ErrorLog errors;
  h->Click();
  EXPECT_TRUE(paints->activeSelf());
  // Other error lines are allowed; only a complaint about the canvas switch counts as a failure.
  for (const std::string& l : errors.lines) EXPECT_EQ(l.find("UiShowCanvas"), std::string::npos) << l;
}

TEST_F(UiButtonHandlerTest, ControllerIsFoundOnTheRootAndCached) {
  UiButtonHandler* h = Button<UiMainMenu>();
  EXPECT_EQ(h->UiMainMenuScript(), controller);
  EXPECT_EQ(h->uiMainMenuScript.get(), controller);
  // Asking for a kind of controller the root does not have gives null.
  EXPECT_EQ(h->UiGamePlayScript(), nullptr);
  // A controller nearer than the root is not the one: only the root's counts.
  panel->AddComponent<UiMainMenu>();
  // Emptying the cache forces a new search. Otherwise the remembered controller would be returned
  // and the nearer one on the panel would never be put to the test.
  h->uiMainMenuScript = nullptr;
  EXPECT_EQ(h->UiMainMenuScript(), controller);
}

TEST_F(UiButtonHandlerTest, GamePlayButtonsAlwaysCallTheHudsButtonPress) {
  // The function chosen on the button makes no difference for this target: even None and
  // UiChangeQuality end in the HUD's press, which pauses the game for "Btn_Pause".
  for (EnumTargetFunctions fn : {EnumTargetFunctions::FncBtnPress, EnumTargetFunctions::None,
                                 EnumTargetFunctions::UiChangeQuality}) {
    SCOPED_TRACE(static_cast<int>(fn));
    // The round before has paused the game, so time is set running again; a leftover 0 would make
    // the check pass without a press.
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
  // Starts switched off, so both canvases have to change for the test to pass.
  pause->SetEnabled(false);
  // TargetCanvas is matched against these names, not against the names of the canvas objects:
  // "Pause" finds the object called PauseCanvas.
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
  // The second click shows that the report is not repeated while the events fire again. The page
  // adds no second "on" line because it is already shown.
  h->Click();
  // Nothing has paused the game, since there was no HUD to take the press.
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(trace, (Trace{"on:Page", "event", "event"}));
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("UiGamePlay"), std::string::npos);
}

TEST_F(UiButtonHandlerTest, MenuManagerIsCreatedWhenMissingThenReused) {
  UiButtonHandler* h = Button("next");
  ASSERT_EQ(h->EnumFunctionToCall, EnumTargetScripts::UiManager);  // the new value
  h->Click();
  // With a second click a manager created anew each time would show up as two in the search below.
  h->Click();
  const auto managers = world.FindObjectsOfType<UiManager>();
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->name(), "UiManager");
  // The button's name reaches the manager: "next" leaves "Next" in the shared showroom state.
  EXPECT_EQ(shared::ShowroomPlatformRotate.NextOrPrevious, "Next");
  EXPECT_TRUE(shared::ShowroomPlatformRotate.goDown);
}

TEST_F(UiButtonHandlerTest, MenuManagerInTheSceneIsUsed) {
  // Given another name than the one a created manager gets, which shows that the existing one is
  // found by its type.
  world.CreateObject("Menus")->AddComponent<UiManager>();
  UiButtonHandler* h = Button("previous");
  h->Click();
  const auto managers = world.FindObjectsOfType<UiManager>();
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->name(), "Menus");
  EXPECT_EQ(shared::ShowroomPlatformRotate.NextOrPrevious, "Previous");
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
  // The delay holds back the page lists as well as the events.
  EXPECT_TRUE(trace.empty());
  Step(24);  // 0.48 s
  EXPECT_TRUE(trace.empty());
  Step(1);  // 0.5 s
  EXPECT_EQ(trace, (Trace{"on:Page", "event"}));
  // Twice the delay again, long enough for an action that repeated itself to show.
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
  // Changed between the click and the end of the delay. Only Second appears, so the click keeps no
  // copy of the lists.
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
  // Hiding the panel makes the button inactive too. The wait must not depend on the button being
  // visible, or a button that closes its own pop-up would never finish its action.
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
  // Takes the panel and the button along. The page to be shown stands outside the root and
  // survives, so its staying hidden is due to the action and not to its own destruction.
  world.DestroyImmediate(root);
  Step(30);
  EXPECT_FALSE(next->activeSelf());
  // The waiting routine has to end as well, rather than stay in the scheduler with no button to
  // act for.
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
  // 50 frames would be 1 s of running time, twice the delay. As none of it counts, the full 25
  // frames are still needed once time runs again.
  Step(50);
  EXPECT_FALSE(next->activeSelf());
  world.time().timeScale = 1;
  Step(25);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(UiButtonHandlerTest, AuthoredFieldsAndEnumsLoadByName) {
  const tw::TypeInfo* t = tw::TypeRegistry::Find("UiButtonHandler");
  ASSERT_NE(t, nullptr);
  // The type registry finds fields by these strings, so renaming a member without keeping its
  // registered name would leave authored values without a field to go to.
  const char* fields[] = {"EnumActionType", "EnumFunctionToCall", "EnumTargetFunction",
                          "ControlType",    "QualityLevel",       "EventsToCall",
                          "ActionDelay",    "TargetCanvas",       "ClsEnableDisableGos"};
  for (const char* f : fields) EXPECT_NE(t->FindField(f), nullptr) << f;
  bool ok = false;
  // The numbers are fixed along with the names, so inserting an enumerator ahead of one of these
  // shows up here. The flag tells a name that was found from one that was not.
  EXPECT_EQ(t->FindField("EnumTargetFunction")->type->EnumValue("UiChangeQuality", &ok), 6);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t->FindField("EnumFunctionToCall")->type->EnumValue("GamePlay", &ok), 3);
  EXPECT_EQ(t->FindField("QualityLevel")->type->EnumValue("Ultra", &ok), 3);
  // The nested type is described too, so that the two lists inside it can be reached by name.
  const tw::TypeDesc* lists = t->FindField("ClsEnableDisableGos")->type;
  EXPECT_NE(lists->FindField("EnableGos"), nullptr);
  EXPECT_NE(lists->FindField("DisableGos"), nullptr);
}

}  // namespace
