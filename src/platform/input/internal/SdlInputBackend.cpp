// The SDL back-end of the input service: drains SDL's event queue (the window the renderer
// opened, keyboard, mouse, fingers, game controllers, the accelerometer) into InputEvents.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/input/internal/InputBackend.h"
#include "platform/sdl/SdlSubsystems.h"

namespace tw {
namespace {

// Drains SDL's event queue once per poll and turns each event it knows into at most one
// InputEvent, handed straight to the caller's function. Start must succeed before the first poll:
// it sets the hints, acquires the SDL subsystems and opens an accelerometer if there is one. Mouse
// and finger positions are converted to window pixels on the way. Game controllers are opened and
// closed as their added and removed events come through the same queue, so the set of open pads
// follows the event order. The destructor closes the devices and then gives back the subsystems
// that Start recorded.
Key KeyFromSdl(SDL_Keycode k) {
  // Letters, digits and F1 to F12 are mapped by offset, so the matching runs in Key must stay
  // contiguous and in the same order. SDLK_c, for example, is SDLK_a + 2 and becomes Key::A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back key
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_PAUSE:
      return Key::Pause;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Quote;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKQUOTE:
      return Key::BackQuote;
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_KP_1:
      return Key::Keypad1;
    case SDLK_KP_2:
      return Key::Keypad2;
    case SDLK_KP_3:
      return Key::Keypad3;
    case SDLK_KP_4:
      return Key::Keypad4;
    case SDLK_KP_5:
      return Key::Keypad5;
    case SDLK_KP_6:
      return Key::Keypad6;
    case SDLK_KP_7:
      return Key::Keypad7;
    case SDLK_KP_8:
      return Key::Keypad8;
    case SDLK_KP_9:
      return Key::Keypad9;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    case SDLK_KP_PLUS:
      return Key::KeypadPlus;
    case SDLK_KP_MINUS:
      return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY:
      return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE:
      return Key::KeypadDivide;
    case SDLK_KP_PERIOD:
      return Key::KeypadPeriod;
    // None tells Translate to deliver nothing for this key.
    default:
      return Key::None;
  }
}

// The result numbers left, right, middle as 0, 1, 2, while SDL counts left, middle, right from 1,
// so a plain subtraction would swap right and middle. Other buttons give -1, which Translate
// drops.
int ButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Owns the opened pads and the sensor, and holds one shared count for each subsystem bit set in
// subsystems_.
class SdlInputBackend final : public InputBackend {
 public:
  explicit SdlInputBackend(const InputOptions& o) : fallbackSize_(o.fallbackScreenSize) {}

  // Only the event subsystem is required: without it the result is false and nothing has been
  // acquired. Controllers and the sensor are optional, and the back-end runs on without them.
  bool Start() {
    // We turn the mouse into a finger ourselves (handheld mode); fingers still move the mouse,
    // and the accelerometer is read as a sensor, not as a joystick.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The mouse events SDL makes from fingers carry SDL_TOUCH_MOUSEID, which Translate passes on
    // as a flag so the receiver can tell them from a real mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // SDL is shared with the renderer: acquire through the shared counts so neither module
    // shuts SDL down under the other.
    std::string why;
    if (!SdlAcquire(SDL_INIT_EVENTS, &why)) {
      Log::Error("input: SDL events unavailable: {}", why);
      return false;
    }
    // A bit is set only after its acquire succeeded, because the destructor releases exactly the
    // bits found here.
    subsystems_ |= SDL_INIT_EVENTS;
    // Connected controllers announce themselves with device-added events.
    if (SdlAcquire(SDL_INIT_GAMECONTROLLER, &why))
      subsystems_ |= SDL_INIT_GAMECONTROLLER;
    else
      Log::Info("input: no game controller support: {}", why);
    if (SdlAcquire(SDL_INIT_SENSOR, &why)) {
      subsystems_ |= SDL_INIT_SENSOR;
      // Takes the first accelerometer that opens; one that fails to open leaves sensor_ null and
      // the search goes on. SDL sends updates only for opened sensors.
      for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
          sensor_ = SDL_SensorOpen(i);
          if (sensor_) break;
        }
    }
    return true;
  }

