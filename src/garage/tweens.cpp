// The slide-in table of tweens and its enable / disable behaviour.
#include "garage/tweens.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "vehicle/SoundController.h"

// Enabling an element records its place, shifts it by the offset SlideOf gives for its kind, and
// starts a tween to the target. Disabling cancels that tween and restores the recorded place,
// which the next enabling reads again.
TW_REGISTRATION(TweenbuttonsEnum) {
  tw::RegisterEnumType<Tweenbuttons>("Tweenbuttons", {{"inGameEndScroller", 0},
                                                      {"slideToLeftSide", 1},
                                                      {"slideToRightSide", 2},
                                                      {"bringToTop", 3},
                                                      {"bringToDown", 4},
                                                      {"slideToLeftSideFast", 5},
                                                      {"slideToRightSideFast", 6}});
}

TW_COMPONENT(tweens) {
  t.Field("buttonTween", &tweens::buttonTween);
  t.Field("startPos", &tweens::startPos);
  t.Field("OffsetPos", &tweens::OffsetPos);
}

// The offset is where the slide starts from, not where it heads. With o = (20, 40, 0), bringToTop
// starts an unrotated element 40 above its place and slides it down over one second.
tweens::Slide tweens::SlideOf(Tweenbuttons kind, const tw::Vec3& o) {
  using tw::Ease;
  using tw::Vec3;
  switch (kind) {
    case Tweenbuttons::inGameEndScroller:
      return {Vec3(0, 0, 0), true, 1.0f, Ease::InOutBack, true};
    case Tweenbuttons::slideToLeftSide:
      return {Vec3(-o.x, 0, 0), false, 1.0f, Ease::InOutBack, true};
    case Tweenbuttons::slideToRightSide:
      return {Vec3(o.x, 0, 0), false, 1.0f, Ease::InOutBack, true};
    case Tweenbuttons::bringToTop:
      return {Vec3(0, o.y, 0), false, 1.0f, Ease::InOutBack, true};
    case Tweenbuttons::bringToDown:
      return {Vec3(0, -o.y, 0), false, 0.5f, Ease::Linear, false};
    case Tweenbuttons::slideToLeftSideFast:
      return {Vec3(-o.x, 0, 0), false, 0.5f, Ease::InOutBack, false};
    case Tweenbuttons::slideToRightSideFast:
      return {Vec3(o.x, 0, 0), false, 0.5f, Ease::InOutBack, false};
  }
  // Reached only by a value outside the enumerators: no shift, no duration and no sound.
  return {Vec3(0, 0, 0), false, 0.0f, Ease::Linear, false};
}

void tweens::OnEnabled() {
  tw::Transform& tr = transform();
  // Must be read before Translate, or the shifted position would become the target and the element
  // would never return to its place.
  startPos = tr.localPosition();
  const Slide s = SlideOf(buttonTween, OffsetPos);
  tr.Translate(s.offset, tw::Space::Self);
  if (tw::Tweens* service = world().service<tw::Tweens>()) {
    // For inGameEndScroller the offset is zero, so the element moves from startPos to the local
    // origin.
    tween_ = service->MoveTo(gameObject(), s.toOrigin ? tw::Vec3(0, 0, 0) : startPos, s.seconds)
                 .Local()
                 .Easing(s.ease)
                 .id();
  } else {
    // Without a tween service the element would stay off its place: put it back at once.
    tr.SetLocalPosition(s.toOrigin ? tw::Vec3(0, 0, 0) : startPos);
    tw::Log::Error("{}: tweens needs the tween service; the element is placed without sliding",
                   name());
  }
  if (s.sliderSound)
    if (SoundController* sounds = SoundController::Static) sounds->PlaySlider();
}

void tweens::OnDisabled() {
  // A slide left running would fight the reset when the element comes back.
  if (tw::Tweens* service = world().service<tw::Tweens>(); service && tween_ != 0)
    service->Cancel(tween_);
  // Zero means no tween is held, so a later disable does not cancel a stale id.
  tween_ = 0;
  // Without this, an element disabled mid-slide would record its halfway position as startPos at
  // the next enabling and drift further each time.
  transform().SetLocalPosition(startPos);
}
