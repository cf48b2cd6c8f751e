// The input service: applies each frame's events to the key, pointer, touch and controller
// state, derives the axes and the tilt, and forwards window events to the World.
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/input/internal/InputBackend.h"

namespace tw {

namespace {
// The raw finger id of the mouse acting as a finger; no device reports it.
constexpr int64_t kMouseFinger = INT64_MIN;

// The larger-magnitude reading wins; on a tie the first.
float Strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// One key and the test that says whether the controllers hold it. The test sees the buttons of all
// pads merged, plus the two triggers already turned into held or not.
struct ControllerKey {
  Key key;
  bool (*held)(const bool* buttons, bool rightTrigger, bool leftTrigger);
};

bool Btn(const bool* b, ControllerButton which) { return b[static_cast<int>(which)]; }

// Each key has a single row, with its alternatives joined by "or" inside the test. Two rows for
// one key would overwrite each other's controller bit, so letting go of the d-pad would cut off a
// trigger that is still pulled.
const ControllerKey kControllerKeys[] = {
    {Key::Up, [](const bool* b, bool rt, bool) { return rt || Btn(b, ControllerButton::DpadUp); }},
    {Key::Down,
     [](const bool* b, bool, bool lt) { return lt || Btn(b, ControllerButton::DpadDown); }},
    {Key::Left, [](const bool* b, bool, bool) { return Btn(b, ControllerButton::DpadLeft); }},
    {Key::Right, [](const bool* b, bool, bool) { return Btn(b, ControllerButton::DpadRight); }},
    {Key::Return, [](const bool* b, bool, bool) { return Btn(b, ControllerButton::A); }},
    {Key::Escape,
     [](const bool* b, bool, bool) {
       return Btn(b, ControllerButton::B) || Btn(b, ControllerButton::Back);
     }},
};
}  // namespace

// A script being played. The entries stay in file order, and the two index lists, each with its
// own cursor, walk them by frame number and by seconds. `due` is scratch space kept between frames
// to save allocations.
struct Input::ScriptPlayer {
  std::vector<InputScript::Entry> entries;
  std::vector<size_t> byFrame, bySeconds;  // indexes, each in non-decreasing time
  size_t nextFrame = 0, nextSeconds = 0;
  std::vector<size_t> due;
  // True once every entry has been queued, and so at once for an empty script. The last events may
  // still be waiting in `carry_` for a later frame.
  bool finished() const { return nextFrame >= byFrame.size() && nextSeconds >= bySeconds.size(); }
};

// Only the Sdl kind creates a back-end. Otherwise `backend_` stays null and ProcessFrame has just
// the script and the injected events to work from.
Input::Input(World& world, InputOptions options) : world_(world), options_(std::move(options)) {
  if (options_.backend == InputBackendKind::Sdl) backend_ = MakeSdlInputBackend(options_);
  queue_.reserve(64);
  carry_.reserve(16);
  work_.reserve(64);
  allTouches_.reserve(16);
  worldTouches_.reserve(16);
}

// Defined here because the header only forward-declares ScriptPlayer and InputBackend, and
// unique_ptr needs the complete types to delete them.
Input::~Input() = default;

// ---------------------------------------------------------------------------------------------
// Keys

std::optional<Key> Input::KeyByName(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) WarnUnknown("key", name);
  return k;
}

