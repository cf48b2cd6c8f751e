// The keyframe animator: state switching, sampling and applying values to elements.
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace tw {

// The latest key time over all tracks of the state, in whatever order the keys stand; 0 when no
// track has keys. It is worked out anew on each call. Tracks that end earlier hold their last
// value until then.
float Animator::Duration(const UiAnimState& s) {
  float d = 0;
  for (const UiAnimTrack& t : s.tracks)
    for (const UiAnimKey& k : t.keys) d = std::max(d, k.time);
  return d;
}

// Needs keys sorted by time, which Validate sees to. Outside the key range the first or last value
// holds; between two keys the value is linear: with keys at 1 and 3, t = 1.5 gives f = 0.25. Two
// keys at one time make a jump: the earlier one still counts at that exact time, the later one
// just after it.
Vec4 Animator::Sample(const std::vector<UiAnimKey>& keys, float t) {
  if (keys.empty()) return {0, 0, 0, 0};
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const UiAnimKey& a = keys[i - 1];
    const UiAnimKey& b = keys[i];
    if (t <= b.time) {
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * Clamp01(f);
    }
  }
  return keys.back().value;
}

// With duplicate names the first state wins, so the later one cannot be reached by name.
int Animator::Find(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animator::HasState(const std::string& name) const { return Find(name) >= 0; }

const std::string& Animator::currentState() const {
  // Static because the function returns a reference, which must outlive the call when no state is
  // current.
  static const std::string kNone;
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name
                                                                     : kNone;
}

bool Animator::isFinished() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return false;
  const UiAnimState& s = states[current_];
  // OnFrame clamps time_ to exactly the duration, so the comparison does become true. A
  // non-looping state without keys counts as finished at once.
  return !s.loop && time_ >= Duration(s);
}

// Runs its checks once, at the first switch; states or keys changed after that are not checked
// again.
void Animator::Validate() {
  if (validated_) return;
  validated_ = true;
  for (UiAnimState& s : states)
    for (size_t i = 0; i < s.tracks.size(); ++i) {
      auto& keys = s.tracks[i].keys;
      // Checked before sorting, since a NaN time would break the ordering that is_sorted and
      // stable_sort rely on.
      bool finite = std::all_of(keys.begin(), keys.end(),
                                [](const UiAnimKey& k) { return std::isfinite(k.time); });
      if (!finite) {
        Log::Error(
            "animator on '{}': state '{}' track {} has a key time that is not a number; track "
            "dropped",
            gameObject()->name(), s.name, i);
        // Emptied rather than erased: the track numbers in later messages stay right, and Apply
        // skips a track without keys.
        keys.clear();
        continue;
      }
      if (!std::is_sorted(keys.begin(), keys.end(),
                          [](auto& a, auto& b) { return a.time < b.time; })) {
        Log::Error("animator on '{}': state '{}' track {} has key times out of order; sorted",
                   gameObject()->name(), s.name, i);
        // Stable, so keys sharing a time keep their given order and a jump keeps its direction.
        std::stable_sort(keys.begin(), keys.end(),
                         [](auto& a, auto& b) { return a.time < b.time; });
      }
    }
}

void Animator::Switch(int index, bool restart) {
  Validate();
  // Playing the current state again without restart keeps its time: a running state goes on
  // undisturbed and a finished one stays at its end.
  if (index != current_ || restart) time_ = 0;
  current_ = index;
  // Applied right away so that the new state's values show without waiting for the next OnFrame.
  Apply();
}

// An unknown name leaves the current state running and is logged once per name.
void Animator::Play(const std::string& name) {
  int i = Find(name);
  if (i < 0) {
    if (warned_.insert(name).second)
      Log::Error("animator on '{}': no state '{}'", gameObject()->name(), name);
    return;
  }
  Switch(i, false);
}

void Animator::PlayFromStart(const std::string& name) {
  int i = Find(name);
  if (i < 0) {
    Play(name);  // logs
    return;
  }
  Switch(i, true);
}

void Animator::OnStart() {
  // A state already chosen by an earlier Play is kept.
  if (current_ >= 0 || states.empty()) return;
  if (defaultState.empty())
    Switch(0, true);
  else
    Play(defaultState);
}

