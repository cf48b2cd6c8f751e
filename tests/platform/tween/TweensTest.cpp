// Tweens stepped headless on a World: timing, spaces, pausing, callbacks by name and by callable,
// colours through accessors, cancelling, destroyed targets, and take-over between tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/tween/ColorAccess.h"
#include "platform/tween/Tweens.h"

using namespace tw;

namespace {

// Target for callbacks given by name. The shared log of calls keeps updates and completions in one
// sequence, so a test can check their order as well as their number.
class Receiver : public Component {
 public:
  std::vector<float> values;
  std::vector<std::string> calls;
  void ChangeCashText(float v) {
    values.push_back(v);
    calls.push_back("update");
  }
  void ShowButtons() { calls.push_back("complete"); }
};

// Holds a colour that tweens can reach only through the accessor pair registered in SetUp.
class Tint : public Component {
 public:
  Color color = Color::White();
};
class TextTint : public Tint {};

}  // namespace

TW_LOCAL_COMPONENT(Receiver) {
  // Callbacks passed as strings are looked up under these names, so a renamed method needs its
  // string changed here and in the tests.
  t.Method("ChangeCashText", &Receiver::ChangeCashText).Method("ShowButtons", &Receiver::ShowButtons);
}

namespace {

class TweensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures the fixture, so it must be removed in TearDown, before the error list is
    // destroyed. Only errors are kept; other levels pass without effect on the tests.
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // Getter and setter for the base type; TextTint has no registration of its own and relies on
    // this one.
    ColorAccessors::Register<Tint>([](const Tint& t) { return t.color; },
                                   [](Tint& t, const Color& c) { t.color = c; });
  }
  void TearDown() override { Log::SetSink({}); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();  // 0.02 s each
  }

  World world;
  // Declared after the world because its initialiser uses it; swapping the two members would
  // install into a world not yet constructed.
  Tweens& tweens = InstallTweens(world);
  std::vector<std::string> errors;
};

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweensTest, InstallIsOncePerWorld) {
  // A second install hands back the existing service, so callers need not know whether another one
  // came first.
  EXPECT_EQ(&InstallTweens(world), &tweens);
  EXPECT_EQ(world.service<Tweens>(), &tweens);
}

TEST_F(TweensTest, MoveWaitsOutItsDelayAndLandsExactlyAtItsDuration) {
  GameObject* o = world.CreateObject("Panel");
  const Vec3 start(1, 2, 3), end(11, 2, 3);
  o->transform().SetPosition(start);
  // In frames of 0.02 s: 10 of delay, then 25 of movement, so the end is due on frame 35.
  TweenHandle h = tweens.MoveTo(o, end, 0.5f).Delay(0.2f).Easing(Ease::Linear);
  ASSERT_TRUE(h.valid());
  for (int k = 1; k <= 10; ++k) {  // the delay: 0.2 s
    world.StepFrame();
    ASSERT_EQ(o->transform().position(), start) << "frame " << k;
  }
  world.StepFrame();
  // The first moving frame is at 0.02 / 0.5 = 0.04, so x = 1 + 0.04 * 10 = 1.4.
  EXPECT_NEAR(o->transform().position().x, 1.4f, 1e-4f);
  // Frame 34 is at 0.48 / 0.5 = 0.96, one step before the end.
  Frames(23);  // 0.68 s in all
  EXPECT_LT(o->transform().position().x, 11.0f);
  EXPECT_TRUE(h.running());
  world.StepFrame();  // 0.70 s: delay plus duration
  EXPECT_EQ(o->transform().position(), end);
  EXPECT_FALSE(h.running());
  // Further frames show that a finished tween no longer writes to its object.
  Frames(5);
  EXPECT_EQ(o->transform().position(), end);
  EXPECT_EQ(tweens.runningCount(), 0);
}

TEST_F(TweensTest, DefaultEasingIsEaseOutExpo) {
  GameObject* o = world.CreateObject("Car");
  tweens.MoveTo(o, Vec3(10, 0, 0), 1.0f);
  Frames(25);  // half way
  // OutExpo at half way is 1 - 2^-5 = 0.96875.
  EXPECT_NEAR(o->transform().position().x, 10.0f * 0.96875f, 1e-3f);
}