// Index 0 and anything outside the table read false, so a bad Key value cannot index past the
// bitset. The same check guards the other key queries.
bool Input::GetKey(Key k) const {
  int i = static_cast<int>(k);
  return !keysCaptured() && i > 0 && i < kKeyCount && keyHeld_[i];
}
bool Input::GetKeyDown(Key k) const {
  int i = static_cast<int>(k);
  return !keysCaptured() && i > 0 && i < kKeyCount && keyDown_[i];
}
bool Input::GetKeyUp(Key k) const {
  int i = static_cast<int>(k);
  return !keysCaptured() && i > 0 && i < kKeyCount && keyUp_[i];
}
bool Input::GetKeyDownCaptured(Key k) const {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeyCount && keyDown_[i];
}
// The owner is erased before it is added, so capturing twice leaves one entry and a single release
// frees it. With two owners the keys come back only after both let go. Key state is still tracked
// meanwhile, so a key held throughout reads as held again afterwards.
void Input::SetKeysCaptured(const void* owner, bool captured) {
  std::erase(keyCapturers_, owner);
  if (captured) keyCapturers_.push_back(owner);
}
bool Input::GetKey(std::string_view name) const {
  auto k = KeyByName(name);
  return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view name) const {
  auto k = KeyByName(name);
  return k && GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view name) const {
  auto k = KeyByName(name);
  return k && GetKeyUp(*k);
}
bool Input::anyKey() const { return !keysCaptured() && keyHeld_.any(); }
bool Input::anyKeyDown() const { return !keysCaptured() && keyDown_.any(); }

// Each key keeps a bit mask of the sources holding it, and an edge is recorded only when the mask
// goes from zero to non-zero or back. Keyboard Up down gives 1, the right trigger makes it 3 with
// no new down, releasing the keyboard leaves 2, and only releasing the trigger gives 0 and a key
// up. A false return means nothing was changed.
bool Input::SetKeySource(Key k, uint8_t bit, bool down) {
  const int i = static_cast<int>(k);
  // Reports an invalid key as handled, since an event answered with false would be carried over
  // frame after frame.
  if (i <= 0 || i >= kKeyCount) return true;
  const uint8_t before = keySources_[i];
  const uint8_t after =
      down ? static_cast<uint8_t>(before | bit) : static_cast<uint8_t>(before & ~bit);
  const bool wasHeld = before != 0, nowHeld = after != 0;
  // A second change of the key in one frame waits for the next frame.
  if (wasHeld != nowHeld && (keyDown_[i] || keyUp_[i])) return false;
  keySources_[i] = after;
  if (wasHeld != nowHeld) {
    keyHeld_[i] = nowHeld;
    if (nowHeld)
      keyDown_.set(i);
    else
      keyUp_.set(i);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pointer and touches

static bool ValidButton(int b) { return b >= 0 && b < 3; }

bool Input::GetMouseButtonRaw(int b) const { return ValidButton(b) && held_[b]; }
bool Input::GetMouseButtonDownRaw(int b) const { return ValidButton(b) && down_[b]; }
bool Input::GetMouseButtonUpRaw(int b) const { return ValidButton(b) && up_[b]; }
bool Input::GetMouseButton(int b) const { return !mouseConsumed_ && GetMouseButtonRaw(b); }
bool Input::GetMouseButtonDown(int b) const { return !mouseConsumed_ && GetMouseButtonDownRaw(b); }
bool Input::GetMouseButtonUp(int b) const { return !mouseConsumed_ && GetMouseButtonUpRaw(b); }

// The result refers into `worldTouches_`, so it holds only until the views are next rebuilt, which
// SetPointerConsumed also does. The static default gives bad indexes something that outlives the
// call.
const Touch& Input::GetTouch(int index) const {
  static const Touch kNone{};
  if (index < 0 || index >= static_cast<int>(worldTouches_.size())) return kNone;
  return worldTouches_[index];
}

// The mouse mark is a plain flag that stays until the caller clears it; BeginFrame does not reset
// it. Touch marks are kept by finger id and take effect within the same frame, because the views
// are rebuilt at the end.
void Input::SetPointerConsumed(int pointerId, bool consumed) {
  if (pointerId == kMousePointerId) {
    mouseConsumed_ = consumed;
    return;
  }
  auto it = std::find(consumedTouches_.begin(), consumedTouches_.end(), pointerId);
  if (consumed && it == consumedTouches_.end()) {
    // Ids of no current touch are ignored. Such a mark would otherwise stay behind and hide a
    // later touch that is given the same id.
    bool exists = std::any_of(touches_.begin(), touches_.end(),
                              [&](const TouchRec& r) { return r.touch.fingerId == pointerId; });
    if (exists) consumedTouches_.push_back(pointerId);
  } else if (!consumed && it != consumedTouches_.end()) {
    consumedTouches_.erase(it);
  }
  RebuildTouchViews();
}

bool Input::IsPointerConsumed(int pointerId) const {
  if (pointerId == kMousePointerId) return mouseConsumed_;
  return std::find(consumedTouches_.begin(), consumedTouches_.end(), pointerId) !=
         consumedTouches_.end();
}

void Input::RebuildTouchViews() {
  allTouches_.clear();
  worldTouches_.clear();
  for (const TouchRec& r : touches_) {
    allTouches_.push_back(r.touch);
    if (!IsPointerConsumed(r.touch.fingerId)) worldTouches_.push_back(r.touch);
  }
}

// Gives the lowest id not in use: with touches 0 and 2 present it returns 1. A touch that ended
// this frame still counts, because it stays in `touches_` until the next BeginFrame.
int Input::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(touches_.begin(), touches_.end(),
                            [&](const TouchRec& r) { return r.touch.fingerId == id; });
    if (!used) return id;
  }
}

