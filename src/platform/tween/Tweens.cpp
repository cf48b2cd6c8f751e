// Starting, configuring and cancelling tweens: the record pool, the handles, the World service
// and the shorthands for game code. The frame advance is in TweensUpdate.cpp.
#include "platform/tween/Tweens.h"

#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/ColorAccess.h"

namespace tw {
namespace {

// Durations and delays: negative reads as 0; something that is not a number is reported.
float Seconds(float s, const char* what, const char* field) {
  // Infinities are caught here as well as NaN.
  if (!std::isfinite(s)) {
    Log::Error("tween {}: {} is not a finite number of seconds; using 0", what, field);
    return 0.0f;
  }
  return s > 0.0f ? s : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pool

Tweens::Tweens(World& world) : world_(world) { free_.reserve(64); }

// Packs the generation into the high 32 bits and the slot index plus one into the low 32, so no id
// has a zero low half and Get can treat that as "no tween". Slot 2 in generation 5 becomes
// 0x0000000500000003.
TweenId Tweens::MakeId(size_t index, uint32_t generation) {
  return (static_cast<uint64_t>(generation) << 32) | static_cast<uint64_t>(index + 1);
}

Tweens::Record* Tweens::Get(TweenId id) {
  // Shares the checks of the const overload; casting const away is fine because this object itself
  // is not const here.
  return const_cast<Record*>(static_cast<const Tweens*>(this)->Get(id));
}

const Tweens::Record* Tweens::Get(TweenId id) const {
  const uint64_t low = id & 0xffffffffu;
  if (low == 0) return nullptr;
  const size_t index = static_cast<size_t>(low - 1);
  if (index >= records_.size()) return nullptr;
  const Record& r = records_[index];
  // A cancelled record may keep its slot until the update pass is over but already counts as gone.
  // The generation check turns away ids from an earlier use of the same slot.
  if (!r.used || r.cancelled || r.generation != static_cast<uint32_t>(id >> 32)) return nullptr;
  return &r;
}

// Checks the target, claims a slot and returns its handle, or logs and returns an empty handle
// without touching the pool. Only the fields common to every kind are set; the callers then look
// the record up by id and fill in end value and duration if it is there. An owner that is optional
// still has to belong to this world when given.
TweenHandle Tweens::Start(Kind kind, GameObject* target, bool needsTarget, const char* what) {
  if (needsTarget && !target) {
    Log::Error("tween {}: no target object", what);
    return {};
  }
  if (target && target->world() != &world_) {
    Log::Error("tween {}: '{}' is not an object of this scene", what, target->name());
    return {};
  }
  size_t index;
  // Freed slots are reused last in, first out; the pool grows only when none is free.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    records_.emplace_back();
    index = records_.size() - 1;
  }
  Record& r = records_[index];
  r.used = true;
  r.kind = kind;
  r.startFrame = world_.time().frameCount;
  r.owner = target;
  // Stored apart from the reference itself, so that matching by owner skips tweens that were
  // started without an object.
  r.hasOwner = target != nullptr;
  ++running_;
  return TweenHandle(this, MakeId(index, r.generation));
}

// Returns a slot to the free list and moves it to its next generation, which makes old ids stale:
// after a release in generation 5 the slot is in 6, and an id carrying 5 no longer passes Get.
void Tweens::Release(size_t index) {
  Record& r = records_[index];
  if (!r.used) return;
  // Finish has already lowered the count for a record it marked as cancelled; lowering it again
  // would make the count drift.
  if (!r.cancelled) --running_;
  uint32_t next = r.generation + 1;
  // Generation 0 is skipped when the 32-bit counter wraps.
  if (next == 0) next = 1;
  // Assigning a fresh record drops the stored callables with whatever they captured. It wipes the
  // generation too, so the next one is worked out beforehand and put back afterwards.
  r = Record();
  r.generation = next;
  free_.push_back(index);
}

// Ends a live record, at once or, during an update pass, by marking it for the sweep. Either way
// it stops being visible to Get and leaves the running count immediately, and a second call does
// nothing.
void Tweens::Finish(size_t index, bool restoreOffset) {
  Record& r = records_[index];
  if (!r.used || r.cancelled) return;
  // This needs the record's data, so it comes before Release clears the slot.
  if (restoreOffset) TakeBackOffset(r);
  if (updating_) {
    // A callable of this very record may be running: mark it and free it once the pass is over.
    r.cancelled = true;
    --running_;
    sweep_ = true;
  } else {
    Release(index);
  }
}

// Returns false for ids that are stale, finished or already cancelled. Once Get has accepted the
// id, its low half is at least 1, so the subtraction yields a valid index.
bool Tweens::Cancel(TweenId id) {
  if (!Get(id)) return false;
  Finish(static_cast<size_t>((id & 0xffffffffu) - 1), true);
  return true;
}

// Cancels the live tweens owned by the object and returns how many there were. That includes value
// and getter/setter colour tweens that merely name it as owner. Walking by index is enough, since
// Finish never removes elements from the pool.
int Tweens::CancelAll(GameObject* o) {
  if (!o) return 0;
  int n = 0;
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.used && !r.cancelled && r.hasOwner && r.owner.get() == o) {
      Finish(i, true);
      ++n;
    }
  }
  return n;
}

