// GoEnableDisableHandler at each moment of its life, and the tweens slide-in table with its reset
// on disable.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GarageTestSupport.h"
#include "garage/GoEnableDisableHandler.h"
#include "garage/tweens.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

using garage_test::GarageTest;
using garage_test::kDt;
using garage_test::trace;

namespace {

using Trace = std::vector<std::string>;

// ---- GoEnableDisableHandler

class GoEnableDisableHandlerTest : public GarageTest {};

// Each case plays the same four moments on fresh objects. Created and Enabled both run at the
// first activation; they part only at the last one, where Created is expected to stay quiet
// because an object is created once but may be enabled many times.
TEST_F(GoEnableDisableHandlerTest, RunsOnlyAtItsChosenMoment) {
  // The moments: activation (created + enabled), first frame (start), deactivation (disabled),
  // reactivation (enabled again). Each entry says whether the lists ran then.
  struct Case {
    EnableDisablePoints at;
    // Indexed by moment: 0 after the first activation, 1 after one frame, 2 after deactivation, 3
    // after reactivation.
    std::vector<bool> ran;
  };
  const Case cases[] = {
      {EnableDisablePoints::None, {false, false, false, false}},
      {EnableDisablePoints::Created, {true, false, false, false}},
      {EnableDisablePoints::Enabled, {true, false, false, true}},
      {EnableDisablePoints::Started, {false, true, false, false}},
      {EnableDisablePoints::Disabled, {false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.at));
    tw::GameObject* shown = Probed("Shown", false);
    tw::GameObject* hidden = Probed("Hidden", true);
    tw::GameObject* owner = world.CreateObject("Owner");
    // The owner is hidden before the handler is added, so the moment and both lists are filled in
    // before its first activation. On a visible owner the created and enabled moments could pass
    // while the fields still held their defaults.
    owner->SetActive(false);
    auto* h = owner->AddComponent<GoEnableDisableHandler>();
    h->EnableDisableAt = c.at;
    h->ClsEnableDisableGos.EnableGos = {shown};
    h->ClsEnableDisableGos.DisableGos = {hidden};
    std::vector<bool> ran;
    // Records whether the lists ran since the last call, then rearms both objects. The two must
    // always be opposite: if only one list ran, both would be shown or both hidden.
    auto observe = [&] {
      ran.push_back(shown->activeSelf());
      EXPECT_EQ(shown->activeSelf(), !hidden->activeSelf());
      shown->SetActive(false);  // back to the starting state for the next moment
      hidden->SetActive(true);
    };
    owner->SetActive(true);
    observe();
    Step();
    observe();
    owner->SetActive(false);
    observe();
    owner->SetActive(true);
    observe();
    EXPECT_EQ(ran, c.ran);
    world.DestroyImmediate(owner);
    world.DestroyImmediate(shown);
    world.DestroyImmediate(hidden);
  }
}

TEST_F(GoEnableDisableHandlerTest, NewValueIsStarted) {
  GoEnableDisableHandler h;
  EXPECT_EQ(h.EnableDisableAt, EnableDisablePoints::Started);
}

TEST_F(GoEnableDisableHandlerTest, ShowsInOrderThenHidesInOrder) {
  ClassEnableDisableGos gos;
  tw::GameObject* a = Probed("A", false);
  tw::GameObject* b = Probed("B", false);
  tw::GameObject* c = Probed("C", true);
  // B stands before A, so the expected trace follows the order of the list and not that of
  // creation. C writes no "on" line because it is already shown.
  gos.EnableGos = {b, nullptr, a, c};  // c is shown (already is) and then hidden
  gos.DisableGos = {c, nullptr};
  trace.clear();
  GoEnableDisableHandler::FncEnableDisableGos(gos);
  EXPECT_EQ(trace, (Trace{"on:B", "on:A", "off:C"}));
}

TEST_F(GoEnableDisableHandlerTest, HidingItsOwnObjectAtTheDisabledMomentIsSafe) {
  // A handler whose disable list holds an object that holds it again: no endless recursion.
  tw::GameObject* owner = world.CreateObject("Owner");
  auto* h = owner->AddComponent<GoEnableDisableHandler>();
  h->EnableDisableAt = EnableDisablePoints::Disabled;
  tw::GameObject* other = Probed("Other", true);
  // The owner comes first in its own list, so it is asked to hide while its own hiding is still
  // under way. Other stands after it and shows that the list is still worked through to the end.
  h->ClsEnableDisableGos.DisableGos = {owner, other};
  owner->SetActive(false);
  EXPECT_FALSE(other->activeSelf());
}

// ---- tweens

// Counts the slider one-shots.
class SliderSounds : public SoundController {
 public:
  int sliders = 0;

