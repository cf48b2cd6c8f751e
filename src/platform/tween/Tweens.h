// Tweens of a World: move, scale, rotate, colour, alpha and value tweens with delay, easing,
// looping and callbacks (C++ callables or methods by name), plus shake and punch effects.
// One Tweens service per World (InstallTweens); it advances in Stage::AfterFrame by the
// frame's game time, so a time scale of 0 freezes every tween that does not ask for real time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace tw {

class World;
class Tweens;
struct ColorAccessor;

// 0 is never a tween's id.
using TweenId = uint64_t;

enum class LoopType {
  None,      // runs once, then completes
  Loop,      // starts over from its start value at the end of each cycle; never completes
  PingPong,  // runs forth and back alternately; never completes
};

// Where a move, rotate, shake or punch of positions or rotations works.
enum class TweenSpace {
  World,  // world position / rotation (the default)
  Local,  // relative to the parent
};

// A non-owning handle to a started tween, used to configure it right after starting it (in the
// same frame: a tween first advances in the frame after the one it was started in) and to query
// or cancel it later. Once the tween has ended, every setter does nothing and running() is false.
// A handle must not outlive the World whose tween it names.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Stays the same after the tween has ended (0 for a tween that could not start).
  TweenId id() const;
  bool valid() const { return tweens_ != nullptr && id_ != 0; }  // it was started at all
  bool running() const;
  // Stops it where it stands (shakes and punches take their offset back); no completion call.
  void Cancel() const;

  // Seconds of waiting before the tween starts; the start value is read when the wait ends.
  // Delay and space have no effect once the wait is over.
  TweenHandle Delay(float seconds) const;
  TweenHandle Easing(Ease ease) const;
  TweenHandle Loop(LoopType loop) const;
  TweenHandle InSpace(TweenSpace space) const;
  TweenHandle Local() const { return InSpace(TweenSpace::Local); }
  // Advances by real time (clamped like game time to the longest frame): UI that animates while
  // the game is paused.
  TweenHandle RealTime(bool realTime = true) const;

  // Called every frame the tween advances, after the target has been updated, with the current
  // value for value tweens, the plain progress (0 to 1) for shakes and punches, and the eased
  // fraction (beyond 0 to 1 for overshooting curves) for the others.
  TweenHandle OnUpdate(std::function<void(float)> fn) const;
  // The same by name: `method` of every component of `target` that has it (a method taking a
  // float receives the value), or of the single component `target`.
  TweenHandle OnUpdate(GameObject* target, std::string method) const;
  TweenHandle OnUpdate(Component* target, std::string method) const;
  // Called once when the tween finishes (never for looping, cancelled or orphaned tweens).
  // A method by name that takes a float receives the end value (value tweens) or 1.
  TweenHandle OnComplete(std::function<void()> fn) const;
  TweenHandle OnComplete(GameObject* target, std::string method) const;
  TweenHandle OnComplete(Component* target, std::string method) const;

 private:
  friend class Tweens;
  TweenHandle(Tweens* t, TweenId id) : tweens_(t), id_(id) {}
  Tweens* tweens_ = nullptr;
  TweenId id_ = 0;
};

class Tweens {
 public:
  explicit Tweens(World& world);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Tweens of an object's transform. `target` must be a live object of this World; the tween
  // stops silently when it is destroyed and stands still while it is inactive. A tween of an
  // object, once its delay is over, stops the earlier running tween of the same kind there (move,
  // scale, rotate, colour or alpha, each shake, each punch). Durations and delays in seconds (negative reads as 0); positions in scene units; angles in
  // degrees. The default easing is kDefaultEase.
  TweenHandle MoveTo(GameObject* target, const Vec3& position, float seconds);
  TweenHandle MoveBy(GameObject* target, const Vec3& offset, float seconds);
  TweenHandle ScaleTo(GameObject* target, const Vec3& localScale, float seconds);
  // Turns to these Euler angles, each axis the short way round.
  TweenHandle RotateTo(GameObject* target, const Vec3& eulerDegrees, float seconds);

  // The colour of the object's first component with a registered colour accessor
  // (ColorAccessors); logs an error and returns an invalid handle when it has none. Channels
  // stay within [0, 1]. AlphaTo changes only the alpha.
  TweenHandle ColorTo(GameObject* target, const Color& color, float seconds);
  TweenHandle AlphaTo(GameObject* target, float alpha, float seconds);
  // The colour of anything, through a getter and a setter. `owner` (may be null) ends the tween
  // when it is destroyed; give one whenever the callables reach into scene objects.
  TweenHandle ColorTo(std::function<Color()> get, std::function<void(const Color&)> set,
                      const Color& color, float seconds, GameObject* owner = nullptr);

  // A float from `from` to `to`, reported through OnUpdate. `owner` as above (may be null).
  TweenHandle ValueTo(GameObject* owner, float from, float to, float seconds);

  // Random offsets of up to `amount` per axis (scene units, or degrees for rotation), shrinking
  // linearly to nothing over the duration; drawn from the World's seeded random generator. The
  // offsets add to whatever else moves the object, and at the end (or on cancel) the last offset
  // is taken back, so an object nobody else moved is exactly where it started. Other movers are
  // taken to move the object from where it is (as Translate does); one that sets the position
  // outright every step sees offsets of up to twice the amount. Shakes and punches ignore the
  // easing. Rotation offsets turn about the object's own axes.
  TweenHandle ShakePosition(GameObject* target, const Vec3& amount, float seconds);
  TweenHandle ShakeRotation(GameObject* target, const Vec3& amountDegrees, float seconds);
  // A spring-like kick: the offset rises to `amount`, swings back past the start a few times with
  // shrinking size, and ends at exactly nothing. Added like the shake's offsets.
  TweenHandle PunchPosition(GameObject* target, const Vec3& amount, float seconds);
  TweenHandle PunchScale(GameObject* target, const Vec3& amount, float seconds);
  TweenHandle PunchRotation(GameObject* target, const Vec3& amountDegrees, float seconds);