// ---------------------------------------------------------------------------------------------
// Axes, tilt, controllers

Input::Controller* Input::FindController(int64_t id) {
  // The pointer goes into the vector, so adding or removing a controller invalidates it.
  for (auto& c : controllers_)
    if (c.id == id) return &c;
  return nullptr;
}

// Sign is kept while magnitude decides: pads reading 0.5 and -0.8 give -0.8. With no controller
// the result is 0.
float Input::GetControllerAxis(ControllerAxis a) const {
  const int i = static_cast<int>(a);
  if (i < 0 || i >= static_cast<int>(ControllerAxis::Count)) return 0;
  float v = 0;
  for (auto& c : controllers_) v = Strongest(v, c.axes[i]);
  return v;
}

bool Input::GetControllerButton(ControllerButton b) const {
  const int i = static_cast<int>(b);
  if (i < 0 || i >= static_cast<int>(ControllerButton::Count)) return false;
  for (auto& c : controllers_)
    if (c.buttons[i]) return true;
  return false;
}

// Works on the magnitude and puts the sign back at the end. With a dead zone of 0.19, a reading of
// -0.595 becomes (0.595 - 0.19) / 0.81 = 0.5 and is returned as -0.5.
float Input::StickAxis(ControllerAxis a) const {
  const float v = GetControllerAxis(a);
  const float m = std::fabs(v);
  if (m < AxisTuning::kStickDeadZone) return 0;
  // Rescaled past the dead zone so the reading starts at 0 and still reaches 1.
  return std::copysign(
      std::min(1.0f, (m - AxisTuning::kStickDeadZone) / (1 - AxisTuning::kStickDeadZone)), v);
}

void Input::SetVirtualAxis(std::string_view name, const void* source, float value) {
  auto it = virtual_.find(name);
  if (it == virtual_.end())
    it = virtual_.emplace(std::string(name), std::vector<std::pair<const void*, float>>{}).first;
  // A source has one entry per axis, so publishing again replaces its value instead of adding to
  // the sum.
  for (auto& [s, v] : it->second)
    if (s == source) {
      v = value;
      return;
    }
  it->second.emplace_back(source, value);
}

// Removes the source but keeps the axis name, even with no sources left. GetAxis therefore still
// knows the name and reads 0 without logging an error.
void Input::ClearVirtualAxis(std::string_view name, const void* source) {
  auto it = virtual_.find(name);
  if (it == virtual_.end()) return;
  std::erase_if(it->second, [&](const auto& p) { return p.first == source; });
}

float Input::GetVirtualAxis(std::string_view name) const {
  auto it = virtual_.find(name);
  if (it == virtual_.end()) return 0;
  float sum = 0;
  // Clamped after summing: 0.7 and 0.6 give 1, while 1 and -1 give 0.
  for (auto& [s, v] : it->second) sum += v;
  return Clamp(sum, -1.0f, 1.0f);
}

// The set remembers "what:name", so a word unknown both as a key and as an axis is logged once for
// each. It is mutable because the const queries end up here.
bool Input::WarnUnknown(std::string_view what, std::string_view name) const {
  std::string key = std::string(what) + ":" + std::string(name);
  if (warned_.insert(key).second) Log::Error("input: unknown {} name '{}'", what, name);
  return false;
}

