// Key names, key down/up edges across frames, focus, quit and the fullscreen key.
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "platform/core/Log.h"

using namespace tw;
using tw::test::InputFixture;

// Feeds scripted events to the input service and checks what its queries report after each World
// frame. Injected events wait until StepFrame, so a test injects, steps and then reads; stepping
// again with nothing injected shows that an edge lasts one frame. When one key changes several
// times before a step, the changes are spread over the following frames, and the focus and
// fullscreen tests count their frames by that rule. The key tests share a fixture whose World and
// Input are built anew for each test, while the name lookups need neither.
TEST(KeyNames, NamesRoundTripAndAliases) {
  struct Case {
    const char* name;
    std::optional<tw::Key> key;
  };
  const Case cases[] = {
      {"Up", tw::Key::Up},         {"up", tw::Key::Up},
      {"UpArrow", tw::Key::Up},    {"RightControl", tw::Key::RightControl},
      {"Space", tw::Key::Space},   {"Enter", tw::Key::Return},
      {"A", tw::Key::A},           {"z", tw::Key::Z},
      {"0", tw::Key::Alpha0},      {"Alpha7", tw::Key::Alpha7},
      {"F11", tw::Key::F11},       {"f1", tw::Key::F1},
      {"Escape", tw::Key::Escape}, {"None", std::nullopt},
      {"", std::nullopt},          {"Upp", std::nullopt},
      {"F13", std::nullopt},       {"Alpha", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
  // Starts at 1, so value 0 stays out of the round trip. Two keys sharing one name would fail
  // here, because a name can map back to only one of them.
  for (int i = 1; i < kKeyCount; ++i) {
    auto k = static_cast<tw::Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  // Count is not a key: it reads as "None", which the table above shows resolving to no key.
  EXPECT_EQ(KeyName(tw::Key::Count), "None");
}

class KeyEdges : public InputFixture {};

TEST_F(KeyEdges, DownAndUpOnlyInTheFrameOfTheChange) {
  struct Expect {
    bool held, down, up;
  };
  Key(tw::Key::Up, true);
  std::vector<Expect> seen;
  auto sample = [&] {
    world.StepFrame();
    seen.push_back(
        {input.GetKey(tw::Key::Up), input.GetKeyDown(tw::Key::Up), input.GetKeyUp(tw::Key::Up)});
  };
  sample();
  sample();
  Key(tw::Key::Up, false);
  sample();
  sample();
  // Frames 1 to 4: pressed, still held, released, idle. The release frame already reads as not
  // held, so held and up are not true together.
  const Expect want[] = {
      {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  ASSERT_EQ(seen.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].held, want[i].held) << "frame " << i + 1;
    EXPECT_EQ(seen[i].down, want[i].down) << "frame " << i + 1;
    EXPECT_EQ(seen[i].up, want[i].up) << "frame " << i + 1;
  }
}

TEST_F(KeyEdges, PressAndReleaseBetweenFramesAreSeenInSeparateFrames) {
  // down, up, down before one frame: each change gets a frame of its own, in order.
  Key(tw::Key::Space, true);
  Key(tw::Key::Space, false);
  Key(tw::Key::Space, true);
  Key(tw::Key::A, true);  // other keys are not held back
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Space));
  EXPECT_FALSE(input.GetKeyUp(tw::Key::Space));
  EXPECT_TRUE(input.GetKeyDown(tw::Key::A));
  // Only the release comes out in this frame; the second press still waits. Three changes injected
  // together therefore take three frames.
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Space));
  EXPECT_FALSE(input.GetKey(tw::Key::Space));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Space));
  EXPECT_TRUE(input.GetKey(tw::Key::Space));
  // Nothing is left waiting, so the last press has settled into a plain hold.
  world.StepFrame();
  EXPECT_FALSE(input.GetKeyDown(tw::Key::Space));
  EXPECT_TRUE(input.GetKey(tw::Key::Space));
}

TEST_F(KeyEdges, RepeatedDownIsNoNewEdge) {
  Key(tw::Key::Left, true);
  world.StepFrame();
  // A second down with no up in between leaves the state unchanged, so no down edge may appear.
  Key(tw::Key::Left, true);
  world.StepFrame();
  EXPECT_FALSE(input.GetKeyDown(tw::Key::Left));
  EXPECT_TRUE(input.GetKey(tw::Key::Left));
}

