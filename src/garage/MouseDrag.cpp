// The detector's pointer handling, once per frame after the input stage and the canvas UI's pass.
#include "garage/MouseDrag.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

TW_COMPONENT(MouseDrag) { t.Method("CountDragEnd", &MouseDrag::CountDragEnd); }

void MouseDrag::Down(tw::Vec2 at) {
  downPosition = at;
  last_ = at;
  pressed_ = true;
  isMousePressed = true;
}

void MouseDrag::Dragged() {
  CancelInvoke("CountDragEnd");
  counter = 0;
  isDrag = true;
}

void MouseDrag::Up(tw::Vec2 at) {
  pressed_ = false;
  isMousePressed = false;
  if (std::fabs(at.x - downPosition.x) < kTapPixels || std::fabs(at.y - downPosition.y) < kTapPixels) {
    isDrag = false;  // a tap
    return;
  }
  counter = 0;
  InvokeRepeating("CountDragEnd", kCountInterval, kCountInterval);
}

void MouseDrag::CountDragEnd() {
  counter += world().time().deltaTime;
  if (counter > kCountLimit) {
    isDrag = false;
    CancelInvoke("CountDragEnd");
  }
}

void MouseDrag::OnFrame() {
  tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  if (in->isHandheld()) {
    if (in->touchCount() > 1) isDrag = false;
    if (in->touchCount() == 0) {
      if (pressed_) Up(last_);  // the finger was taken by the UI or lifted unseen
      return;
    }
    const tw::Touch& t = in->GetTouch(0);
    switch (t.phase) {
      case tw::TouchPhase::Began: Down(t.position); break;
      case tw::TouchPhase::Moved:
        if (!pressed_) break;
        last_ = t.position;
        if (in->touchCount() == 1) Dragged();
        break;
      case tw::TouchPhase::Ended:
      case tw::TouchPhase::Canceled:
        if (pressed_) Up(t.position);
        break;
      case tw::TouchPhase::Stationary: break;
    }
    return;
  }
  const tw::Vec2 p = in->mousePosition();
  if (in->GetMouseButtonDown(0)) {
    Down(p);
  } else if (pressed_) {
    // The release may happen over the canvas, which hides it from the world: the raw button says.
    if (!in->GetMouseButtonRaw(0)) {
      Up(p);
    } else if (p != last_) {
      last_ = p;
      Dragged();
    }
  }
}

void MouseDrag::OnDisabled() {
  pressed_ = false;
  isMousePressed = false;
  isDrag = false;
  CancelInvoke("CountDragEnd");
}