void Tweens::CancelAll() {
  // Tweens without an owner are cancelled here too.
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].used && !records_[i].cancelled) Finish(i, true);
}

bool Tweens::IsRunning(TweenId id) const { return Get(id) != nullptr; }

int Tweens::runningCount(const GameObject* o) const {
  int n = 0;
  for (const Record& r : records_)
    if (r.used && !r.cancelled && r.hasOwner && r.owner.get() == o) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Starting

TweenHandle Tweens::MoveTo(GameObject* target, const Vec3& position, float seconds) {
  // The pattern shared by the starters below: Start validates and claims the record, then the end
  // value and duration are stored if the id resolves. The starting position is not read at this
  // point.
  TweenHandle h = Start(Kind::Move, target, true, "move");
  if (Record* r = Get(h.id_)) {
    r->to = Vec4(position, 0.0f);
    r->duration = Seconds(seconds, "move", "duration");
  }
  return h;
}

TweenHandle Tweens::MoveBy(GameObject* target, const Vec3& offset, float seconds) {
  TweenHandle h = Start(Kind::MoveBy, target, true, "move");
  if (Record* r = Get(h.id_)) {
    r->to = Vec4(offset, 0.0f);  // becomes start + offset when the tween begins
    r->duration = Seconds(seconds, "move", "duration");
  }
  return h;
}

TweenHandle Tweens::ScaleTo(GameObject* target, const Vec3& localScale, float seconds) {
  TweenHandle h = Start(Kind::Scale, target, true, "scale");
  if (Record* r = Get(h.id_)) {
    r->to = Vec4(localScale, 0.0f);
    r->duration = Seconds(seconds, "scale", "duration");
  }
  return h;
}

TweenHandle Tweens::RotateTo(GameObject* target, const Vec3& eulerDegrees, float seconds) {
  TweenHandle h = Start(Kind::Rotate, target, true, "rotate");
  if (Record* r = Get(h.id_)) {
    r->to = Vec4(eulerDegrees, 0.0f);
    r->duration = Seconds(seconds, "rotate", "duration");
  }
  return h;
}

TweenHandle Tweens::ColorTo(GameObject* target, const Color& color, float seconds) {
  if (!target) {
    Log::Error("tween colour: no target object");
    return {};
  }
  // The colour component is looked up before Start, so an object without one costs no slot. The
  // first match in component order is the one the tween keeps, even if other components also carry
  // a colour.
  ColorAccessors::Found f = ColorAccessors::Find(*target);
  if (!f.component) {
    Log::Error("tween colour: '{}' has no component with a colour", target->name());
    return {};
  }
  TweenHandle h = Start(Kind::Color, target, true, "colour");
  if (Record* r = Get(h.id_)) {
    r->colorComponent = f.component;
    r->accessor = f.accessor;
    r->to = Vec4(color.r, color.g, color.b, color.a);
    r->duration = Seconds(seconds, "colour", "duration");
  }
  return h;
}

TweenHandle Tweens::AlphaTo(GameObject* target, float alpha, float seconds) {
  if (!target) {
    Log::Error("tween alpha: no target object");
    return {};
  }
  ColorAccessors::Found f = ColorAccessors::Find(*target);
  if (!f.component) {
    Log::Error("tween alpha: '{}' has no component with a colour", target->name());
    return {};
  }
  TweenHandle h = Start(Kind::Alpha, target, true, "alpha");
  if (Record* r = Get(h.id_)) {
    r->colorComponent = f.component;
    r->accessor = f.accessor;
    // Only w counts, the place where ColorTo stores the alpha; the zeros are fillers, not a target
    // of black.
    r->to = Vec4(0.0f, 0.0f, 0.0f, alpha);
    r->duration = Seconds(seconds, "alpha", "duration");
  }
  return h;
}

// Tweens a colour that lives outside any registered component. The owner may be null; when given,
// it ties the tween to that object, so cancelling the object's tweens ends this one too.
TweenHandle Tweens::ColorTo(std::function<Color()> get, std::function<void(const Color&)> set,
                            const Color& color, float seconds, GameObject* owner) {
  if (!get || !set) {
    Log::Error("tween colour: a colour getter and setter are both needed");
    return {};
  }
  TweenHandle h = Start(Kind::Color, owner, false, "colour");
  if (Record* r = Get(h.id_)) {
    r->getColor = std::move(get);
    r->setColor = std::move(set);
    r->to = Vec4(color.r, color.g, color.b, color.a);
    r->duration = Seconds(seconds, "colour", "duration");
  }
  return h;
}

TweenHandle Tweens::ValueTo(GameObject* owner, float from, float to, float seconds) {
  TweenHandle h = Start(Kind::Value, owner, false, "value");
  if (Record* r = Get(h.id_)) {
    // Unlike the movement and colour starters, both ends are known up front, so `from` is filled
    // in here. The number travels in x.
    r->from = Vec4(from, 0.0f, 0.0f, 0.0f);
    r->to = Vec4(to, 0.0f, 0.0f, 0.0f);
    r->duration = Seconds(seconds, "value", "duration");
  }
  return h;
}

// The shake and punch starters differ only in their kind and the word used in log messages, so one
// body serves all five. The amount is stored in `to`, although it is a strength and not a
// destination.
#define TW_EFFECT_START(Name, KindName, what)                                              \
  TweenHandle Tweens::Name(GameObject* target, const Vec3& amount, float seconds) {       \
    TweenHandle h = Start(Kind::KindName, target, true, what);                            \
    if (Record* r = Get(h.id_)) {                                                         \
      r->to = Vec4(amount, 0.0f);                                                         \
      r->duration = Seconds(seconds, what, "duration");                                   \
    }                                                                                     \
    return h;                                                                             \
  }
TW_EFFECT_START(ShakePosition, ShakePosition, "shake")
TW_EFFECT_START(ShakeRotation, ShakeRotation, "shake")
TW_EFFECT_START(PunchPosition, PunchPosition, "punch")
TW_EFFECT_START(PunchScale, PunchScale, "punch")
TW_EFFECT_START(PunchRotation, PunchRotation, "punch")
#undef TW_EFFECT_START

// ---------------------------------------------------------------------------------------------
// Handles

TweenId TweenHandle::id() const { return id_; }

bool TweenHandle::running() const { return tweens_ && tweens_->IsRunning(id_); }

void TweenHandle::Cancel() const {
  if (tweens_) tweens_->Cancel(id_);
}

// Takes effect only until the tween has begun. On a begun, finished or empty handle the call is
// ignored, and it still returns the handle so that a chain of settings can go on.
TweenHandle TweenHandle::Delay(float seconds) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr; r && !r->begun)
    r->delay = Seconds(seconds, "delay", "delay");
  return *this;
}

