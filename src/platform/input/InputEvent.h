// One raw input event (a key, the pointer, a finger, the tilt sensor, a game controller, the
// window) as the back-ends deliver it and as tests and input scripts inject it.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace tw {

enum class ControllerAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class ControllerButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

struct InputEvent {
  enum class Type {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,  // the mouse (or the pointer a touch drives)
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,   // one finger
    Acceleration,  // a reading of the device's tilt sensor
    ControllerAdded,
    ControllerRemoved,
    ControllerAxisMotion,
    ControllerButtonDown,
    ControllerButtonUp,
    FocusGained,
    FocusLost,
    Quit,
  };

  Type type = Type::KeyDown;
  Key key = Key::None;
  int button = 0;              // pointer button: 0 primary (left), 1 secondary (right), 2 middle
  Vec2 position{0, 0};         // pixels, top-left origin (pointer and touch events)
  int64_t id = 0;              // a finger's id as the device reports it; a controller's id
  bool fromTouch = false;      // a pointer event the system synthesised from a finger
  Vec3 acceleration{0, 0, 0};  // in g, y up the screen, z out of the screen (face up reads z -1)
  ControllerAxis axis = ControllerAxis::LeftX;
  ControllerButton controllerButton = ControllerButton::A;
  float value = 0;  // controller axis: sticks -1..1 (y down positive), triggers 0..1

  static InputEvent KeyEvent(Key k, bool down) {
    InputEvent e;
    e.type = down ? Type::KeyDown : Type::KeyUp;
    e.key = k;
    return e;
  }
  static InputEvent PointerMoveEvent(Vec2 p, bool fromTouch = false) {
    InputEvent e;
    e.type = Type::PointerMove;
    e.position = p;
    e.fromTouch = fromTouch;
    return e;
  }
  static InputEvent PointerButtonEvent(int button, bool down, Vec2 p, bool fromTouch = false) {
    InputEvent e;
    e.type = down ? Type::PointerDown : Type::PointerUp;
    e.button = button;
    e.position = p;
    e.fromTouch = fromTouch;
    return e;
  }
  static InputEvent TouchEvent(Type t, int64_t fingerId, Vec2 p) {
    InputEvent e;
    e.type = t;
    e.id = fingerId;
    e.position = p;
    return e;
  }
  static InputEvent AccelerationEvent(Vec3 g) {
    InputEvent e;
    e.type = Type::Acceleration;
    e.acceleration = g;
    return e;
  }
  static InputEvent ControllerAxisEvent(ControllerAxis a, float v, int64_t controller = 0) {
    InputEvent e;
    e.type = Type::ControllerAxisMotion;
    e.axis = a;
    e.value = v;
    e.id = controller;
    return e;
  }
  static InputEvent ControllerButtonEvent(ControllerButton b, bool down, int64_t controller = 0) {
    InputEvent e;
    e.type = down ? Type::ControllerButtonDown : Type::ControllerButtonUp;
    e.controllerButton = b;
    e.id = controller;
    return e;
  }
  static InputEvent Simple(Type t, int64_t id = 0) {
    InputEvent e;
    e.type = t;
    e.id = id;
    return e;
  }
};

}  // namespace tw