// Two keys for the same direction count once and opposite directions cancel to 0. It reads through
// GetKey, so captured keys contribute nothing.
static float KeyAxis(const Input& in, Key pos1, Key pos2, Key neg1, Key neg2) {
  float v = 0;
  if (in.GetKey(pos1) || in.GetKey(pos2)) v += 1;
  if (in.GetKey(neg1) || in.GetKey(neg2)) v -= 1;
  return v;
}

// Only the keyboard part is smoothed; the stick and the on-screen value are mixed in at the moment
// of the call. Keys at 0.4 with the stick at -0.7 read -0.7. LeftY is negated so that up reads
// positive.
float Input::GetAxis(std::string_view name) const {
  if (name == "Horizontal")
    return Strongest(Strongest(horizontal_, StickAxis(ControllerAxis::LeftX)),
                     GetVirtualAxis(name));
  if (name == "Vertical")
    return Strongest(Strongest(vertical_, -StickAxis(ControllerAxis::LeftY)), GetVirtualAxis(name));
  if (name == "Mouse X") return mouseDelta().x * AxisTuning::kMouseScale;
  // Pixel y grows downward, so the sign is flipped: 20 pixels up is a delta of -20 and reads 2.
  if (name == "Mouse Y") return -mouseDelta().y * AxisTuning::kMouseScale;
  if (virtual_.find(name) != virtual_.end()) return GetVirtualAxis(name);
  WarnUnknown("axis", name);
  return 0;
}

// The d-pad counts as keys here, because ApplyControllerKeys has already turned it into the arrow
// keys. All names but the two movement axes read the same as in GetAxis.
float Input::GetAxisRaw(std::string_view name) const {
  if (name == "Horizontal")
    return Strongest(Strongest(KeyAxis(*this, Key::Right, Key::D, Key::Left, Key::A),
                               StickAxis(ControllerAxis::LeftX)),
                     GetVirtualAxis(name));
  if (name == "Vertical")
    return Strongest(Strongest(KeyAxis(*this, Key::Up, Key::W, Key::Down, Key::S),
                               -StickAxis(ControllerAxis::LeftY)),
                     GetVirtualAxis(name));
  return GetAxis(name);
}

// Once a sensor has reported, its last reading is used and the emulated tilt is ignored. Before
// the first emulated tilt x is exactly 0, and the tremor starts only after a tilt has been let go.
Vec3 Input::acceleration() const {
  if (hasSensorReading_) return sensorReading_;
  float x = handTilt_;
  if (handUsed_ && !handHeld_) {
    // A steering rule that keeps its last value on exactly 0 would otherwise never let go.
    const float tremor = world_.time().physicsStepCount % 2 == 0 ? AxisTuning::kLevelTremor
                                                                 : -AxisTuning::kLevelTremor;
    x += tremor;
    // The remaining tilt can cancel the tremor exactly, for example -0.0001 with a tremor of
    // +0.0001; the tremor alone then keeps x off 0.
    if (x == 0) x = tremor;
  }
  return {x, 0, -1};
}