 protected:
  // Takes the place of real playback. Clips are compared by identity, so a one-shot of another
  // clip is not counted.
  void PlayOneShotOn(tw::AudioSource*, const tw::Ref<tw::AudioClip>& clip, float) override {
    if (clip.get() == Slider.get()) ++sliders;
  }
};

class TweensTest : public GarageTest {
 protected:
  // The base part must run first: it makes the world current, installs tweens and audio, and
  // clears SoundController::Static, so a controller made earlier would be lost to the tests.
  void SetUp() override {
    GarageTest::SetUp();
    tw::GameObject* o = world.CreateObject("SoundController");
    sounds = o->AddComponent<SliderSounds>();
    // The clip belongs to the fixture and is handed over by address. TearDown shuts the world down
    // before the fixture's members are destroyed, so the clip outlives the controller.
    sounds->Slider = &slider;
    sounds->genericAudioSource =
        world.CreateObject("Generic", &o->transform())->AddComponent<tw::AudioSource>();
  }
  // An inactive element at `place` under a parent, with its tweens authored; Enable() slides it.
  tweens* Element(Tweenbuttons kind, tw::Vec3 place = {5, 7, 0}) {
    tw::GameObject* parent = world.CreateObject("Panel");
    // An offset parent makes local and world positions differ, so a slide that mixed them up would
    // miss the expected places by 100.
    parent->transform().SetPosition({100, 0, 0});
    element = world.CreateObject("Element", &parent->transform());
    element->transform().SetLocalPosition(place);
    // Hidden before the component is added, because enabling starts the slide and the kind has to
    // be chosen by then.
    element->SetActive(false);
    auto* t = element->AddComponent<tweens>();
    t->buttonTween = kind;
    return t;
  }
  tw::Vec3 Local() const { return element->transform().localPosition(); }

