// Touches: phases, deltas, finger ids, mouse-as-finger on handhelds only, UI consumption.
#include "InputTestSupport.h"

using namespace tw;
using tw::test::InputFixture;
using T = InputEvent::Type;

// Follows touches from begin to end through the per-frame list the input service keeps. Raw ids
// from the system are mapped to small finger ids, and each touch shows one phase per frame, so a
// test injects, steps and then reads. An ended or cancelled touch stays listed for one frame and
// is dropped by the next step, which also frees its finger id and its consumed mark. The handheld
// switch decides whether the left mouse button makes touches too.
class Touches : public InputFixture {
 protected:
  void Finger(T type, int64_t raw, Vec2 p) { input.Inject(InputEvent::TouchEvent(type, raw, p)); }
};

TEST_F(Touches, PhasesAndDeltasAcrossFrames) {
  Finger(T::TouchBegin, 900, {10, 20});
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  world.StepFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  Finger(T::TouchMove, 900, {15, 20});
  Finger(T::TouchMove, 900, {18, 24});
  world.StepFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // Both moves fall in one frame, so the delta runs from the last frame's position: (18,24) minus
  // (10,20) is (8,4), not the (3,4) of the last move alone.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(8, 4));
  EXPECT_EQ(input.GetTouch(0).position, Vec2(18, 24));
  EXPECT_EQ(input.GetTouch(0).startPosition, Vec2(10, 20));
  Finger(T::TouchEnd, 900, {18, 24});
  world.StepFrame();
  // The ended touch is still listed for this frame, which is the one chance to read its Ended
  // phase.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);  // out of range reads a default
}

TEST_F(Touches, FingerIdsAreTheLowestFreeAndCancelIsItsOwnPhase) {
  Finger(T::TouchBegin, 5001, {1, 1});
  Finger(T::TouchBegin, 5002, {2, 2});
  world.StepFrame();
  Finger(T::TouchCancel, 5001, {});
  world.StepFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  // The cancelled touch needs this extra frame to leave the list; only then is finger id 0 free
  // for the next touch.
  world.StepFrame();
  Finger(T::TouchBegin, 5003, {3, 3});
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 2);
  // The list keeps the surviving touch first and adds the new one after it, so an index into it is
  // not a finger id.
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);  // reused
  Finger(T::TouchMove, 777, {9, 9});         // no such finger: ignored
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(Touches, ATapWithinOneFrameBeginsThenEndsInTheNext) {
  Finger(T::TouchBegin, 1, {50, 60});
  Finger(T::TouchMove, 1, {52, 60});
  Finger(T::TouchEnd, 1, {52, 60});
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // The end was held back a frame, so a reader that looks once per frame sees Began before Ended
  // even for the quickest tap.
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Touches, MouseIsNoFingerOnADesktop) {
  input.Inject(InputEvent::PointerButtonEvent(0, true, {10, 10}));
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
}

TEST_F(Touches, MouseActsAsAFingerOnAHandheld) {
  input.SetHandheld(true);
  input.Inject(InputEvent::PointerMoveEvent({10, 10}));  // hovering makes no touch
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
  input.Inject(InputEvent::PointerButtonEvent(1, true, {10, 10}));  // nor does the right button
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
  // The right button is still down, and the left press begins a touch all the same.
  input.Inject(InputEvent::PointerButtonEvent(0, true, {10, 10}));
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(input.GetTouch(0).fromMouse);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButtonDown(0));  // the mouse still reads as the mouse
  input.Inject(InputEvent::PointerMoveEvent({30, 15}));
  world.StepFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the press at (10,10) to (30,15).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(20, 5));
  input.Inject(InputEvent::PointerButtonEvent(0, false, {30, 15}));
  world.StepFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Touches, PointerSynthesisedFromAFingerMakesNoSecondTouch) {
  input.SetHandheld(true);
  Finger(T::TouchBegin, 42, {100, 100});
  // The fromTouch flag prevents a double: on a handheld an unmarked left press would add a mouse
  // touch on top of the real finger.
  input.Inject(InputEvent::PointerButtonEvent(0, true, {100, 100}, /*fromTouch=*/true));
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 1);
  EXPECT_FALSE(input.GetTouch(0).fromMouse);
  EXPECT_TRUE(input.GetMouseButton(0));  // the system's pointer follows the finger
}

TEST_F(Touches, ConsumedTouchesAreLeftOutOfWorldQueriesUntilTheyEnd) {
  Finger(T::TouchBegin, 1, {1, 1});
  Finger(T::TouchBegin, 2, {2, 2});
  world.StepFrame();
  // The pointer id of a touch is its finger id, here 0, and not the raw id 1 it was injected with.
  input.SetPointerConsumed(0, true);
  ASSERT_EQ(input.touchCount(), 1);
  // With finger 0 filtered out, the indices close up and index 0 is now finger 1. allTouches still
  // lists both.
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.allTouches().size(), 2u);
  Finger(T::TouchEnd, 1, {1, 1});
  // The first frame reports the touch as Ended and the second removes it together with its mark.
  Frames(2);
  EXPECT_FALSE(input.IsPointerConsumed(0));  // the mark went with the touch
  Finger(T::TouchBegin, 3, {3, 3});
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 2);  // the new finger 0 is not consumed
}

TEST_F(Touches, FocusLossCancelsTouches) {
  Finger(T::TouchBegin, 1, {1, 1});
  world.StepFrame();
  input.Inject(InputEvent::Simple(T::FocusLost));
  world.StepFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // Canceled and not Ended, so a reader can tell an interrupted touch from a finger that was
  // lifted.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  Finger(T::TouchEnd, 1, {1, 1});  // the late lift of a cancelled finger is ignored
  world.StepFrame();
  EXPECT_EQ(input.touchCount(), 0);
}
