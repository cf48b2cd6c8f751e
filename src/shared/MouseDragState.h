// Class-wide state of the tap-versus-drag detector, read by the showroom orbit and by the 3D
// garage's ray-cast taps.
#pragma once

namespace shared {

struct MouseDragState {
  bool isDrag = false;          // the player is dragging (taps and multi-finger touches clear it)
  bool isMousePressed = false;  // the pointer is down
};
inline MouseDragState MouseDrag;

}  // namespace shared
