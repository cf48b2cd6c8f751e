// The input service of a World: keys, pointer, touches, tilt, named axes and game controllers,
// updated once at the start of every frame (Stage::Input) from a back-end (SDL events, or
// nothing but injected events for headless runs and tests).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"

namespace tw {

class World;
class InputScript;
class InputBackend;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;          // the lowest id free when the finger went down; kept until it lifts
  Vec2 position{0, 0};       // pixels, top-left origin
  Vec2 deltaPosition{0, 0};  // pixels moved since the previous frame
  Vec2 startPosition{0, 0};  // where the finger went down
  TouchPhase phase = TouchPhase::Began;
  bool fromMouse = false;  // the mouse acting as a finger (handheld mode)
};

// The pointer id of the mouse in pointer queries (touches use their fingerId, 0 and up).
inline constexpr int kMousePointerId = -1;

enum class InputBackendKind {
  Scripted,  // no device: only events injected by tests and input scripts (headless runs)
  Sdl,       // SDL's event queue: keyboard, mouse, fingers, window, controllers, accelerometer
};

struct InputOptions {
  InputBackendKind backend = InputBackendKind::Scripted;
  // The game runs as on a phone: the mouse acts as a finger and the game's handheld branches run.
  bool handheld = false;
  // Called when F11 goes down (the app toggles fullscreen). May be empty.
  std::function<void()> onToggleFullscreen;
  // Pixels a finger's normalised position is scaled to when its window is unknown.
  Vec2 fallbackScreenSize{1280, 720};
};

// Tuning of the keyboard axes (a held key moves its axis toward ±1, a released one lets it
// fall back to 0, pressing the other way starts from 0) and of the emulated tilt.
struct AxisTuning {
  static constexpr float kSensitivity = 3.0f;  // units per second toward a held direction
  static constexpr float kGravity = 3.0f;      // units per second back to 0 when released
  static constexpr float kStickDeadZone = 0.19f;
  static constexpr float kMouseScale = 0.1f;    // "Mouse X"/"Mouse Y" per pixel of motion
  static constexpr float kEmulatedTilt = 0.5f;  // g reached by the keyboard tilt
  static constexpr float kTiltRate = 2.0f;      // g per second the keyboard tilt moves
  // Released, the emulated device comes back to level as a hand brings it back: the tilt falls
  // off with this time constant (seconds; below 1 % within a fifth of a second)...
  static constexpr float kTiltReturnTime = 0.04f;
  // ...to a level hand's tremor, which is never exactly 0 g and alternates every physics step,
  // far too small to steer.
  static constexpr float kLevelTremor = 1e-4f;
  static constexpr float kTriggerPress = 0.5f;    // a trigger counts as a held key above this...
  static constexpr float kTriggerRelease = 0.3f;  // ...until it falls below this
};

class Input {
 public:
  Input(World& world, InputOptions options);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- keys. Down/up are true only in the frame of the change. Every change is seen in a frame
  // of its own: a key pressed and released between two frames reads down in one frame and up in
  // the next, never both at once.
  bool GetKey(Key k) const;
  bool GetKeyDown(Key k) const;
  bool GetKeyUp(Key k) const;
  // By name (see Key.h). An unknown name reads false and is logged once as an error.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKey() const;
  bool anyKeyDown() const;