// Must run after the key changes of the frame, since it reads the held keys. `dt` scales every
// step, so the pace does not depend on the frame rate.
void Input::UpdateAxes(float dt) {
  auto smooth = [dt](float& v, float target) {
    if (target != 0) {
      // With v at 0.5, the opposite key held and a step of 0.02 s, v drops to 0 and then moves to
      // -0.06 in the same call.
      if (v != 0 && (v > 0) != (target > 0)) v = 0;  // snap through zero on reversal
      v = MoveTowards(v, target, AxisTuning::kSensitivity * dt);
    } else {
      v = MoveTowards(v, 0, AxisTuning::kGravity * dt);
    }
  };
  const float h = KeyAxis(*this, Key::Right, Key::D, Key::Left, Key::A);
  const float v = KeyAxis(*this, Key::Up, Key::W, Key::Down, Key::S);
  smooth(horizontal_, h);
  smooth(vertical_, v);
  // The emulated tilt: keys tilt at a hand's pace, the stick is the hand itself.
  const float keys = h * AxisTuning::kEmulatedTilt;
  const float stick = StickAxis(ControllerAxis::LeftX) * AxisTuning::kEmulatedTilt;
  handHeld_ = keys != 0 || stick != 0;
  if (handHeld_) {
    handUsed_ = true;
    // On a tie the keys win and move at their limited rate, taking 0.25 s from level to 0.5 g. A
    // stronger stick sets the tilt directly.
    if (std::fabs(keys) >= std::fabs(stick))
      handTilt_ = MoveTowards(handTilt_, keys, AxisTuning::kTiltRate * dt);
    else
      handTilt_ = stick;
  } else {
    // Exponential decay gives the same result however the time is split: 0.02 s multiplies the
    // tilt by about 0.61, and so do two steps of 0.01 s.
    handTilt_ *= std::exp(-dt / AxisTuning::kTiltReturnTime);
    if (std::fabs(handTilt_) < AxisTuning::kLevelTremor * 0.01f) handTilt_ = 0;  // no denormals
  }
}

// Rebuilds the controller bit of each mapped key from the full pad state every frame, not from
// single events. A pad that was removed therefore lets go of its keys by itself, and with no pads
// all of them are released.
void Input::ApplyControllerKeys() {
  bool buttons[static_cast<int>(ControllerButton::Count)] = {};
  bool rt = false, lt = false;
  for (auto& c : controllers_) {
    const float r = c.axes[static_cast<int>(ControllerAxis::TriggerRight)];
    const float l = c.axes[static_cast<int>(ControllerAxis::TriggerLeft)];
    // The threshold depends on the last state, so a trigger hovering near one value does not
    // flicker. Pulled to 0.6 it is held, at 0.4 it still is, at 0.3 it is released, and rising
    // back to 0.4 does not press it again.
    c.rightTriggerHeld =
        r > (c.rightTriggerHeld ? AxisTuning::kTriggerRelease : AxisTuning::kTriggerPress);
    c.leftTriggerHeld =
        l > (c.leftTriggerHeld ? AxisTuning::kTriggerRelease : AxisTuning::kTriggerPress);
    rt = rt || c.rightTriggerHeld;
    lt = lt || c.leftTriggerHeld;
    for (int i = 0; i < static_cast<int>(ControllerButton::Count); ++i)
      buttons[i] = buttons[i] || c.buttons[i];
  }
  // A change that would be the key's second in this frame is simply retried next frame.
  for (const ControllerKey& ck : kControllerKeys)
    SetKeySource(ck.key, kControllerBit, ck.held(buttons, rt, lt));
}

// ---------------------------------------------------------------------------------------------
// Events

void Input::Inject(const InputEvent& e) { Enqueue(e); }

// The converted touch is queued right behind its mouse event, so both are applied in order.
// `mouseTouchActive_` follows the queue and not the applied state, which lets several clicks
// queued in one frame each get their own begin and end.
void Input::Enqueue(const InputEvent& e) {
  queue_.push_back(e);
  // The mouse as a finger on a handheld: the primary button makes one touch.
  if (e.fromTouch) return;
  switch (e.type) {
    case InputEvent::Type::PointerDown:
      if (options_.handheld && e.button == 0 && !mouseTouchActive_) {
        mouseTouchActive_ = true;
        queue_.push_back(
            InputEvent::TouchEvent(InputEvent::Type::TouchBegin, kMouseFinger, e.position));
      }
      break;
    case InputEvent::Type::PointerMove:
      if (mouseTouchActive_)
        queue_.push_back(
            InputEvent::TouchEvent(InputEvent::Type::TouchMove, kMouseFinger, e.position));
      break;
    // Handheld mode is checked only at the press. A touch already begun still gets its end if the
    // mode is switched off during the drag.
    case InputEvent::Type::PointerUp:
      if (mouseTouchActive_ && e.button == 0) {
        mouseTouchActive_ = false;
        queue_.push_back(
            InputEvent::TouchEvent(InputEvent::Type::TouchEnd, kMouseFinger, e.position));
      }
      break;
    case InputEvent::Type::FocusLost:
      mouseTouchActive_ = false;  // every touch is cancelled with the focus
      break;
    default:
      break;
  }
}

