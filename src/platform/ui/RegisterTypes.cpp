// The module's registration list: one line per type or registration step it defines.
#include "platform/ui/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

// Runs the listed registration steps on the first call and returns at once on later ones. The flag
// is a plain bool set before the steps run, so a nested call does nothing, and first calls must
// not overlap on different threads.
void RegisterUiTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(UiAnimKey);
  TW_REGISTER(UiAnimTrack);
  TW_REGISTER(UiAnimState);
  TW_REGISTER(Animator);
  TW_REGISTER(AnimatorEnums);
  TW_REGISTER(Button);
  TW_REGISTER(Canvas);
  TW_REGISTER(CanvasGroup);
  TW_REGISTER(CanvasEnums);
  TW_REGISTER(Dropdown);
  TW_REGISTER(Graphic);
  TW_REGISTER(Image);
  TW_REGISTER(ImageEnums);
  TW_REGISTER(Selectable);
  TW_REGISTER(Slider);
  TW_REGISTER(SliderEnums);
  TW_REGISTER(Text);
  TW_REGISTER(Toggle);
  TW_REGISTER(UiAxisButton);
  TW_REGISTER(UiJoystick);
  TW_REGISTER(UiRect);
  TW_REGISTER(UiSteeringWheel);
}

}  // namespace tw