TEST_F(TweensTest, LocalAndWorldMovesUnderAParentThatMoves) {
  GameObject* parent = world.CreateObject("Canvas");
  parent->transform().SetPosition(Vec3(10, 0, 0));
  parent->transform().SetEulerAngles(Vec3(0, 90, 0));
  parent->transform().SetLocalScale(Vec3(2, 2, 2));
  GameObject* local = world.CreateObject("Local", &parent->transform());
  GameObject* inWorld = world.CreateObject("World", &parent->transform());
  // Equal numbers in two spaces: this one is a goal relative to the parent, the next one a fixed
  // point in the world.
  tweens.MoveTo(local, Vec3(1, 0, 0), 0.5f).Local();
  tweens.MoveTo(inWorld, Vec3(1, 0, 0), 0.5f);
  Frames(10);
  parent->transform().SetPosition(Vec3(20, 5, 0));  // the parent moves half way through
  Frames(15);
  EXPECT_EQ(local->transform().localPosition(), Vec3(1, 0, 0));
  ExpectVec(local->transform().position(), parent->transform().TransformPoint(Vec3(1, 0, 0)));
  ExpectVec(local->transform().position(), Vec3(20, 5, -2));  // +x turned to -z, scaled by 2
  // The world goal holds although the parent moved by (10, 5, 0) on the way. A goal turned into
  // local coordinates once at the start would have been carried along with it.
  ExpectVec(inWorld->transform().position(), Vec3(1, 0, 0));
}

TEST_F(TweensTest, TimeScaleZeroFreezesAndResumes) {
  GameObject* o = world.CreateObject("Panel");
  TweenHandle h = tweens.MoveTo(o, Vec3(10, 0, 0), 1.0f).Easing(Ease::Linear);
  Frames(10);
  const Vec3 mid = o->transform().position();
  EXPECT_NEAR(mid.x, 2.0f, 1e-4f);
  world.time().timeScale = 0;
  // As many frames as the whole tween needs, so a clock that ignored the time scale would finish
  // it here.
  Frames(50);
  EXPECT_EQ(o->transform().position(), mid);
  EXPECT_TRUE(h.running());
  world.time().timeScale = 1;
  // 10 + 39 = 49 frames of unpaused time, one short of the full second.
  Frames(39);
  EXPECT_LT(o->transform().position().x, 10.0f);
  world.StepFrame();
  EXPECT_EQ(o->transform().position(), Vec3(10, 0, 0));
}

TEST_F(TweensTest, RealTimeTweensRunWhilePaused) {
  GameObject* o = world.CreateObject("PausePanel");
  tweens.MoveTo(o, Vec3(0, 10, 0), 0.5f).RealTime();
  world.time().timeScale = 0;
  // 25 frames of 0.02 s still count as 0.5 s for this tween, although game time stands still.
  Frames(25);
  EXPECT_EQ(o->transform().position(), Vec3(0, 10, 0));
}

TEST_F(TweensTest, ValueTweenCallsMethodsByNameEveryFrameAndOnceOnCompletion) {
  GameObject* tally = world.CreateObject("LevelComplete");
  auto* rx = tally->AddComponent<Receiver>();
  tweens.ValueTo(tally, 0.0f, 234.0f, 0.5f)
      .Easing(Ease::InOutCubic)
      .Delay(0.5f)
      .OnUpdate(tally, "ChangeCashText")
      .OnComplete(tally, "ShowButtons");
  // 0.48 s, still inside the delay: updates must not start until it is over.
  Frames(24);
  EXPECT_TRUE(rx->values.empty());
  Frames(100);
  // At least one call for each of the 25 frames in 0.5 s.
  ASSERT_GE(rx->values.size(), 25u);
  for (size_t i = 1; i < rx->values.size(); ++i) EXPECT_GE(rx->values[i], rx->values[i - 1]);
  // InOutCubic at 0.04 is 4 * 0.04^3 = 0.000256, so the first value is about 0.06.
  EXPECT_LT(rx->values.front(), 1.0f);
  // The last update carries the exact end value, so a displayed total does not stop at a rounded
  // neighbour.
  EXPECT_EQ(rx->values.back(), 234.0f);
  ASSERT_FALSE(rx->calls.empty());
  EXPECT_EQ(std::count(rx->calls.begin(), rx->calls.end(), "complete"), 1);
  EXPECT_EQ(rx->calls.back(), "complete");  // after the last per-frame call
  EXPECT_TRUE(errors.empty());
}

