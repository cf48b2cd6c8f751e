// The frame advance of tweens: waiting out delays, reading start values, writing eased values,
// shake and punch offsets, and the callbacks. Allocates nothing in the steady state.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/tween/ColorAccess.h"
#include "platform/tween/Tweens.h"

namespace tw {
namespace {

// Game time sums float frame steps in double, as the World's timers do: a 0.5 s tween run by
// 0.02 s frames ends on the 25th frame, not the 26th.

Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }

Color ToColor(const Vec4& v) {
  return {Clamp01(v.x), Clamp01(v.y), Clamp01(v.z), Clamp01(v.w)};
}

Vec4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

float Tweens::PunchCurve(float t) {
  if (!(t > 0.0f) || !(t < 1.0f)) return 0.0f;
  // Two and a half swings; the first quarter swing reaches the full amount, after which the
  // swing shrinks linearly to nothing at the end.
  constexpr double kPiD = 3.14159265358979323846;
  const double td = t;
  const double swing = std::sin(5.0 * kPiD * td);
  if (td <= 0.1) return static_cast<float>(swing);
  return static_cast<float>(swing * (1.0 - (td - 0.1) / 0.9));
}

bool Tweens::ConflictsWith(Kind a, Kind b) {
  auto group = [](Kind k) {
    switch (k) {
      case Kind::Move:
      case Kind::MoveBy: return 1;
      case Kind::Scale: return 2;
      case Kind::Rotate: return 3;
      case Kind::Color:
      case Kind::Alpha: return 4;
      case Kind::Value: return 0;
      default: return 10 + static_cast<int>(k);  // each effect only with its own kind
    }
  };
  const int ga = group(a);
  return ga != 0 && ga == group(b);
}

void Tweens::Begin(Record& r) {
  r.begun = true;
  if (r.kind == Kind::Value) return;
  if (r.kind == Kind::Color && !r.accessor) {
    r.from = FromColor(r.getColor());
    return;
  }
  GameObject* g = r.owner.get();
  if (!g) return;
  // A newer tween of the same kind takes over the object (a panel sent back before it arrived);
  // an earlier shake gives its offset back first so that the new one starts from the rest pose.
  for (size_t j = 0; j < records_.size(); ++j) {
    Record& o = records_[j];
    if (&o == &r || !o.used || o.cancelled || !o.begun || !ConflictsWith(r.kind, o.kind)) continue;
    if (o.owner.get() != g) continue;
    if ((r.kind == Kind::Color || r.kind == Kind::Alpha) &&
        (!o.accessor || o.colorComponent.get() != r.colorComponent.get()))
      continue;
    Finish(j, true);
  }
  Transform& tr = g->transform();
  const bool local = r.space == TweenSpace::Local;
  switch (r.kind) {
    case Kind::Move:
      r.from = Vec4(local ? tr.localPosition() : tr.position(), 0.0f);
      break;
    case Kind::MoveBy:
      r.from = Vec4(local ? tr.localPosition() : tr.position(), 0.0f);
      r.to = r.from + r.to;
      break;
    case Kind::Scale:
      r.from = Vec4(tr.localScale(), 0.0f);
      break;
    case Kind::Rotate:
      r.from = Vec4(local ? tr.localEulerAngles() : tr.eulerAngles(), 0.0f);
      break;
    case Kind::Color:
    case Kind::Alpha:
      if (Component* c = r.colorComponent.get()) r.from = FromColor(r.accessor->get(*c));
      break;
    case Kind::ShakePosition:
    case Kind::PunchPosition:
      r.base = r.written = local ? tr.localPosition() : tr.position();
      r.offset = Vec3(0.0f);
      break;
    case Kind::PunchScale:
      r.base = r.written = tr.localScale();
      r.offset = Vec3(0.0f);
      break;
    case Kind::ShakeRotation:
    case Kind::PunchRotation:
      r.baseRot = r.writtenRot = local ? tr.localRotation() : tr.rotation();
      r.offset = Vec3(0.0f);
      break;
    case Kind::Value:
      break;
  }
}

float Tweens::Apply(Record& r, float e, bool done) {
  if (r.kind == Kind::Value) return done ? r.to.x : r.from.x + (r.to.x - r.from.x) * e;
  if (r.kind == Kind::Color && !r.accessor) {
    const Vec4 c = done ? r.to : r.from + (r.to - r.from) * e;
    r.setColor(ToColor(c));
    return e;
  }
  if (r.kind == Kind::Color || r.kind == Kind::Alpha) {
    Component* comp = r.colorComponent.get();
    if (!comp) return e;
    Vec4 c = done ? r.to : r.from + (r.to - r.from) * e;
    if (r.kind == Kind::Alpha) {
      Vec4 now = FromColor(r.accessor->get(*comp));
      now.w = c.w;
      c = now;
    }
    r.accessor->set(*comp, ToColor(c));
    return e;
  }
  GameObject* g = r.owner.get();
  if (!g) return e;
  Transform& tr = g->transform();
  const bool local = r.space == TweenSpace::Local;
  const Vec3 from = Xyz(r.from), to = Xyz(r.to);
  switch (r.kind) {
    case Kind::Move:
    case Kind::MoveBy: {
      const Vec3 p = done ? to : from + (to - from) * e;
      if (local)
        tr.SetLocalPosition(p);
      else
        tr.SetPosition(p);
      break;
    }
    case Kind::Scale:
      tr.SetLocalScale(done ? to : from + (to - from) * e);
      break;
    case Kind::Rotate: {
      Vec3 a = to;
      if (!done)
        for (int i = 0; i < 3; ++i) a[i] = from[i] + DeltaAngle(from[i], to[i]) * e;
      if (local)
        tr.SetLocalEulerAngles(a);
      else
        tr.SetEulerAngles(a);
      break;
    }
    default:
      break;
  }
  return e;
}

void Tweens::ApplyEffect(Record& r, float t, bool done) {
  GameObject* g = r.owner.get();
  if (!g) return;
  Transform& tr = g->transform();
  const bool local = r.space == TweenSpace::Local;
  const Vec3 amount = Xyz(r.to);
  Vec3 off(0.0f);
  if (!done) {
    if (r.kind == Kind::ShakePosition || r.kind == Kind::ShakeRotation) {
      const float decay = 1.0f - t;
      Random& rnd = world_.random();
      for (int i = 0; i < 3; ++i) off[i] = amount[i] * decay * rnd.Range(-1.0f, 1.0f);
    } else {
      off = amount * PunchCurve(t);
    }
  }
  switch (r.kind) {
    case Kind::ShakePosition:
    case Kind::PunchPosition:
    case Kind::PunchScale: {
      const bool isScale = r.kind == Kind::PunchScale;
      auto read = [&] { return isScale ? tr.localScale() : (local ? tr.localPosition() : tr.position()); };
      // Something else moved the object since our last write: keep its move under our offset.
      if (const Vec3 now = read(); now != r.written) r.base = now - r.offset;
      const Vec3 v = done ? r.base : r.base + off;
      if (isScale)
        tr.SetLocalScale(v);
      else if (local)
        tr.SetLocalPosition(v);
      else
        tr.SetPosition(v);
      r.written = read();
      break;
    }
    case Kind::ShakeRotation:
    case Kind::PunchRotation: {
      auto read = [&] { return local ? tr.localRotation() : tr.rotation(); };
      if (const Quat now = read(); now != r.writtenRot)
        r.baseRot = glm::normalize(now * glm::inverse(QuatFromEuler(r.offset)));
      const Quat q = done ? r.baseRot : r.baseRot * QuatFromEuler(off);
      if (local)
        tr.SetLocalRotation(q);
      else
        tr.SetRotation(q);
      r.writtenRot = read();
      break;
    }
    default:
      break;
  }
  r.offset = off;
}

void Tweens::TakeBackOffset(Record& r) {
  switch (r.kind) {
    case Kind::ShakePosition:
    case Kind::ShakeRotation:
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation:
      if (r.begun && r.owner.get()) ApplyEffect(r, 1.0f, true);
      break;
    default:
      break;
  }
}

void Tweens::CallByName(Callback& cb, const Value& arg, const char* what) {
  bool found = false;
  std::string_view targetName;
  if (cb.component.get()) {
    Component* c = cb.component.get();
    targetName = c->gameObject() ? std::string_view(c->name()) : std::string_view();
    found = TypeRegistry::Call(c, cb.method, arg);
  } else if (GameObject* o = cb.object.get()) {
    targetName = o->name();
    // Like a message to the object, without copying its component list every frame. The
    // object is re-checked after each call: a called method may destroy it.
    const Ref<GameObject> keep = cb.object;
    for (size_t k = 0;; ++k) {
      GameObject* live = keep.get();
      if (!live || k >= live->components().size()) break;
      Component* c = live->components()[k].get();
      if (c && !c->IsDestroyed()) found |= TypeRegistry::Call(c, cb.method, arg);
    }
  } else {
    return;  // the receiver is gone: nothing to call, like a message to a missing object
  }
  if (!found && !cb.reported) {
    cb.reported = true;
    Log::Error("tween: '{}' has no method '{}' for the {} call", targetName, cb.method, what);
  }
}

void Tweens::Update() {
  const Time& time = world_.time();
  const float gameDt = time.deltaTime;
  const float realDt = std::min(time.unscaledDeltaTime, time.maximumDeltaTime);
  const long frame = time.frameCount;
  updating_ = true;
  // Indexes, not iterators: callbacks may start tweens (appended, or reusing freed slots) and
  // the deque keeps every record where it is.
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (!r.used) continue;
    if (r.cancelled) {
      Release(i);
      continue;
    }
    if (r.startFrame >= frame) continue;  // started during this frame
    GameObject* g = r.owner.get();
    if ((r.hasOwner && !g) || (r.accessor && !r.colorComponent.get())) {
      Release(i);  // its object is gone: stop without a word or a callback
      continue;
    }
    if (g && !g->activeInHierarchy()) continue;
    const float dt = r.realTime ? realDt : gameDt;
    if (!(dt > 0.0f)) continue;
    r.elapsed += dt;
    if (!r.begun) {
      if (r.elapsed + kTimeEpsilon < r.delay) continue;
      Begin(r);
      if (r.cancelled) continue;
    }

    const double active = std::max(0.0, r.elapsed - static_cast<double>(r.delay));
    const bool looping = r.loop != LoopType::None && r.duration > 0.0f;
    bool done = false;
    float t;
    if (!looping) {
      done = r.duration <= 0.0f || active + kTimeEpsilon >= r.duration;
      t = done ? 1.0f : static_cast<float>(active / r.duration);
    } else {
      const double cycles = active / r.duration;
      const double whole = std::floor(cycles);
      t = static_cast<float>(cycles - whole);
      if (r.loop == LoopType::PingPong && std::fmod(whole, 2.0) >= 1.0) t = 1.0f - t;
    }

    float reported;
    const bool effect = r.kind >= Kind::ShakePosition;
    if (effect) {
      ApplyEffect(r, t, done);
      reported = t;
    } else {
      reported = Apply(r, Evaluate(r.ease, t), done);
    }
    if (r.onUpdate) r.onUpdate(reported);
    if (r.cancelled) continue;
    if (r.updateByName.set) CallByName(r.updateByName, Value(reported), "per-frame");
    if (r.cancelled || !done) continue;

    // Free the record before the completion calls: they may start the next tween in its slot.
    std::function<void()> complete = std::move(r.onComplete);
    Callback byName = std::move(r.completeByName);
    Release(i);
    if (complete) complete();
    if (byName.set) CallByName(byName, Value(reported), "completion");
  }
  updating_ = false;
  if (sweep_) {
    sweep_ = false;
    for (size_t i = 0; i < records_.size(); ++i)
      if (records_[i].used && records_[i].cancelled) Release(i);
  }
}

}  // namespace tw