// True means the event is finished with, including events that are ignored; false sends it to
// `carry_` to be tried again next frame.
bool Input::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: {
      const int i = static_cast<int>(e.key);
      if (i <= 0 || i >= kKeyCount) return true;
      // Once one change of a key waits, its later ones wait too, or they would overtake it. Down,
      // up, down arriving together are seen as down, up and down in three successive frames.
      if (keyBlocked_[i]) return false;
      const bool wasDown = keyDown_[i];
      if (!SetKeySource(e.key, kKeyboardBit, e.type == T::KeyDown)) {
        keyBlocked_.set(i);
        return false;
      }
      // Fires only when this very event caused the down edge. A repeated down for a held key sets
      // no new edge, and `wasDown` rules out a repeat within the same frame. Key capture is not
      // consulted.
      if (e.key == Key::F11 && !wasDown && keyDown_[i] && options_.onToggleFullscreen)
        options_.onToggleFullscreen();
      return true;
    }
    case T::PointerMove:
      // Moves wait as well, so a delayed click is still seen at the position where it happened.
      if (mouseBlocked_) return false;
      mousePosition_ = e.position;
      return true;
    case T::PointerDown:
    case T::PointerUp: {
      if (mouseBlocked_) return false;
      const bool down = e.type == T::PointerDown;
      // A press of a button already held, or a button outside 0 to 2, records no edge but still
      // moves the pointer.
      if (ValidButton(e.button) && held_[e.button] != down) {
        if (down_[e.button] || up_[e.button]) {
          mouseBlocked_ = true;  // later pointer events keep their order behind this one
          return false;
        }
        held_[e.button] = down;
        (down ? down_ : up_)[e.button] = true;
      }
      mousePosition_ = e.position;
      return true;
    }
    case T::TouchBegin:
    case T::TouchMove:
    case T::TouchEnd:
    case T::TouchCancel: {
      // After one event of a finger has been put off, the rest of that finger's events follow it.
      // Other fingers carry on in this frame.
      if (std::find(blockedFingers_.begin(), blockedFingers_.end(), e.id) != blockedFingers_.end())
        return false;
      auto rec = std::find_if(touches_.begin(), touches_.end(),
                              [&](const TouchRec& r) { return r.raw == e.id; });
      auto block = [&] {
        blockedFingers_.push_back(e.id);
        return false;
      };
      const bool ended = rec != touches_.end() && (rec->touch.phase == TouchPhase::Ended ||
                                                   rec->touch.phase == TouchPhase::Canceled);
      if (e.type == T::TouchBegin) {
        if (ended) return block();  // the same finger again: a new touch, next frame
        if (rec == touches_.end()) {
          TouchRec r;
          r.raw = e.id;
          r.edged = true;
          r.touch.fingerId = FreeFingerId();
          r.touch.position = r.touch.startPosition = e.position;
          r.touch.phase = TouchPhase::Began;
          r.touch.fromMouse = e.id == kMouseFinger;
          touches_.push_back(r);
          return true;
        }
        // A begin for a finger already down is a move.
      }
      if (rec == touches_.end() || ended) return true;  // stray event of no live touch
      Touch& t = rec->touch;
      if (e.type == T::TouchEnd || e.type == T::TouchCancel) {
        if (rec->edged) return block();  // began this frame: it ends in the next
        rec->edged = true;
        t.phase = e.type == T::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        // A cancel keeps the last known position, while a normal end falls through and also takes
        // the position it carries.
        if (e.type == T::TouchCancel) return true;
      }
      // Deltas add up over the frame: moves of 3 and 4 pixels give 7. A touch that began this
      // frame stays Began even if it moves, as only Stationary turns into Moved.
      t.deltaPosition += e.position - t.position;
      t.position = e.position;
      if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
      return true;
    }
    case T::Acceleration:
      sensorReading_ = e.acceleration;
      hasSensorReading_ = true;
      return true;
    case T::ControllerAdded:
      if (!FindController(e.id)) controllers_.push_back(Controller{e.id});
      return true;
    case T::ControllerRemoved:
      std::erase_if(controllers_, [&](const Controller& c) { return c.id == e.id; });
      return true;
    case T::ControllerAxisMotion: {
      const int a = static_cast<int>(e.axis);
      if (a < 0 || a >= static_cast<int>(ControllerAxis::Count)) return true;
      Controller* c = FindController(e.id);
      // An event from an unknown id adds the controller, so input arriving ahead of
      // ControllerAdded is not lost. The later ControllerAdded then finds it and adds no
      // duplicate.
      if (!c) c = &controllers_.emplace_back(Controller{e.id});
      const bool trigger =
          e.axis == ControllerAxis::TriggerLeft || e.axis == ControllerAxis::TriggerRight;
      // NaN and infinity are stored as 0, so they never reach the comparisons and the smoothing.
      // Triggers are limited to 0..1, the sticks to -1..1.
      c->axes[a] = std::isfinite(e.value) ? Clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
      return true;
    }
    case T::ControllerButtonDown:
    case T::ControllerButtonUp: {
      const int b = static_cast<int>(e.controllerButton);
      if (b < 0 || b >= static_cast<int>(ControllerButton::Count)) return true;
      Controller* c = FindController(e.id);
      if (!c) c = &controllers_.emplace_back(Controller{e.id});
      c->buttons[b] = e.type == T::ControllerButtonDown;
      return true;
    }
    case T::FocusLost:
      // State is released before the world is told, so that code reacting to the focus change does
      // not find these inputs still held.
      ReleaseEverything();
      world_.SendFocus(false);
      return true;
    case T::FocusGained:
      world_.SendFocus(true);
      return true;
    case T::Quit:
      world_.RequestQuit();
      return true;
  }
  return true;
}