  // The devices must be closed while their subsystems are still up, so the releases come last, in
  // the reverse of the order in which Start acquired them. After a failed Start there is nothing
  // to close or release.
  ~SdlInputBackend() override {
    for (auto& [id, gc] : pads_) SDL_GameControllerClose(gc);
    if (sensor_) SDL_SensorClose(sensor_);
    for (Uint32 s : {SDL_INIT_SENSOR, SDL_INIT_GAMECONTROLLER, SDL_INIT_EVENTS})
      if (subsystems_ & s) SdlRelease(s);
  }

  // Delivery happens inside this call, event by event, until the queue is empty. SDL_PollEvent
  // also pumps the system's events, so this belongs on the thread that set up the video.
  void Poll(const std::function<void(const InputEvent&)>& deliver) override {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Translate(ev, deliver);
  }

 private:
  // Pixels per window point (HiDPI windows report the mouse in points).
  Vec2 PixelScale(Uint32 windowId) const {
    // An event may carry window id 0 or name a window that is already gone; its coordinates then
    // pass through unscaled.
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) return {1, 1};
    int pw = 0, ph = 0, xw = 0, xh = 0;
    SDL_GetWindowSize(w, &pw, &ph);
    SDL_GetWindowSizeInPixels(w, &xw, &xh);
    // A size of zero would divide by zero below or squash every position to 0.
    if (pw <= 0 || ph <= 0 || xw <= 0 || xh <= 0) return {1, 1};
    // A window of 800x600 points with 1600x1200 pixels gives {2, 2}, so a mouse at (100, 50) is
    // reported at (200, 100).
    return {static_cast<float>(xw) / pw, static_cast<float>(xh) / ph};
  }

  // Finds the size that finger positions are multiplied by. It tries the event's own window, then
  // the one with mouse focus, then the one with keyboard focus, and ends with the size from the
  // options, so touches still get a position when no window is known.
  Vec2 WindowPixels(Uint32 windowId) const {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) {
      int xw = 0, xh = 0;
      SDL_GetWindowSizeInPixels(w, &xw, &xh);
      if (xw > 0 && xh > 0) return {static_cast<float>(xw), static_cast<float>(xh)};
    }
    return fallbackSize_;
  }

  // Events without a case here are dropped. The cases that touch pads_ or sensor_ also keep those
  // members in step with the devices.
  void Translate(const SDL_Event& ev, const std::function<void(const InputEvent&)>& deliver) {
    using T = InputEvent::Type;
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        deliver(InputEvent::Simple(T::Quit));
        break;
      // On a phone, leaving and re-entering the foreground is reported like a desktop window
      // losing and gaining focus.
      case SDL_APP_WILLENTERBACKGROUND:
        deliver(InputEvent::Simple(T::FocusLost));
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        deliver(InputEvent::Simple(T::FocusGained));
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          deliver(InputEvent::Simple(T::FocusGained));
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          deliver(InputEvent::Simple(T::FocusLost));
        else if (ev.window.event == SDL_WINDOWEVENT_CLOSE)
          deliver(InputEvent::Simple(T::Quit));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key makes SDL repeat its key-down; dropping the repeats leaves one press and one
        // release per hold.
        if (ev.key.repeat) break;
        // The keycode follows the user's keyboard layout, so a key is known by its label and not
        // by its place on the board.
        Key k = KeyFromSdl(ev.key.keysym.sym);
        if (k != Key::None) deliver(InputEvent::KeyEvent(k, ev.type == SDL_KEYDOWN));
        break;
      }
      case SDL_MOUSEMOTION: {
        Vec2 s = PixelScale(ev.motion.windowID);
        deliver(InputEvent::PointerMoveEvent({ev.motion.x * s.x, ev.motion.y * s.y},
                                             ev.motion.which == SDL_TOUCH_MOUSEID));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int b = ButtonFromSdl(ev.button.button);
        if (b < 0) break;
        Vec2 s = PixelScale(ev.button.windowID);
        deliver(InputEvent::PointerButtonEvent(b, ev.type == SDL_MOUSEBUTTONDOWN,
                                               {ev.button.x * s.x, ev.button.y * s.y},
                                               ev.button.which == SDL_TOUCH_MOUSEID));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, not in points, so the full pixel
        // size is the factor: x = 0.5 in a window 1920 pixels wide becomes 960.
        Vec2 size = WindowPixels(ev.tfinger.windowID);
        Vec2 p{ev.tfinger.x * size.x, ev.tfinger.y * size.y};
        // Finger ids are per touch device; fold the device in so two devices never collide.
        int64_t id = static_cast<int64_t>(ev.tfinger.fingerId) +
                     static_cast<int64_t>(ev.tfinger.touchId) * 1000003;
        T t = ev.type == SDL_FINGERDOWN ? T::TouchBegin
              : ev.type == SDL_FINGERUP ? T::TouchEnd
                                        : T::TouchMove;
        deliver(InputEvent::TouchEvent(t, id, p));
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // In an added event `which` is a device index, valid only for opening. The other
        // controller events carry the instance id, which stays the same while the device is
        // connected, so pads_ is keyed by that id.
        SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
        if (!gc) {
          Log::Error("input: cannot open game controller {}: {}", ev.cdevice.which, SDL_GetError());
          break;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        // SDL counts the opens of one controller, so opening a known pad again only raised its
        // count. No second ControllerAdded is delivered.
        if (pads_.count(id)) {
          SDL_GameControllerClose(gc);  // already open: the extra reference goes
          break;
        }
        pads_[id] = gc;
        Log::Info("input: game controller '{}' connected",
                  SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?");
        deliver(InputEvent::Simple(T::ControllerAdded, id));
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(ev.cdevice.which);
        // A pad that could not be opened was never announced, so its removal is not reported
        // either.
        if (it == pads_.end()) break;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        deliver(InputEvent::Simple(T::ControllerRemoved, ev.cdevice.which));
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        ControllerAxis a;
        switch (ev.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX:
            a = ControllerAxis::LeftX;
            break;
          case SDL_CONTROLLER_AXIS_LEFTY:
            a = ControllerAxis::LeftY;
            break;
          case SDL_CONTROLLER_AXIS_RIGHTX:
            a = ControllerAxis::RightX;
            break;
          case SDL_CONTROLLER_AXIS_RIGHTY:
            a = ControllerAxis::RightY;
            break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            a = ControllerAxis::TriggerLeft;
            break;
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            a = ControllerAxis::TriggerRight;
            break;
          default:
            // Leaves before `a` is read, since an axis without a case has given it no value.
            return;
        }
        // Scales the 16-bit value so that 32767 becomes 1.0 and 0 stays 0. SDL's signs are kept,
        // so a stick pushed down gives a positive Y.
        deliver(InputEvent::ControllerAxisEvent(a, ev.caxis.value / 32767.0f, ev.caxis.which));
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // Our button enum follows SDL's order up to the d-pad; later buttons are not used.
        if (ev.cbutton.button < static_cast<int>(ControllerButton::Count))
          deliver(InputEvent::ControllerButtonEvent(
              static_cast<ControllerButton>(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN,
              ev.cbutton.which));
        break;
      case SDL_SENSORUPDATE:
        // Another part of the program sharing SDL may have opened other sensors, and their updates
        // arrive in the same queue.
        if (sensor_ && ev.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
          // SDL reports the reaction to gravity in m/s²; we report gravity's pull in g.
          const float g = SDL_STANDARD_GRAVITY;
          // Dividing by g and flipping the sign turns a reading of 9.80665 on one axis into -1 on
          // that axis.
          deliver(InputEvent::AccelerationEvent(
              {-ev.sensor.data[0] / g, -ev.sensor.data[1] / g, -ev.sensor.data[2] / g}));
        }
        break;
      default:
        break;
    }
  }

  Vec2 fallbackSize_;
  // SDL_INIT_* bits of the subsystems this object has acquired and must release.
  Uint32 subsystems_ = 0;
  // Null when no accelerometer was found or opened.
  SDL_Sensor* sensor_ = nullptr;
  // Open controllers by instance id; each entry holds one SDL open that must be closed once.
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
};

// Translate casts SDL's button number straight to ControllerButton, so these two pin both ends of
// the shared run at compile time. Reordering the enum's ends stops the build instead of mixing up
// buttons.
static_assert(static_cast<int>(ControllerButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(ControllerButton::A) == SDL_CONTROLLER_BUTTON_A);

}  // namespace

// Start runs outside the constructor so that a failure can be returned as nullptr; the half-made
// object is destroyed on the way out.
std::unique_ptr<InputBackend> MakeSdlInputBackend(const InputOptions& options) {
  auto b = std::make_unique<SdlInputBackend>(options);
  if (!b->Start()) return nullptr;
  return b;
}

}  // namespace tw