TweenHandle TweenHandle::Easing(Ease ease) const {
  // There is no check for begun, so the curve can also be replaced while the tween is running.
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) r->ease = ease;
  return *this;
}

TweenHandle TweenHandle::Loop(LoopType loop) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) r->loop = loop;
  return *this;
}

TweenHandle TweenHandle::InSpace(TweenSpace space) const {
  // Fixed once the tween has begun, unlike easing, loop and clock.
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr; r && !r->begun) r->space = space;
  return *this;
}

TweenHandle TweenHandle::RealTime(bool realTime) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) r->realTime = realTime;
  return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void(float)> fn) const {
  // Replaces a function set earlier. The by-name callback has its own field, so setting one leaves
  // the other in place.
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) r->onUpdate = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) r->onComplete = std::move(fn);
  return *this;
}

namespace {
// Fills a by-name callback from either an object or a component; the callers pass null for the
// other. A null target or an empty method name leaves it unset, which is also how to remove one.
// Clearing `reported` keeps the flag of a previous target from carrying over to the new one.
template <typename Cb>
void SetByName(Cb& cb, GameObject* o, Component* c, std::string method) {
  cb.object = o;
  cb.component = c;
  cb.method = std::move(method);
  cb.set = (o || c) && !cb.method.empty();
  cb.reported = false;
}
}  // namespace

