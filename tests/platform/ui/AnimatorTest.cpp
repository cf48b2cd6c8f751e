// The keyframe animator: sampling, state switches by name, looping, unscaled time, and
// unknown states.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

using namespace tw;

TEST(AnimatorSample, LinearBetweenKeysHeldOutside) {
  // Two keys share the time 1.5, which makes a jump in the curve instead of a ramp.
  const std::vector<UiAnimKey> keys = {
      {0.5f, {0, 0, 0, 0}}, {1.5f, {10, 20, 0, 1}}, {1.5f, {30, 0, 0, 0}}};
  struct Case {
    float t;
    float x;
  };
  // Half way between the first two keys gives 5. At exactly 1.5 the earlier of the twin keys wins
  // with 10, and any later time gives 30. Times before the first key hold its value.
  const Case cases[] = {{0, 0}, {0.5f, 0}, {1.0f, 5}, {1.25f, 7.5f}, {1.5f, 10}, {2, 30}};
  for (const Case& c : cases) EXPECT_NEAR(Animator::Sample(keys, c.t).x, c.x, 1e-5f) << c.t;
  // A track without keys yields zeros rather than reading past an empty list.
  EXPECT_EQ(Animator::Sample({}, 1), Vec4(0, 0, 0, 0));
}

class Animation : public tw::test::UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Hud");
    panel = MakeRect(canvas, "Panel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 100});
    badge = MakeRect(panel, "Badge", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    badge->AddComponent<Image>();
    group = panel->AddComponent<CanvasGroup>();
    anim = panel->AddComponent<Animator>();
    // The values after the name are the loop flag and the speed; TopBannerHide uses 2 and so runs
    // its keys in half the time.
    UiAnimState show{"TopBannerShow", false, 1, {}};
    // An empty path means the object carrying the animator; "Badge" below names a child of it.
    show.tracks.push_back(
        {"", UiAnimProperty::AnchoredPosition, {{0, {0, 0, 0, 0}}, {1, {0, -100, 0, 0}}}});
    show.tracks.push_back({"Badge", UiAnimProperty::Scale, {{0, {1, 1, 1, 0}}, {1, {2, 2, 1, 0}}}});
    UiAnimState hide{"TopBannerHide", false, 2, {}};
    hide.tracks.push_back(
        {"", UiAnimProperty::AnchoredPosition, {{0, {0, -100, 0, 0}}, {1, {0, 0, 0, 0}}}});
    hide.tracks.push_back({"", UiAnimProperty::Alpha, {{0, {1, 0, 0, 0}}, {1, {0, 0, 0, 0}}}});
    // Loops with a length of 0.5 s, set by the last key of its longest track.
    UiAnimState pulse{"Pulse", true, 1, {}};
    pulse.tracks.push_back(
        {"Badge", UiAnimProperty::Color, {{0, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 1}}}});
    pulse.tracks.push_back(
        {"Badge", UiAnimProperty::Active, {{0, {1, 0, 0, 0}}, {0.25f, {0, 0, 0, 0}}}});
    // The states are copied in, so tests that alter a key or a path do so through anim->states and
    // not through these locals.
    anim->states = {show, hide, pulse};
    anim->defaultState = "Pulse";
  }
  float Y() const { return panel->GetComponent<UiRect>()->anchoredPosition.y; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  GameObject *canvas = nullptr, *panel = nullptr, *badge = nullptr;
  CanvasGroup* group = nullptr;
  Animator* anim = nullptr;
};

