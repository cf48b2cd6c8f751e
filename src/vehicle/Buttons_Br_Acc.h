// The touch zones of the older in-world control layout on phones: the bottom-left quarter of the
// screen brakes, the bottom-right quarter accelerates (for fingers the canvas HUD does not take),
// and the two in-world pedal buttons show their pressed or released face.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "shared/Buttons_Br_AccState.h"

namespace tw {
class MeshRenderer;
}

class Buttons_Br_Acc : public tw::Component {
 public:
  // ---- authored: [0] the released face, [1] the pressed face (resources owned by the store)
  std::vector<tw::Ref<tw::Texture>> brakeButtonTex;
  std::vector<tw::Ref<tw::Texture>> nitrousButton;
  // The in-world buttons whose first material shows the face (owned by the scene).
  tw::Ref<tw::MeshRenderer> brakeRenderer;
  tw::Ref<tw::MeshRenderer> nitrousButtonRenderer;

  // ---- computed at start: pixel rectangles, top-left origin, y down
  tw::Rect bottomLeft;   // the brake zone
  tw::Rect bottomRight;  // the accelerator zone

  // The brake zone is held and the car was faster than the brake threshold when it was touched. It drives only
  // the button faces; the car reads the HUD's brake flag.
  static inline bool& isBrakesOn = shared::Buttons_Br_Acc.isBrakesOn;

  void OnStart() override;
  void OnFrame() override;

  // Touch zones of a screen of `width` x `height` pixels (halves by integer division).
  static tw::Rect BottomLeftZone(int width, int height);
  static tw::Rect BottomRightZone(int width, int height);
  // Half-open containment [x, x + w) x [y, y + h), so the shared edge belongs to one zone only.
  static bool InZone(const tw::Rect& zone, tw::Vec2 p);

 private:
  void SetAccelerator(bool pressed);
  void ReleaseBrake();
  void ShowFace(tw::MeshRenderer* renderer, const std::vector<tw::Ref<tw::Texture>>& faces,
                int index, const char* field);
  bool warnedNoIndicator_ = false;
  bool warnedFaces_ = false;
  bool fingersDown_ = false;  // a finger was on the screen in the last frame
};