  // ---- the pointer (mouse; on a phone the system moves it with the first finger).
  // Pixels, top-left origin.
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mousePosition_ - mouseFrameStart_; }
  // World-facing button queries (0 primary, 1 secondary, 2 middle): false while the canvas UI
  // has consumed the pointer (a press that began over a UI element, until its release, and any
  // press or release over one).
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // The same without the UI's consumption (the UI itself reads these).
  bool GetMouseButtonRaw(int button) const;
  bool GetMouseButtonDownRaw(int button) const;
  bool GetMouseButtonUpRaw(int button) const;

  // ---- touches. World-facing: touches consumed by the UI are left out.
  int touchCount() const { return static_cast<int>(worldTouches_.size()); }
  // index in [0, touchCount()); out-of-range indexes read a default Touch.
  const Touch& GetTouch(int index) const;
  // Every current touch, consumed or not, in the order the fingers went down.
  const std::vector<Touch>& allTouches() const { return allTouches_; }

  // ---- axes: "Horizontal", "Vertical" (keyboard smoothed toward -1..1, controller stick and
  // d-pad, on-screen controls), "Mouse X", "Mouse Y" (pointer motion this frame, right and up
  // positive). The sources of one axis combine by taking the reading with the largest magnitude.
  // Any other name reads its on-screen (virtual) value; a name nobody ever published is logged
  // once and reads 0.
  float GetAxis(std::string_view name) const;
  // The same without keyboard smoothing (-1, 0 or 1 from keys).
  float GetAxisRaw(std::string_view name) const;
  // On-screen controls publish an axis value per source (a control's address); the virtual
  // axis is the clamped sum of its sources, so left and right buttons held together cancel.
  void SetVirtualAxis(std::string_view name, const void* source, float value);
  void ClearVirtualAxis(std::string_view name, const void* source);
  float GetVirtualAxis(std::string_view name) const;

  // ---- tilt: the device's acceleration in g (x to the right of the screen, y up it, z out of
  // it; lying face up reads (0, 0, -1)). From the accelerometer where one reports; otherwise
  // emulated: the arrow keys / A-D move x toward -0.5 / +0.5 at 2 g/s and a controller's left
  // stick gives x = stick × 0.5 (the larger magnitude wins); once both are released x returns
  // to level as a hand would (see AxisTuning), never reading exactly 0 again.
  Vec3 acceleration() const;
  bool hasAccelerometer() const { return hasSensorReading_; }

  // ---- game controllers (SDL game controllers, merged: any pad's button, the largest axis).
  // Mapping onto the game's controls:
  //   left stick x / y    axes "Horizontal" / "Vertical" (up positive), dead zone 0.19
  //   d-pad               keys Left, Right, Up, Down
  //   right trigger       key Up (the accelerator key)
  //   left trigger        key Down (the brake key)
  //   A                   key Return;   B, Back   key Escape
  int controllerCount() const { return static_cast<int>(controllers_.size()); }
  float GetControllerAxis(ControllerAxis a) const;
  bool GetControllerButton(ControllerButton b) const;

  // ---- key capture: a full-screen overlay over the game (an ad) takes the keys while it shows.
  // While any owner holds a capture, the key queries, anyKey, anyKeyDown and the keys' share of
  // the axes and of the emulated tilt read as if no key were held; the owners read the keys
  // through GetKeyDownCaptured. F11 still toggles fullscreen. `owner` is an identity only.
  void SetKeysCaptured(const void* owner, bool captured);
  bool keysCaptured() const { return !keyCapturers_.empty(); }
  // Whether the key went down this frame, capture or not (for the capturing overlay).
  bool GetKeyDownCaptured(Key k) const;

  // ---- settings and the application
  bool isHandheld() const { return options_.handheld; }
  void SetHandheld(bool handheld) { options_.handheld = handheld; }
  void SetFullscreenToggle(std::function<void()> fn) {
    options_.onToggleFullscreen = std::move(fn);
  }

  // ---- injection (tests, `torqway sim --input`): applied at the next frame's input stage, in
  // order, together with whatever the back-end delivers.
  void Inject(const InputEvent& e);
  // Replaces the running script; its entries are injected when their frame or time comes.
  void PlayScript(const InputScript& script);
  bool scriptFinished() const;

  // ---- for the canvas UI
  // Marks a pointer (kMousePointerId or a touch's fingerId) consumed; world-facing queries then
  // leave it out. A touch's mark goes with the touch.
  void SetPointerConsumed(int pointerId, bool consumed);
  bool IsPointerConsumed(int pointerId) const;
  // Called at the end of every input stage, after the events of the frame are applied.
  void AddProcessedListener(std::function<void()> fn) { processed_.push_back(std::move(fn)); }

  // The input stage (installed by InstallInput): polls the back-end, applies the frame's events,
  // updates axes and tilt, then runs the processed listeners.
  void ProcessFrame();

 private:
  struct TouchRec {
    Touch touch;
    int64_t raw = 0;
    bool edged = false;  // began or ended this frame
  };
  struct Controller {
    int64_t id = 0;
    float axes[static_cast<int>(ControllerAxis::Count)] = {};
    bool buttons[static_cast<int>(ControllerButton::Count)] = {};
    bool rightTriggerHeld = false, leftTriggerHeld = false;
  };
  struct ScriptPlayer;

  void Enqueue(const InputEvent& e);
  void BeginFrame();
  // Returns false if the event must wait for the next frame (a second change of its key,
  // button or finger in this frame).
  bool Apply(const InputEvent& e);
  bool SetKeySource(Key k, uint8_t sourceBit, bool down);
  void ApplyControllerKeys();
  void UpdateAxes(float dt);
  void ReleaseEverything();
  void RebuildTouchViews();
  Controller* FindController(int64_t id);
  int FreeFingerId() const;
  bool WarnUnknown(std::string_view what, std::string_view name) const;
  std::optional<Key> KeyByName(std::string_view name) const;
  float StickAxis(ControllerAxis a) const;

  World& world_;
  InputOptions options_;
  std::unique_ptr<InputBackend> backend_;
  std::unique_ptr<ScriptPlayer> script_;

  std::vector<InputEvent> queue_;  // events for the coming input stage
  std::vector<InputEvent> carry_;  // events deferred to the next frame
  std::vector<InputEvent> work_;
  bool mouseTouchActive_ = false;  // stream state of the mouse-as-finger conversion

  static constexpr uint8_t kKeyboardBit = 1, kControllerBit = 2;
  uint8_t keySources_[kKeyCount] = {};
  std::bitset<kKeyCount> keyHeld_, keyDown_, keyUp_, keyBlocked_;

  static constexpr int kButtons = 3;
  bool held_[kButtons] = {}, down_[kButtons] = {}, up_[kButtons] = {},
       buttonBlocked_[kButtons] = {};
  Vec2 mousePosition_{0, 0}, mouseFrameStart_{0, 0};
  bool mouseConsumed_ = false;
  bool mouseBlocked_ = false;  // a pointer event waits: later ones wait behind it

  std::vector<TouchRec> touches_;
  std::vector<int64_t> blockedFingers_;
  std::vector<Touch> allTouches_, worldTouches_;
  std::vector<int> consumedTouches_;

  std::vector<Controller> controllers_;

  float horizontal_ = 0, vertical_ = 0;  // smoothed keyboard axes
  float handTilt_ = 0;                   // the emulated device's x tilt, g
  bool handHeld_ = false;                // a key or the stick tilts it this frame
  bool handUsed_ = false;  // it has been tilted: from then on it rests in a hand, not on a table
  Vec3 sensorReading_{0, 0, -1};
  bool hasSensorReading_ = false;

  std::map<std::string, std::vector<std::pair<const void*, float>>, std::less<>> virtual_;
  mutable std::set<std::string, std::less<>> warned_;
  std::vector<std::function<void()>> processed_;
  std::vector<const void*> keyCapturers_;
};

// Creates the World's input service with its back-end and installs its input stage.
// The World owns the service. Returns it (never null; an SDL back-end that cannot start logs
// one error and the service runs on injected events only).
Input* InstallInput(World& world, InputOptions options = {});

}  // namespace tw