TEST_F(KeyEdges, NamedQueriesAndUnknownNamesLoggedOnce) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view line) {
    if (l == LogLevel::Error) errors.emplace_back(line);
  });
  Key(tw::Key::RightControl, true);
  world.StepFrame();
  EXPECT_TRUE(input.GetKey("RightControl"));
  EXPECT_TRUE(input.GetKeyDown("rightcontrol"));
  EXPECT_FALSE(input.GetKey("Rightcontrl"));
  EXPECT_FALSE(input.GetKeyDown("Rightcontrl"));
  EXPECT_EQ(input.GetAxis("Steer"), 0.0f);
  EXPECT_EQ(input.GetAxis("Steer"), 0.0f);
  // Detached before the ASSERT below, which leaves the test on failure: the sink refers to the
  // local `errors` and must not outlive it.
  Log::SetSink({});
  // Four queries with two unknown names give two errors: the misspelt key counts once across
  // GetKey and GetKeyDown, and the axis once for both reads.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Rightcontrl"), std::string::npos);
  EXPECT_NE(errors[1].find("Steer"), std::string::npos);
}

namespace {
// Keeps every call in order, so the test can check the number of notices as well as their values.
struct FocusProbe : Component {
  std::vector<bool> calls;
  void OnFocus(bool f) override { calls.push_back(f); }
};
}  // namespace

TEST_F(KeyEdges, FocusLossReleasesHeldInputAndReachesComponents) {
  auto* probe = world.CreateObject("probe")->AddComponent<FocusProbe>();
  Key(tw::Key::Up, true);
  input.Inject(InputEvent::PointerButtonEvent(0, true, {10, 10}));
  world.StepFrame();
  input.Inject(InputEvent::Simple(InputEvent::Type::FocusLost));
  world.StepFrame();
  // Released while away: without this the accelerator would stay held.
  EXPECT_FALSE(input.GetKey(tw::Key::Up));
  // The forced release shows up as an ordinary up edge, so code waiting for GetKeyUp is not left
  // hanging.
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Up));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  input.Inject(InputEvent::Simple(InputEvent::Type::FocusGained));
  world.StepFrame();
  EXPECT_EQ(probe->calls, (std::vector<bool>{false, true}));
}

TEST_F(KeyEdges, FocusLossInTheFrameAKeyWentDownReleasesItNextFrame) {
  Key(tw::Key::Down, true);
  input.Inject(InputEvent::Simple(InputEvent::Type::FocusLost));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Down));
  // Nothing is injected here: the release caused by the focus loss was held back one frame so that
  // the down edge could be seen first.
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Down));
  EXPECT_FALSE(input.GetKey(tw::Key::Down));
}

TEST_F(KeyEdges, QuitRequestsQuitAndF11TogglesFullscreenOncePerPress) {
  int toggles = 0;
  input.SetFullscreenToggle([&] { ++toggles; });
  Key(tw::Key::F11, true);
  world.StepFrame();
  Key(tw::Key::F11, true);  // held: no second toggle
  world.StepFrame();
  Key(tw::Key::F11, false);
  Key(tw::Key::F11, true);
  // The release and the new press need a frame each. The count is then 2: the first press and this
  // one, with nothing added by the repeated down.
  Frames(2);
  EXPECT_EQ(toggles, 2);
  EXPECT_FALSE(world.quitRequested());
  input.Inject(InputEvent::Simple(InputEvent::Type::Quit));
  world.StepFrame();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(KeyEdges, InstallingTwiceKeepsTheFirstService) {
  // The World hands back the service it already has, so the fixture's `input` reference stays
  // valid.
  Input* again = InstallInput(world);
  EXPECT_EQ(again, &input);
  Key(tw::Key::B, true);
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::B));  // one input stage, not two
  world.StepFrame();
  EXPECT_FALSE(input.GetKeyDown(tw::Key::B));
}

TEST_F(KeyEdges, ConsumedMouseIsHiddenFromWorldQueriesOnly) {
  input.Inject(InputEvent::PointerButtonEvent(0, true, {5, 5}));
  world.StepFrame();
  input.SetPointerConsumed(kMousePointerId, true);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonDownRaw(0));
  EXPECT_TRUE(input.IsPointerConsumed(kMousePointerId));
  // Clearing the mark brings the button back without another frame: consumption filters the reads
  // and leaves the button state alone.
  input.SetPointerConsumed(kMousePointerId, false);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButton(7));
}