// Lets go of what the keyboard, mouse and fingers hold; the controller bits stay. Whatever already
// changed in this frame gets its release through `carry_`, so its down or begin is still seen for
// one frame.
void Input::ReleaseEverything() {
  // Keys and buttons let go while the window was away would otherwise stay held.
  for (int i = 1; i < kKeyCount; ++i)
    if (keySources_[i] & kKeyboardBit) {
      auto k = static_cast<Key>(i);
      // A blocked key has an older change waiting in `carry_`, so its release is lined up behind
      // that one.
      if (keyBlocked_[i] || !SetKeySource(k, kKeyboardBit, false))
        carry_.push_back(InputEvent::KeyEvent(k, false));
    }
  for (int b = 0; b < kButtons; ++b)
    if (held_[b]) {
      if (!mouseBlocked_ && !down_[b]) {
        held_[b] = false;
        up_[b] = true;
      } else {
        carry_.push_back(InputEvent::PointerButtonEvent(b, false, mousePosition_));
      }
    }
  for (TouchRec& r : touches_) {
    if (r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled) continue;
    if (r.edged)
      carry_.push_back(
          InputEvent::TouchEvent(InputEvent::Type::TouchCancel, r.raw, r.touch.position));
    else {
      r.edged = true;
      r.touch.phase = TouchPhase::Canceled;
    }
  }
}

// Clears the one-frame state and must run before any event of the frame is applied. Held keys,
// held buttons and live touches carry over.
void Input::BeginFrame() {
  keyDown_.reset();
  keyUp_.reset();
  keyBlocked_.reset();
  for (int b = 0; b < kButtons; ++b) down_[b] = up_[b] = false;
  mouseBlocked_ = false;
  // Taken before the frame's moves, so mouseDelta covers exactly the motion applied since.
  mouseFrameStart_ = mousePosition_;
  // Finished touches have been readable for one frame and go now. Their consumed marks go with
  // them, since the freed id may be given to the next finger.
  std::erase_if(touches_, [this](const TouchRec& r) {
    const bool gone = r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    if (gone) std::erase(consumedTouches_, r.touch.fingerId);
    return gone;
  });
  for (TouchRec& r : touches_) {
    r.edged = false;
    r.touch.phase = TouchPhase::Stationary;
    r.touch.deltaPosition = {0, 0};
  }
  blockedFingers_.clear();
}