  // Cancelling leaves targets where they stand (shakes and punches take their offset back) and
  // calls no completion callback. Safe from inside tween callbacks.
  bool Cancel(TweenId id);
  // Every tween whose target or owner is `o` (not its children). Returns how many.
  int CancelAll(GameObject* o);
  void CancelAll();

  bool IsRunning(TweenId id) const;
  // Tweens started and not yet ended (including those still waiting out their delay).
  int runningCount() const { return running_; }
  int runningCount(const GameObject* o) const;

  // Advances every tween by this frame's time; run by the World in Stage::AfterFrame.
  void Update();

  // The offset of a punch at progress t in [0, 1], as a fraction of its amount: 0 at both ends,
  // exactly 1 at its first peak.
  static float PunchCurve(float t);

 private:
  friend class TweenHandle;
  enum class Kind : uint8_t {
    Move, MoveBy, Scale, Rotate, Color, Alpha, Value,
    // Effects (offsets added to the object) come last: kind >= ShakePosition.
    ShakePosition, ShakeRotation, PunchPosition, PunchScale, PunchRotation,
  };
  struct Callback {
    Ref<GameObject> object;    // by name on every component of an object, or...
    Ref<Component> component;  // ...on one component
    bool set = false;
    bool reported = false;     // a missing method is logged once
    std::string method;
  };
  struct Record {
    uint32_t generation = 1;
    bool used = false;
    bool cancelled = false;
    bool begun = false;
    bool hasOwner = false;
    bool realTime = false;
    Kind kind = Kind::Value;
    TweenSpace space = TweenSpace::World;
    Ease ease = kDefaultEase;
    LoopType loop = LoopType::None;
    long startFrame = 0;
    float duration = 0, delay = 0;
    double elapsed = 0;
    Ref<GameObject> owner;          // the target object, or the owner of a value/colour tween
    Ref<Component> colorComponent;  // colour tweens through an accessor
    const ColorAccessor* accessor = nullptr;
    std::function<Color()> getColor;
    std::function<void(const Color&)> setColor;
    Vec4 from{0}, to{0};            // xyz: position, scale, angles or amount; rgba: colour; x: value
    // Shakes and punches: the value without the offset, what was last written, the last offset.
    Vec3 base{0}, written{0}, offset{0};
    Quat baseRot{1, 0, 0, 0}, writtenRot{1, 0, 0, 0};
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    Callback updateByName, completeByName;
  };

  TweenHandle Start(Kind kind, GameObject* target, bool needsTarget, const char* what);
  Record* Get(TweenId id);
  const Record* Get(TweenId id) const;
  static TweenId MakeId(size_t index, uint32_t generation);
  void Release(size_t index);
  void Finish(size_t index, bool restoreOffset);
  void Begin(Record& r);
  // Writes the value at eased fraction e (`done`: exactly the end value); returns what the
  // per-frame callbacks report.
  float Apply(Record& r, float e, bool done);
  void ApplyEffect(Record& r, float t, bool done);
  void TakeBackOffset(Record& r);
  void CallByName(Callback& cb, const Value& arg, const char* what);
  static bool ConflictsWith(Kind a, Kind b);

  World& world_;
  std::deque<Record> records_;  // stable addresses: callbacks may start tweens mid-update
  std::vector<size_t> free_;
  int running_ = 0;
  bool updating_ = false;
  bool sweep_ = false;  // records were cancelled during the pass and wait to be freed
};

// Installs the Tweens service on `world` (once; later calls return the same one) with its
// Stage::AfterFrame handler. Call it while setting the World up, not from inside a frame.
Tweens& InstallTweens(World& world);

// Shorthands for game code: the same calls on the service of the target's World. They log an
// error and return an invalid handle when the object is null, a template, or its World has no
// Tweens installed.
namespace tween {
TweenHandle MoveTo(GameObject* target, const Vec3& position, float seconds);
TweenHandle MoveBy(GameObject* target, const Vec3& offset, float seconds);
TweenHandle ScaleTo(GameObject* target, const Vec3& localScale, float seconds);
TweenHandle RotateTo(GameObject* target, const Vec3& eulerDegrees, float seconds);
TweenHandle ColorTo(GameObject* target, const Color& color, float seconds);
TweenHandle AlphaTo(GameObject* target, float alpha, float seconds);
TweenHandle ValueTo(GameObject* owner, float from, float to, float seconds);
TweenHandle ShakePosition(GameObject* target, const Vec3& amount, float seconds);
TweenHandle ShakeRotation(GameObject* target, const Vec3& amountDegrees, float seconds);
TweenHandle PunchPosition(GameObject* target, const Vec3& amount, float seconds);
TweenHandle PunchScale(GameObject* target, const Vec3& amount, float seconds);
TweenHandle PunchRotation(GameObject* target, const Vec3& amountDegrees, float seconds);
// Cancels every tween of the object; returns how many.
int Stop(GameObject* target);
}  // namespace tween

}  // namespace tw