void Animator::OnFrame() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  const UiAnimState& s = states[current_];
  const Time& t = world().time();
  const float dt = unscaledTime ? std::min(t.unscaledDeltaTime, t.maximumDeltaTime) : t.deltaTime;
  const float d = Duration(s);
  time_ += dt * speed * s.speed;
  // A negative speed runs back to 0 and stops there, even in a looping state.
  if (time_ < 0) time_ = 0;
  // With a duration of 2, time 1.9 plus a step of 0.3 wraps to 0.2. The d > 0 test keeps fmod from
  // dividing by zero, which would turn time_ into NaN.
  if (s.loop && d > 0)
    time_ = std::fmod(time_, d);
  else
    time_ = std::min(time_, d);
  Apply();
}

void Animator::Apply() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  const UiAnimState& s = states[current_];
  for (const UiAnimTrack& track : s.tracks) {
    if (track.keys.empty()) continue;
    Transform* tr = track.path.empty() ? &transform() : transform().Find(track.path);
    if (!tr) {
      // The prefix keeps paths apart from the state names that Play puts in the same set.
      if (warned_.insert("path:" + track.path).second)
        Log::Error("animator on '{}': state '{}' names no child '{}'", gameObject()->name(), s.name,
                   track.path);
      continue;
    }
    GameObject* target = tr->gameObject();
    const Vec4 v = Sample(track.keys, time_);
    switch (track.property) {
      case UiAnimProperty::AnchoredPosition:
        if (UiRect* r = target->GetComponent<UiRect>()) r->anchoredPosition = {v.x, v.y};
        break;
      case UiAnimProperty::SizeDelta:
        if (UiRect* r = target->GetComponent<UiRect>()) r->sizeDelta = {v.x, v.y};
        break;
      case UiAnimProperty::Scale:
        tr->SetLocalScale({v.x, v.y, v.z});
        break;
      case UiAnimProperty::Alpha:
        // A CanvasGroup on the target takes the alpha alone; the graphics' own alpha is written
        // only when there is none.
        if (CanvasGroup* g = target->GetComponent<CanvasGroup>())
          g->alpha = v.x;
        else
          for (Graphic* g : target->GetComponents<Graphic>()) g->color.a = v.x;
        break;
      case UiAnimProperty::Color:
        for (Graphic* g : target->GetComponents<Graphic>()) g->color = {v.x, v.y, v.z, v.w};
        break;
      case UiAnimProperty::Active: {
        // Steps: the last key at or before now decides.
        float x = track.keys.front().value.x;
        // No blending: with value 1 at time 0 and value 0 at time 2, x is still 1 at time 1.9.
        // Before the first key, the first key's value holds.
        for (const UiAnimKey& k : track.keys)
          if (k.time <= time_) x = k.value.x;
        const bool on = x > 0.5f;
        // The animator never switches its own object, and SetActive is called only on a change,
        // not every frame.
        if (target != gameObject() && target->activeSelf() != on) target->SetActive(on);
        break;
      }
    }
  }
}

TW_RECORD(UiAnimKey) {
  t.Field("time", &UiAnimKey::time);
  t.Field("value", &UiAnimKey::value);
}

TW_RECORD(UiAnimTrack) {
  t.Field("path", &UiAnimTrack::path);
  t.Field("property", &UiAnimTrack::property);
  t.Field("keys", &UiAnimTrack::keys);
}

TW_RECORD(UiAnimState) {
  t.Field("name", &UiAnimState::name);
  t.Field("loop", &UiAnimState::loop);
  t.Field("speed", &UiAnimState::speed);
  t.Field("tracks", &UiAnimState::tracks);
}

TW_COMPONENT(Animator) {
  t.Field("states", &Animator::states);
  t.Field("defaultState", &Animator::defaultState);
  t.Field("unscaledTime", &Animator::unscaledTime);
  t.Field("speed", &Animator::speed);
  // Registered by name so that TypeRegistry::Call can reach them, as the tweens' callbacks by name
  // do.
  t.Method("Play", &Animator::Play);
  t.Method("PlayFromStart", &Animator::PlayFromStart);
}

TW_REGISTRATION(AnimatorEnums) {
  // Names are tied to numbers by hand here, so a change to the enum's values has to be carried
  // over.
  RegisterEnumType<UiAnimProperty>("UiAnimProperty", {{"AnchoredPosition", 0},
                                                      {"SizeDelta", 1},
                                                      {"Scale", 2},
                                                      {"Alpha", 3},
                                                      {"Color", 4},
                                                      {"Active", 5}});
}

}  // namespace tw