// Works on a copy of the entries, so the caller's script need not outlive the call. Starting a
// script drops the rest of the previous one, but events already queued from it are still applied.
void Input::PlayScript(const InputScript& script) {
  auto p = std::make_unique<ScriptPlayer>();
  p->entries = script.entries();
  for (size_t i = 0; i < p->entries.size(); ++i)
    (p->entries[i].bySeconds ? p->bySeconds : p->byFrame).push_back(i);
  // Each kind in time order, file order kept for equal times: a drag's later moves come before
  // the lines that follow it in the file but fall due after them.
  const auto& es = p->entries;
  std::stable_sort(p->byFrame.begin(), p->byFrame.end(),
                   [&](size_t a, size_t b) { return es[a].frame < es[b].frame; });
  std::stable_sort(p->bySeconds.begin(), p->bySeconds.end(),
                   [&](size_t a, size_t b) { return es[a].seconds < es[b].seconds; });
  script_ = std::move(p);
}

bool Input::scriptFinished() const { return !script_ || script_->finished(); }

void Input::ProcessFrame() {
  BeginFrame();
  if (script_) {
    ScriptPlayer& s = *script_;
    const long frame = world_.time().frameCount;
    const double now = world_.time().unscaledTime;
    s.due.clear();
    // Compares with "at or before", so entries whose frame has already passed when the script
    // starts are delivered at once and not skipped.
    while (s.nextFrame < s.byFrame.size() && s.entries[s.byFrame[s.nextFrame]].frame <= frame)
      s.due.push_back(s.byFrame[s.nextFrame++]);
    while (s.nextSeconds < s.bySeconds.size() &&
           s.entries[s.bySeconds[s.nextSeconds]].seconds <= now + 1e-6)  // float frame steps
      s.due.push_back(s.bySeconds[s.nextSeconds++]);
    // The indexes are positions in the file, so sorting them merges the frame-timed and
    // second-timed entries back into the order they were written.
    std::sort(s.due.begin(), s.due.end());  // file order
    for (size_t i : s.due) Enqueue(s.entries[i].event);
  }
  if (backend_) backend_->Poll([this](const InputEvent& e) { Enqueue(e); });

  work_.clear();
  // Deferred events are older than the queued ones and go first. Working on a separate list
  // matters because Apply can add to `carry_` itself on a focus loss, and because events injected
  // from callbacks then wait in `queue_` for the next frame.
  work_.insert(work_.end(), carry_.begin(), carry_.end());
  work_.insert(work_.end(), queue_.begin(), queue_.end());
  carry_.clear();
  queue_.clear();
  for (const InputEvent& e : work_)
    if (!Apply(e)) carry_.push_back(e);

  // Runs once all events are in, so it sees the final pad state, and before UpdateAxes, so the
  // d-pad moves the axes in the same frame.
  ApplyControllerKeys();
  const Time& t = world_.time();
  // The step is capped so that one long stall does not throw the axes and the tilt all the way in
  // a single frame.
  UpdateAxes(std::min(t.unscaledDeltaTime, t.maximumDeltaTime));
  // Needed before the listeners run, so they see this frame's touches and can mark them consumed.
  RebuildTouchViews();
  for (auto& fn : processed_) fn();
  RebuildTouchViews();
}

// A second call for the same world logs an error, ignores its options and returns the service
// already there.
Input* InstallInput(World& world, InputOptions options) {
  if (Input* existing = world.service<Input>()) {
    Log::Error("input: already installed in this world; keeping the first");
    return existing;
  }
  Input* in = world.SetService(std::make_shared<Input>(world, std::move(options)));
  // The handler holds a plain pointer and relies on the World keeping the service alive for as
  // long as it runs the stage.
  world.AddStageHandler(Stage::Input, [in] { in->ProcessFrame(); });
  return in;
}

}  // namespace tw
