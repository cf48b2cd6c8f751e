// The tap-versus-drag detector: the pointer (the first finger on a phone) pressed on the 3D view
// and moved is a drag until shortly after it is released; a release less than 5 pixels from the
// press on either axis is a tap; two fingers are never a drag. Presses the canvas UI takes are not
// the detector's.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "shared/MouseDragState.h"

class MouseDrag : public tw::Component {
 public:
  static inline bool& isDrag = shared::MouseDrag.isDrag;
  static inline bool& isMousePressed = shared::MouseDrag.isMousePressed;

  static constexpr float kTapPixels = 5;          // below this on either axis a release is a tap
  static constexpr float kCountInterval = 0.02f;  // seconds between steps of the end count
  static constexpr float kCountLimit = 0.01f;     // the flag drops once the count passes this

  tw::Vec2 downPosition{0, 0};  // where the press began, pixels
  float counter = 0;            // seconds counted since a drag's release

  void OnFrame() override;
  void OnDisabled() override;
  // One step of the count after a drag's release (a repeating timed call).
  void CountDragEnd();

 private:
  void Down(tw::Vec2 at);
  void Dragged();
  void Up(tw::Vec2 at);
  bool pressed_ = false;  // this detector saw the press begin
  tw::Vec2 last_{0, 0};
};