TEST_F(Animation, SwitchesToANamedStateAndRunsItsKeys) {
  // Played before any frame has run, so it has to take precedence over the "Pulse" default.
  anim->Play("TopBannerShow");  // before the first frame: the default state is not played
  EXPECT_EQ(anim->currentState(), "TopBannerShow");
  Frames(25);  // 0.5 s
  EXPECT_NEAR(Y(), -50, 1e-3f);
  EXPECT_NEAR(badge->transform().localScale().x, 1.5f, 1e-5f);
  ui.Layout();
  EXPECT_NEAR(RectOf(panel).y, 50, 1e-3f);  // moved down the screen by 50 px
  anim->Play("TopBannerShow");              // already playing: keeps its time
  Frame();
  // 0.52 s into the state. Had the repeated Play restarted it, this would read -2.
  EXPECT_NEAR(Y(), -52, 1e-3f);
  Frames(40);
  EXPECT_NEAR(Y(), -100, 1e-3f);
  EXPECT_TRUE(anim->isFinished());

  anim->Play("TopBannerHide");  // twice the speed: done in 0.5 s
  EXPECT_NEAR(Y(), -100, 1e-3f);
  Frames(10);
  // 0.2 s at double speed is 0.4 of the track: -100 + 40 = -60, with alpha down to 0.6 likewise.
  EXPECT_NEAR(Y(), -60, 1e-3f);
  EXPECT_NEAR(group->alpha, 0.6f, 1e-5f);
  Frames(20);
  EXPECT_NEAR(Y(), 0, 1e-3f);
  EXPECT_NEAR(group->alpha, 0, 1e-5f);

  anim->PlayFromStart("TopBannerShow");
  // The first key is applied within the call, before another frame is stepped.
  EXPECT_NEAR(Y(), 0, 1e-3f);
}

TEST_F(Animation, DefaultStateLoopsAndStepsTheActiveFlag) {
  Frame();  // starts "Pulse"
  EXPECT_EQ(anim->currentState(), "Pulse");
  Frames(9);  // 0.2 s
  // The flag holds the value of the last key passed, with no blending: it stays on until 0.25 s,
  // then goes off.
  EXPECT_TRUE(badge->activeSelf());
  // 0.2 s of the 0.5 s ramp is 0.4, so green has fallen from 1 to 0.6.
  EXPECT_NEAR(badge->GetComponent<Image>()->color.g, 0.6f, 1e-4f);
  Frames(5);  // 0.3 s
  EXPECT_FALSE(badge->activeSelf());
  Frames(11);  // 0.52 s wraps to 0.02 s
  // After the wrap the key at time 0 applies again and switches the child back on.
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_NEAR(anim->stateTime(), 0.02f, 1e-4f);
  EXPECT_FALSE(anim->isFinished());
}

TEST_F(Animation, PausedGameStopsGameTimeAnimatorsOnly) {
  anim->Play("TopBannerShow");
  world.time().timeScale = 0;
  Frames(10);
  EXPECT_NEAR(Y(), 0, 1e-3f);
  // Only the clock source changes; the state keeps its time of 0 and gains 0.2 s in ten frames,
  // which gives -20.
  anim->unscaledTime = true;
  Frames(10);
  EXPECT_NEAR(Y(), -20, 1e-3f);
}

TEST_F(Animation, UnknownStatesAndPathsAreLoggedOnce) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view s) {
    if (l == LogLevel::Error) errors.emplace_back(s);
  });
  anim->Play("TopBannerShow");
  anim->Play("BottomBannerShow");
  anim->Play("BottomBannerShow");
  // A failed Play leaves the state that was running in place.
  EXPECT_EQ(anim->currentState(), "TopBannerShow");
  // Breaks the path of the "Badge" track in the state now playing; two frames then look it up but
  // must log it once.
  anim->states[0].tracks[1].path = "Missing";
  Frames(2);
  // The sink refers to the local error list, so it is removed before an ASSERT can leave the
  // function.
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "animator on 'Panel': no state 'BottomBannerShow'");
  EXPECT_EQ(errors[1], "animator on 'Panel': state 'TopBannerShow' names no child 'Missing'");
}

TEST_F(Animation, PlayIsCallableByNameFromEventLists) {
  // The path an event list takes: the method is found by its registered name and the argument
  // arrives wrapped in a Value.
  EXPECT_TRUE(TypeRegistry::Call(anim, "Play", Value(std::string("TopBannerHide"))));
  EXPECT_EQ(anim->currentState(), "TopBannerHide");
}

TEST_F(Animation, OutOfOrderKeysAreReportedAndSorted) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, std::string_view s) {
    if (l == LogLevel::Error) errors.emplace_back(s);
  });
  // The key at 1 s comes before the key at 0. Sampling needs ascending times, so playing the state
  // has to sort them.
  anim->states[0].tracks[0].keys = {{1, {0, -100, 0, 0}}, {0, {0, 0, 0, 0}}};
  anim->Play("TopBannerShow");
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("out of order"), std::string::npos);
  Frames(25);
  // Half way between 0 and -100, the result for sorted keys.
  EXPECT_NEAR(Y(), -50, 1e-3f);
}