TEST_F(TweensTest, CallbacksByNameOnOneComponent) {
  GameObject* o = world.CreateObject("Both");
  auto* a = o->AddComponent<Receiver>();
  auto* b = o->AddComponent<Receiver>();
  // Aimed at one component, this reaches b alone. The next call names the object and reaches both
  // receivers, which gives a one call and b two. Both value tweens finish, so they do not displace
  // each other.
  tweens.ValueTo(o, 1.0f, 2.0f, 0.1f).OnComplete(static_cast<Component*>(b), "ShowButtons");
  tweens.ValueTo(o, 1.0f, 2.0f, 0.1f).OnComplete(o, "ShowButtons");
  Frames(10);
  EXPECT_EQ(a->calls, std::vector<std::string>{"complete"});
  EXPECT_EQ(b->calls, (std::vector<std::string>{"complete", "complete"}));
}

TEST_F(TweensTest, PerFrameCallableSeesRisingValuesForAMonotonicEase) {
  std::vector<float> seen;
  bool completed = false;
  // A value tween may have no owner; it then depends on no object being alive.
  tweens.ValueTo(nullptr, -5.0f, 5.0f, 0.4f)
      .Easing(Ease::InQuad)
      .OnUpdate([&](float v) { seen.push_back(v); })
      .OnComplete([&] { completed = true; });
  Frames(30);
  ASSERT_EQ(seen.size(), 20u);  // one call per frame of the 0.4 s
  // Strictly rising, so no value is delivered twice. InQuad's first step goes from -5 to -5 + 10 *
  // 0.05^2 = -4.975.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 5.0f);
  EXPECT_TRUE(completed);
}

TEST_F(TweensTest, MissingMethodIsReportedOnceAndTheTweenStillEnds) {
  GameObject* o = world.CreateObject("Tally");
  o->AddComponent<Receiver>();
  int done = 0;
  // No method is registered under this name. The lookup fails on each update, yet the tween runs
  // on to its completion.
  tweens.ValueTo(o, 0, 1, 0.2f).OnUpdate(o, "ChangeCashTxt").OnComplete([&] { ++done; });
  Frames(20);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(errors.size(), 1u);
  // The message has to name both the method and the object, or the faulty entry could not be found
  // in the content.
  EXPECT_NE(errors[0].find("ChangeCashTxt"), std::string::npos);
  EXPECT_NE(errors[0].find("Tally"), std::string::npos);
}

TEST_F(TweensTest, ColourTweenThroughAnAccessorAfterADelay) {
  GameObject* text = world.CreateObject("TotalCashEarned");
  auto* tint = text->AddComponent<TextTint>();  // a type derived from the registered one
  tweens.ColorTo(text, Color::Red(), 1.0f).Delay(1.2f).Easing(Ease::Linear);
  // 60 * 0.02 = 1.2 s, exactly the delay, so the colour is still untouched.
  Frames(60);
  EXPECT_EQ(tint->color, Color::White());
  Frames(25);
  // Half of the one second has passed; white to red lowers green from 1 to 0.5 while red stays at
  // 1.
  EXPECT_NEAR(tint->color.g, 0.5f, 1e-3f);
  EXPECT_EQ(tint->color.r, 1.0f);
  Frames(25);
  EXPECT_EQ(tint->color, Color::Red());
}