TweenHandle TweenHandle::OnUpdate(GameObject* target, std::string method) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) SetByName(r->updateByName, target, nullptr, std::move(method));
  return *this;
}

TweenHandle TweenHandle::OnUpdate(Component* target, std::string method) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) SetByName(r->updateByName, nullptr, target, std::move(method));
  return *this;
}

TweenHandle TweenHandle::OnComplete(GameObject* target, std::string method) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) SetByName(r->completeByName, target, nullptr, std::move(method));
  return *this;
}

TweenHandle TweenHandle::OnComplete(Component* target, std::string method) const {
  if (auto* r = tweens_ ? tweens_->Get(id_) : nullptr) SetByName(r->completeByName, nullptr, target, std::move(method));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// The service and the shorthands

Tweens& InstallTweens(World& world) {
  // Installing twice returns the existing service and adds no second handler, which would advance
  // every tween twice per frame.
  if (Tweens* t = world.service<Tweens>()) return *t;
  Tweens* t = world.SetService(std::make_shared<Tweens>(world));
  // The handler holds a plain pointer, so it relies on the world keeping the service for as long
  // as it runs the handler.
  world.AddStageHandler(Stage::AfterFrame, [t] { t->Update(); });
  return *t;
}

namespace tween {
namespace {
// Finds the tween service of the object's own world. Each way to fail logs its own message and
// gives null, which the shorthands turn into an empty handle, so game code can chain settings
// without checking.
Tweens* ServiceOf(GameObject* o, const char* what) {
  if (!o) {
    Log::Error("tween {}: no target object", what);
    return nullptr;
  }
  World* w = o->world();
  if (!w) {
    Log::Error("tween {}: '{}' is a template, not a scene object", what, o->name());
    return nullptr;
  }
  Tweens* t = w->service<Tweens>();
  if (!t) Log::Error("tween {}: tweens are not installed in the scene of '{}'", what, o->name());
  return t;
}
}  // namespace

// Name is both the free function being defined and the Tweens method it forwards to, so the two
// have to match.
#define TW_SHORTHAND(Name, what)                                         \
  TweenHandle Name(GameObject* target, const Vec3& v, float seconds) {   \
    Tweens* t = ServiceOf(target, what);                                 \
    return t ? t->Name(target, v, seconds) : TweenHandle();              \
  }
TW_SHORTHAND(MoveTo, "move")
TW_SHORTHAND(MoveBy, "move")
TW_SHORTHAND(ScaleTo, "scale")
TW_SHORTHAND(RotateTo, "rotate")
TW_SHORTHAND(ShakePosition, "shake")
TW_SHORTHAND(ShakeRotation, "shake")
TW_SHORTHAND(PunchPosition, "punch")
TW_SHORTHAND(PunchScale, "punch")
TW_SHORTHAND(PunchRotation, "punch")
#undef TW_SHORTHAND

TweenHandle ColorTo(GameObject* target, const Color& color, float seconds) {
  Tweens* t = ServiceOf(target, "colour");
  return t ? t->ColorTo(target, color, seconds) : TweenHandle();
}

TweenHandle AlphaTo(GameObject* target, float alpha, float seconds) {
  Tweens* t = ServiceOf(target, "alpha");
  return t ? t->AlphaTo(target, alpha, seconds) : TweenHandle();
}

TweenHandle ValueTo(GameObject* owner, float from, float to, float seconds) {
  Tweens* t = nullptr;
  // With an owner, the tween runs in the owner's world; without one, it falls back to the current
  // world, as there is no object to ask.
  if (owner) {
    t = ServiceOf(owner, "value");
  } else if (World* w = World::Current()) {
    t = w->service<Tweens>();
    if (!t) Log::Error("tween value: tweens are not installed in the current scene");
  } else {
    Log::Error("tween value: no scene is running");
  }
  return t ? t->ValueTo(owner, from, to, seconds) : TweenHandle();
}

// Returns the number of tweens cancelled. A null target, a template or a scene without tweens
// simply gives 0 with no log message, so it can be called whether or not anything was started.
int Stop(GameObject* target) {
  if (!target || !target->world()) return 0;
  Tweens* t = target->world()->service<Tweens>();
  return t ? t->CancelAll(target) : 0;
}
}  // namespace tween

}  // namespace tw
