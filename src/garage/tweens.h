// Slides a UI element in from an offset each time it is enabled, and puts it back in place at once
// when it is disabled (so one disabled mid-slide reappears in place).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"

enum class Tweenbuttons {
  inGameEndScroller = 0,
  slideToLeftSide = 1,
  slideToRightSide = 2,
  bringToTop = 3,
  bringToDown = 4,
  slideToLeftSideFast = 5,
  slideToRightSideFast = 6,
};

class tweens : public tw::Component {
 public:
  // One row of the slide-in table: the offset applied first (own space), where it goes back to,
  // how long (seconds), the easing, and whether the slider sound plays.
  struct Slide {
    tw::Vec3 offset{0, 0, 0};
    bool toOrigin = false;  // the target is local (0, 0, 0), not startPos
    float seconds = 1.0f;
    tw::Ease ease = tw::Ease::InOutBack;
    bool sliderSound = true;
  };
  static Slide SlideOf(Tweenbuttons kind, const tw::Vec3& offsetPos);

  Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;  // authored
  tw::Vec3 startPos{0, 0, 0};     // local position at the last enabling, scene units
  tw::Vec3 OffsetPos{20, 40, 0};  // authored, scene units

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  tw::TweenId tween_ = 0;
};