  tw::AudioClip slider{"Slider", 8000, 1, std::vector<int16_t>(800, 1000)};
  SliderSounds* sounds = nullptr;
  tw::GameObject* element = nullptr;
};

void ExpectNear(tw::Vec3 a, tw::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The offset is added to or taken from the place on one axis: to the left 5 - 20 = -15, from below
// 7 - 40 = -33. inGameEndScroller differs: it starts at its place and ends at the parent's origin.
TEST_F(TweensTest, SlideInTable) {
  struct Case {
    Tweenbuttons kind;
    tw::Vec3 startsAt;  // local, with OffsetPos (20, 40, 0) and the place (5, 7, 0)
    tw::Vec3 endsAt;
    // 50 frames last 1 s and 25 frames last 0.5 s.
    int frames;  // of 0.02 s to settle
    bool sound;
  };
  const Case cases[] = {
      {Tweenbuttons::inGameEndScroller, {5, 7, 0}, {0, 0, 0}, 50, true},
      {Tweenbuttons::slideToLeftSide, {-15, 7, 0}, {5, 7, 0}, 50, true},
      {Tweenbuttons::slideToRightSide, {25, 7, 0}, {5, 7, 0}, 50, true},
      {Tweenbuttons::bringToTop, {5, 47, 0}, {5, 7, 0}, 50, true},
      {Tweenbuttons::bringToDown, {5, -33, 0}, {5, 7, 0}, 25, false},
      {Tweenbuttons::slideToLeftSideFast, {-15, 7, 0}, {5, 7, 0}, 25, false},
      {Tweenbuttons::slideToRightSideFast, {25, 7, 0}, {5, 7, 0}, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    tweens* t = Element(c.kind);
    sounds->sliders = 0;
    element->SetActive(true);
    // startPos holds the authored place, not the shifted position the slide begins from.
    ExpectNear(t->startPos, {5, 7, 0});
    ExpectNear(Local(), c.startsAt);
    EXPECT_EQ(sounds->sliders, c.sound ? 1 : 0);
    // Pins the duration from both sides: three frames before the end the element must still be
    // away from its goal, so a shorter slide fails here and a longer one fails after the next
    // three.
    Step(c.frames - 3);
    const tw::Vec3 before = Local();
    EXPECT_GT(std::abs(before.x - c.endsAt.x) + std::abs(before.y - c.endsAt.y), 0.01f);
    Step(3);
    ExpectNear(Local(), c.endsAt);
    Step(10);
    ExpectNear(Local(), c.endsAt);
    // Destroying the parent takes the element with it, so the next case starts with its own pair.
    world.DestroyImmediate(element->transform().parent()->gameObject());
  }
}

TEST_F(TweensTest, BringToTopStartsFortyAboveAndOvershootsSlightlyOnTheWayBack) {
  tweens* t = Element(Tweenbuttons::bringToTop);
  ASSERT_EQ(t->OffsetPos, tw::Vec3(20, 40, 0));  // the new value
  element->SetActive(true);
  EXPECT_FLOAT_EQ(Local().y, 47.0f);
  float lowest = Local().y;
  // Looked at frame by frame, since the overshoot happens during the slide and leaves no mark on
  // the final position.
  for (int i = 0; i < 50; ++i) {
    Step();
    lowest = std::min(lowest, Local().y);
  }
  // Past the place by a little (an in-out back ease overshoots by about a tenth), then settled.
  EXPECT_LT(lowest, 7.0f - 1.0f);
  // The slide covers 40, a tenth of which is 4, so the lowest point lies near 3, well between the
  // limits of 6 and -1.
  EXPECT_GT(lowest, 7.0f - 8.0f);
  EXPECT_FLOAT_EQ(Local().y, 7.0f);
}

TEST_F(TweensTest, DisablingMidSlidePutsItBackAndTheNextEnablingSlidesFromThePlaceAgain) {
  Element(Tweenbuttons::slideToRightSide);
  element->SetActive(true);
  // 0.4 s into a slide of 1 s.
  Step(20);
  ASSERT_GT(std::abs(Local().x - 5.0f), 0.5f);  // under way
  element->SetActive(false);
  // The tight tolerance asks for the place itself. Were the halfway position kept, the next
  // enabling could take it for the place and the element would drift with each interruption.
  ExpectNear(Local(), {5, 7, 0}, 1e-6f);
  // Longer than a whole slide, so a tween left running would show.
  Step(60);  // nothing moves it while it is away
  ExpectNear(Local(), {5, 7, 0}, 1e-6f);
  element->SetActive(true);
  ExpectNear(Local(), {25, 7, 0});
  Step(50);
  ExpectNear(Local(), {5, 7, 0});
}

TEST_F(TweensTest, OffsetIsAppliedInTheElementsOwnSpace) {
  Element(Tweenbuttons::bringToTop);
  // A quarter turn about z carries the offset (0, 40, 0) over to the x axis, leaving about nothing
  // on y.
  element->transform().SetLocalEulerAngles({0, 0, 90});
  element->SetActive(true);
  const tw::Vec3 moved = Local() - tw::Vec3(5, 7, 0);
  EXPECT_NEAR(std::hypot(moved.x, moved.y), 40.0f, 1e-3f);
  EXPECT_NEAR(std::abs(moved.x), 40.0f, 1e-3f);  // its "up" is sideways
  Step(50);
  ExpectNear(Local(), {5, 7, 0});
}

TEST_F(TweensTest, PausedGameHoldsTheSlide) {
  Element(Tweenbuttons::bringToTop);
  element->SetActive(true);
  world.time().timeScale = 0;
  // Twice the length of the slide, yet no game time passes; the full 50 frames are still needed
  // afterwards.
  Step(100);
  EXPECT_FLOAT_EQ(Local().y, 47.0f);
  world.time().timeScale = 1;
  Step(50);
  EXPECT_FLOAT_EQ(Local().y, 7.0f);
}

TEST_F(TweensTest, WithoutASoundPlayerItStillSlides) {
  // Destroying the controller's object must also clear the shared pointer, which the next line
  // makes sure of before the slide is tried.
  world.DestroyImmediate(sounds->gameObject());
  ASSERT_EQ(SoundController::Static, nullptr);
  Element(Tweenbuttons::slideToLeftSide);
  element->SetActive(true);
  ExpectNear(Local(), {-15, 7, 0});
  Step(50);
  ExpectNear(Local(), {5, 7, 0});
}

}  // namespace
