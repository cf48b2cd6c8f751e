// What the legacy garage's menus share: the pointer ray from a menu camera to the 3D button under
// it, the claim that lets one release act on one page only, the buttons' released and pressed
// faces, the button click and the 3D texts drawn with an outline and a bevel copy.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/Draw2D.h"

namespace tw {
class Camera;
class Component;
class TextMesh;
class World;
}  // namespace tw

// A 3D text and its two copies behind it; any may be unset. Scene-owned.
struct ClsTextMesh {
  tw::Ref<tw::TextMesh> Text, Outline, Bevel;

  // The same text on all three.
  void SetText(const std::string& text) const;
  // The main text's colour (the copies keep theirs).
  void SetColor(const tw::Color& c) const;
  // What the main text shows ("" without one).
  std::string text() const;
};

class MenuRay {
 public:
  // Longest pointer ray, scene units.
  static constexpr float kRayLength = 500.0f;

  // The collider under screen pixel `p` seen from `camera`, within reach; false without a camera
  // (reported once through `warned`) or when nothing is hit.
  static bool Cast(const tw::Component& who, const tw::Camera* camera, tw::Vec2 p,
                   tw::RaycastHit& hit, bool& warned);

  // The first menu to act on this frame's release claims it: a page shown by that action does not
  // act on the same release (its buttons may lie where the pressed one was). Returns false when
  // another menu has acted already.
  static bool ClaimRelease(tw::World& world);
  static bool ReleaseClaimed(const tw::World& world);

  // `faces[index]` as the main texture of the button's renderer, on it or below it (its own copy
  // of the material).
  static void SetFace(tw::GameObject* button, const std::vector<tw::Ref<tw::Texture>>& faces,
                      int index);

  // The scene's button click: the audio source tagged "ClickSound".
  static void PlayClick(tw::World& world);

  static void Show(const tw::Ref<tw::GameObject>& o, bool on);
  static bool Shown(const tw::Ref<tw::GameObject>& o);
};
