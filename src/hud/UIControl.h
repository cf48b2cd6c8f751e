// The in-world control layout of a level: 3D pause, resume, replay, menu and camera buttons hit by
// pointer rays from the interface camera, the pedal keys, and the HUD group hidden at the run's
// end.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/Draw2D.h"
#include "shared/UIControlState.h"

namespace tw {
class Camera;
class MeshRenderer;
class TextMesh;
}  // namespace tw

class UIControl : public tw::Component {
 public:
  // Longest pointer ray, scene units.
  static constexpr float kRayLength = 500.0f;

  // ---- authored (objects, renderers and the camera belong to the scene; textures to the store)
  tw::Ref<tw::Camera> UICamera;  // renders the in-world buttons; pointer rays start from it
  tw::Ref<tw::GameObject> pauseMenu;
  // Parts of the in-world HUD hidden while paused and after the run.
  tw::Ref<tw::GameObject> coinIngameCointainer, distanceInGameContainer, NitrousUiParent,
      pauseButton;
  // [0] released, [1] pressed face of the brake and accelerator buttons.
  std::vector<tw::Ref<tw::Texture>> brakeButtonTex, nitrousButton;
  tw::Ref<tw::MeshRenderer> brakeRenderer, nitrousButtonRenderer;
  // Authored for the layout but not read by the behaviour.
  tw::Ref<tw::GameObject> gameOverMenu, nitrousTransform, brakeTransform, mainMenu, playAgain;
  std::vector<tw::Ref<tw::Texture>> buttonTex, pauseButtonTex;
  tw::Ref<tw::MeshRenderer> pauseButtonRenderer, changeCameraButtonRenderer;
  std::vector<tw::Ref<tw::MeshRenderer>> buttonRenders;
  tw::Vec3 initialScale{1, 1, 1};
  tw::Ref<tw::TextMesh> coinsText;

  // ---- run-time: the last hit of a pointer ray (its object is not owned)
  tw::RaycastHit hit;

  // The brake keys are held and the car was faster than the brake threshold when they went down. Drives only the
  // button faces; the car reads the HUD's brake flag.
  static inline bool& isBrakesOn = shared::UIControl.isBrakesOn;

  // Pointer press / release at screen pixel p (top-left origin). A press that hits anything asks
  // for the click sound; a release performs the action of the button its ray hits.
  void downState(tw::Vec2 p);
  void upState(tw::Vec2 p);
  // The run ended: hides the pause menu and the in-world HUD group.
  void onGameEnd();

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  // Casts the interface camera's ray through p into `hit`; false when nothing is within reach.
  bool CastPointer(tw::Vec2 p);
  void ShowFace(tw::MeshRenderer* renderer, const std::vector<tw::Ref<tw::Texture>>& faces,
                int index, const char* field);
  int gameEndedHandler_ = 0;
  bool warnedNoCamera_ = false;
  bool warnedFaces_ = false;
};