TEST_F(TweensTest, AlphaTweenLeavesTheOtherChannels) {
  GameObject* logo = world.CreateObject("logo");
  auto* tint = logo->AddComponent<Tint>();
  tint->color = Color(0.2f, 0.4f, 0.6f, 0.0f);
  tweens.AlphaTo(logo, 1.0f, 1.0f);
  Frames(50);
  // Exact equality on red, green and blue: an alpha tween must write them back unchanged.
  EXPECT_EQ(tint->color, Color(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(TweensTest, OvershootingColourStaysWithinRange) {
  GameObject* o = world.CreateObject("Badge");
  auto* tint = o->AddComponent<Tint>();
  tint->color = Color(0.5f, 0.5f, 0.5f, 1.0f);
  float lowest = 1, highest = 0;
  // OutBack reaches about 1.088 half way. Unclamped, green would be 0.5 + 0.5 * 1.088 = 1.044 and
  // red -0.044, so the channels must be limited during the run and not just at its end.
  tweens.ColorTo(o, Color(0, 1, 0.5f, 1), 0.5f).Easing(Ease::OutBack).OnUpdate([&](float) {
    lowest = std::min({lowest, tint->color.r, tint->color.g});
    highest = std::max({highest, tint->color.r, tint->color.g});
  });
  Frames(30);
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_EQ(tint->color, Color(0, 1, 0.5f, 1));
}

TEST_F(TweensTest, ColourThroughGetterAndSetter) {
  Color c = Color::Black();
  // The two callables refer to the local colour, which must live as long as the tween; here it
  // ends after 10 frames.
  tweens.ColorTo([&] { return c; }, [&](const Color& v) { c = v; }, Color(1, 1, 1, 0), 0.2f)
      .Easing(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  Frames(5);
  EXPECT_EQ(c, Color(1, 1, 1, 0));
}

TEST_F(TweensTest, ColourOfAnObjectWithoutColourIsAnError) {
  GameObject* o = world.CreateObject("Empty");
  // Nothing on this object has a colour accessor, so no tween is created and an invalid handle
  // comes back.
  TweenHandle h = tweens.ColorTo(o, Color::Red(), 1.0f);
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(h.Delay(1).running());  // setters on an invalid handle do nothing
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Empty"), std::string::npos);
  EXPECT_EQ(tweens.runningCount(), 0);
}

TEST_F(TweensTest, CancelByIdAndAllOfAnObject) {
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  int completions = 0;
  TweenHandle move = tweens.MoveTo(a, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++completions; });
  tweens.ScaleTo(a, Vec3(3, 3, 3), 1.0f).OnComplete([&] { ++completions; });
  tweens.MoveTo(b, Vec3(0, 10, 0), 0.5f).OnComplete([&] { ++completions; });
  Frames(10);
  const Vec3 stoppedAt = a->transform().position();
  EXPECT_TRUE(tweens.Cancel(move.id()));
  // The second call returns false because the id no longer names a running tween; cancelling twice
  // is harmless.
  EXPECT_FALSE(tweens.Cancel(move.id()));
  EXPECT_FALSE(move.running());
  // The scale tween remains: cancelling by id leaves the object's other tweens running.
  EXPECT_EQ(tweens.runningCount(a), 1);
  EXPECT_EQ(tweens.CancelAll(a), 1);
  EXPECT_EQ(tweens.runningCount(a), 0);
  const Vec3 scaleAt = a->transform().localScale();
  Frames(50);
  EXPECT_EQ(a->transform().position(), stoppedAt);
  EXPECT_EQ(a->transform().localScale(), scaleAt);
  EXPECT_EQ(b->transform().position(), Vec3(0, 10, 0));
  // Only b's move ran to its end. Cancelled tweens do not call their completion.
  EXPECT_EQ(completions, 1);
  // Returns the number of tweens stopped, which is zero as b's move ended long before.
  EXPECT_EQ(tween::Stop(b), 0);
}

TEST_F(TweensTest, CancelledIdIsNotReusedByTheNextTween) {
  GameObject* o = world.CreateObject("O");
  TweenHandle first = tweens.MoveTo(o, Vec3(1, 0, 0), 1.0f);
  first.Cancel();
  TweenHandle second = tweens.MoveTo(o, Vec3(2, 0, 0), 1.0f);
  EXPECT_NE(first.id(), second.id());
  EXPECT_FALSE(tweens.Cancel(first.id()));
  EXPECT_TRUE(second.running());
  // If the id had passed to the second tween, a delay of 5 s would keep it from arriving within
  // the 50 frames below.
  first.Easing(Ease::InBack).Delay(5);  // a stale handle touches nothing
  Frames(50);
  EXPECT_EQ(o->transform().position(), Vec3(2, 0, 0));
}

TEST_F(TweensTest, DestroyedTargetStopsSilently) {
  GameObject* car = world.CreateObject("TrafficCar");
  GameObject* owner = world.CreateObject("Tally");
  int completions = 0, updates = 0;
  tweens.RotateTo(car, Vec3(0, 25, 0), 1.0f).OnComplete([&] { ++completions; }).OnUpdate([&](float) { ++updates; });
  tweens.ValueTo(owner, 0, 1, 1.0f).OnComplete([&] { ++completions; });
  Frames(5);
  world.Destroy(car);  // at the end of the next frame
  world.DestroyImmediate(owner);
  world.StepFrame();
  // Taken after the step in which the car goes away, as its tween may still update in that frame.
  const int updatesBefore = updates;
  Frames(60);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.runningCount(), 0);
  // Losing a target is an ordinary end for a tween: neither a completion nor an error follows.
  EXPECT_TRUE(errors.empty());
}

TEST_F(TweensTest, TargetDestroyedByItsOwnCallback) {
  GameObject* o = world.CreateObject("Sticker");
  o->AddComponent<Receiver>();
  int frames = 0;
  tweens.ScaleTo(o, Vec3(2, 2, 2), 1.0f).OnUpdate([&](float) {
    // Destroys the target from inside its own tween's update, so nothing may touch the object once
    // the callback returns.
    if (++frames == 3) world.DestroyImmediate(o);
  });
  // A second tween on the same object, which has to end with it although its own callbacks play no
  // part in the destruction.
  tweens.ValueTo(o, 0, 1, 1.0f).OnUpdate(o, "ChangeCashText");
  Frames(60);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(tweens.runningCount(), 0);
}

TEST_F(TweensTest, CallbacksMayCancelTheirTweenAndStartNewOnes) {
  GameObject* o = world.CreateObject("Button");
  int completions = 0;
  // Declared before the tween is made, because the callback captures it by reference and reads it
  // when the first frame runs, after the assignment.
  TweenHandle self;
  self = tweens.ValueTo(o, 0, 1, 1.0f).OnUpdate([&](float) { self.Cancel(); }).OnComplete([&] { ++completions; });
  // A chain built from completion callbacks: right, then up.
  tweens.MoveTo(o, Vec3(1, 0, 0), 0.1f).OnComplete([&] {
    ++completions;
    // A tween is added while the service is handling a completion, so its storage has to stand
    // growth at that moment.
    tweens.MoveTo(o, Vec3(1, 1, 0), 0.1f).OnComplete([&] { ++completions; });
  });
  Frames(3);
  EXPECT_FALSE(self.running());
  Frames(20);
  // Both counts come from the chain; the tween that cancelled itself adds none.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(o->transform().position(), Vec3(1, 1, 0));
}

TEST_F(TweensTest, NewerTweenOfTheSameKindTakesOverWhenItsDelayEnds) {
  GameObject* panel = world.CreateObject("ControlSelection");
  int firstDone = 0;
  tweens.MoveTo(panel, Vec3(10, 0, 0), 0.5f).OnComplete([&] { ++firstDone; });
  tweens.ScaleTo(panel, Vec3(2, 2, 2), 0.5f);  // another kind: unaffected
  Frames(10);
  // Issued at frame 10 with 5 frames of delay, so it takes over around frame 15, well before the
  // first move would end at frame 25.
  tweens.MoveTo(panel, Vec3(0, 0, 5), 0.5f).Delay(0.1f);
  Frames(4);
  // Creating the tween displaces nothing: the first move, the scale and the waiting move all count
  // as running.
  EXPECT_EQ(tweens.runningCount(panel), 3);  // still waiting
  Frames(40);
  // A displaced tween is dropped without its completion, just like a cancelled one.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(panel->transform().position(), Vec3(0, 0, 5));
  EXPECT_EQ(panel->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(TweensTest, DelayedTweensChainOnOneObject) {
  GameObject* o = world.CreateObject("Replay");
  std::vector<float> xs;
  tweens.MoveTo(o, Vec3(10, 0, 0), 0.5f).Easing(Ease::Linear);
  // The start position is read when the delay ends, not here. Read now it would be 0, equal to the
  // goal, and the object would not travel back.
  tweens.MoveTo(o, Vec3(0, 0, 0), 0.5f).Delay(0.5f).Easing(Ease::Linear);
  Frames(25);
  EXPECT_EQ(o->transform().position(), Vec3(10, 0, 0));
  Frames(13);
  // 13 frames are 0.26 s, or 0.52 of the way from 10 to 0: 10 * 0.48 = 4.8.
  EXPECT_NEAR(o->transform().position().x, 4.8f, 1e-3f);
  Frames(12);
  EXPECT_EQ(o->transform().position(), Vec3(0, 0, 0));
}

TEST_F(TweensTest, RotateTurnsTheShortWayToWorldEulerAngles) {
  GameObject* car = world.CreateObject("TrafficCar");
  // From 350 to 8 is 18 degrees through 0, against 342 the other way.
  car->transform().SetEulerAngles(Vec3(0, 350, 0));
  float maxDistance = 0;
  tweens.RotateTo(car, Vec3(0, 8, 0), 2.0f).OnUpdate([&](float) {
    // The signed difference to 0 makes 350 count as 10 degrees away, not 350. The start is the
    // farthest point on the short way, hence the bound of 10.
    maxDistance = std::max(maxDistance, std::fabs(DeltaAngle(car->transform().eulerAngles().y, 0)));
  });
  Frames(100);
  EXPECT_LE(maxDistance, 10.01f);  // through 0, never round by 180
  ExpectVec(car->transform().eulerAngles(), Vec3(0, 8, 0), 1e-3f);
}

TEST_F(TweensTest, LocalRotateUnderATurnedParent) {
  GameObject* parent = world.CreateObject("Showroom");
  parent->transform().SetEulerAngles(Vec3(0, 90, 0));
  GameObject* child = world.CreateObject("Platform", &parent->transform());
  tweens.RotateTo(child, Vec3(0, 30, 0), 0.2f).Local();
  Frames(10);
  ExpectVec(child->transform().localEulerAngles(), Vec3(0, 30, 0), 1e-3f);
  // The parent's 90 degrees plus the local 30, both about y.
  ExpectVec(child->transform().eulerAngles(), Vec3(0, 120, 0), 1e-3f);
}

TEST_F(TweensTest, ScaleFromFiveTimesLandsOnTheOriginalScale) {
  GameObject* sticker = world.CreateObject("NewRecordSticker");
  const Vec3 original(0.8f, 0.8f, 0.8f);
  sticker->transform().SetLocalScale(original * 5.0f);
  tweens.ScaleTo(sticker, original, 0.5f).Easing(Ease::OutQuad).Delay(0.3f);
  // 15 frames use up the 0.3 s delay; until then the enlarged scale must stand.
  Frames(15);
  EXPECT_EQ(sticker->transform().localScale(), original * 5.0f);
  Frames(25);
  EXPECT_EQ(sticker->transform().localScale(), original);
}

TEST_F(TweensTest, LoopAndPingPongNeverComplete) {
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  int completions = 0;
  tweens.MoveTo(a, Vec3(10, 0, 0), 0.5f).Easing(Ease::Linear).Loop(LoopType::PingPong).OnComplete([&] { ++completions; });
  tweens.MoveTo(b, Vec3(10, 0, 0), 0.5f).Easing(Ease::Linear).Loop(LoopType::Loop);
  Frames(12);  // 0.24 s
  EXPECT_NEAR(a->transform().position().x, 4.8f, 1e-3f);
  EXPECT_NEAR(b->transform().position().x, 4.8f, 1e-3f);
  Frames(26);  // 0.76 s: a on its way back, b on its second pass
  // 0.26 s into the second pass is 0.52: ping-pong comes back from 10 to 4.8, while the loop
  // starts again from 0 and reaches 5.2.
  EXPECT_NEAR(a->transform().position().x, 4.8f, 1e-3f);
  EXPECT_NEAR(b->transform().position().x, 5.2f, 1e-3f);
  // Four more seconds are eight more passes, and none of them counts as a completion.
  Frames(200);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.runningCount(), 2);
}

TEST_F(TweensTest, InactiveTargetStandsStill) {
  GameObject* o = world.CreateObject("Hidden");
  tweens.MoveTo(o, Vec3(10, 0, 0), 0.5f).Easing(Ease::Linear);
  Frames(5);
  const Vec3 at = o->transform().position();
  o->SetActive(false);
  // Ten times the frames already run, and more than the tween has left. Its clock stops along with
  // the movement.
  Frames(50);
  EXPECT_EQ(o->transform().position(), at);
  o->SetActive(true);
  // The 20 frames still owed of 25, so the tween resumes where it stopped.
  Frames(20);
  EXPECT_EQ(o->transform().position(), Vec3(10, 0, 0));
}

TEST_F(TweensTest, ZeroAndBadDurationsFinishOnTheFirstFrame) {
  GameObject* o = world.CreateObject("O");
  int done = 0;
  tweens.MoveTo(o, Vec3(3, 0, 0), 0.0f).OnComplete([&] { ++done; });
  tweens.ScaleTo(o, Vec3(2, 2, 2), std::nanf("")).OnComplete([&] { ++done; });
  tweens.RotateTo(o, Vec3(0, 45, 0), -1.0f).OnComplete([&] { ++done; });
  // Zero and negative durations are accepted without a message; all three tweens still finish on
  // the next frame.
  EXPECT_EQ(errors.size(), 1u);  // the NaN duration
  world.StepFrame();
  EXPECT_EQ(done, 3);
  EXPECT_EQ(o->transform().position(), Vec3(3, 0, 0));
  EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(TweensTest, BadTargetsAreReportedNotFollowed) {
  World other;
  GameObject* stranger = other.CreateObject("Stranger");
  // An object that belongs to no world, so there is no tween service to find through it.
  GameObject templ(nullptr, "Template");
  EXPECT_FALSE(tweens.MoveTo(nullptr, Vec3(1), 1).valid());
  EXPECT_FALSE(tweens.MoveTo(stranger, Vec3(1), 1).valid());
  EXPECT_FALSE(tween::MoveTo(&templ, Vec3(1), 1).valid());
  EXPECT_FALSE(tween::MoveTo(stranger, Vec3(1), 1).valid());  // no tweens installed there
  // One message for each of the four refused calls.
  EXPECT_EQ(errors.size(), 4u);
  // Leaves the fixture's world as the current one before the second world is destroyed at the end
  // of the scope.
  world.MakeCurrent();
}

TEST_F(TweensTest, ShorthandsUseTheTargetsWorld) {
  GameObject* o = world.CreateObject("O");
  TweenHandle h = tween::MoveTo(o, Vec3(0, 0, 4), 0.2f);
  EXPECT_TRUE(h.running());
  Frames(10);
  EXPECT_EQ(o->transform().position(), Vec3(0, 0, 4));
  tween::ScaleTo(o, Vec3(2), 1.0f);
  tween::ShakePosition(o, Vec3(1), 1.0f);
  // The move ended after its 10 frames, so what is stopped is the scale and the shake, even though
  // a shake is a different sort of tween.
  EXPECT_EQ(tween::Stop(o), 2);
}

}  // namespace
