// The chase camera of a level: follows the player car from behind in one of three camera modes,
// blending offsets, angle and field of view toward the selected mode every physics step, drops
// back while accelerating in the outer modes, and glides forward briefly once the run has ended.
// It also keeps the car in sight (traffic in the way fades) and the chosen mode across replays.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "shared/carCameraState.h"

namespace tw {
class Camera;
class Renderable;
}

// One camera mode (a plain record). Offsets in scene units, angles and field of view in degrees.
struct ClassCameraMode {
  std::string Name;                  // label, e.g. "Camera Mode 1"
  tw::Vec3 Offset{0, 0, 0};          // what `offset` blends toward
  tw::Vec3 OffsetLimit{0, 0, 0};     // what `offsetLimit` blends toward; z is the rest distance
  tw::Vec3 TargetRotation{0, 0, 0};  // the camera's Euler angles
  float FieldOfView = 60;            // vertical
};

class carCamera : public tw::Component {
 public:
  // ---- set at run start by the car and the run controller: the car to follow (scene-owned)
  tw::Ref<tw::GameObject> targetTrans;

  // ---- authored
  // The object this behaviour moves; this object when unset. The rotation and field of view are
  // always set on this object and its camera.
  tw::Ref<tw::GameObject> thisTransform;
  // Current offset: x is added to a quarter of the car's x (modes 1, 2), y is the camera's world
  // height, z is added to the car's z. Scene units.
  tw::Vec3 offset{0, 0, 0};
  // Current limit; only z is used, as the rest distance of modes 1 and 2.
  tw::Vec3 offsetLimit{0, 0, 0};
  tw::Vec3 offset1{0, 0, 0}, offsetLimit1{0, 0, 0};  // start values of offset and offsetLimit
  // Further authored pairs the behaviour does not read.
  tw::Vec3 offset2{0, 0, 0}, offsetLimit2{0, 0, 0}, offset3{0, 0, 0}, offsetLimit3{0, 0, 0};
  float accCameraOff = 0.65f;                // how far the camera drops back while accelerating
  float brakeCameraOff = 0.4f;               // how far it closes in while coasting faster than 2.2
  std::vector<ClassCameraMode> CameraModes;  // modes 1, 2 and 3, in this order

  // ---- run-time
  bool justOnce = false;         // the end-of-run stop has been scheduled
  float speed = 0.2f;            // glide per physics step after the run ends, scene units
  tw::Ref<tw::Camera> myCamera;  // the camera on this object (may be absent)

  // ---- class-wide state under its own names (shared/carCameraState.h)
  static inline int& cameraMode = shared::carCamera.cameraMode;
  static inline bool& cameraChanged = shared::carCamera.cameraChanged;
  static inline tw::Ref<tw::GameObject>& thisTransformStatic = shared::carCamera.thisTransformStatic;

  // The camera buttons: 1 -> 2 -> 3 -> 1; any other value is left alone.
  static void NextCameraMode();
  // A replay (the scene reloaded, Btn_Replay) goes on in the mode the last run had: selects it
  // and takes its offsets, angle and field of view at once. A mode CameraModes lacks is ignored.
  void ResumeMode(int mode);
  // Ends the glide.
  void disableScript();
  // Authoring presets: replace CameraModes with three new modes.
  void SetSettingsLevel1();
  void SetSettingsLevel2();
  void SetSettingsLevel3();
  void SetSettingsLevel4();
  // The modes of preset 1 to 4 (empty for any other number).
  static std::vector<ClassCameraMode> PresetModes(int level);

  // A car template may carry a child of this name: it marks where the in-car view (mode 3) sits
  // for that car, its height and its distance ahead of the car taking the place of mode 3's
  // Offset y and z (cars differ in height far more than one level-wide value can serve).
  static constexpr const char* kInCarViewName = "InCarView";

  // ---- keeping the car in sight (not authored)
  // How much of a vehicle standing between the camera and the car, or right beside the camera,
  // stays drawn (0..1), and how fast vehicles fade out and back, in fade per second. A vehicle
  // the camera is in or about to pass through goes at once.
  static constexpr float kOccluderFade = 0.3f;
  static constexpr float kFadeRate = 5.0f;
  // Distances from the camera to a vehicle's box, scene units: closer than the clearance it
  // would fill the view and is not drawn; closer than the near distance it is a ghost.
  static constexpr float kCameraClearance = 0.5f;
  static constexpr float kNearDistance = 1.5f;
  // A vehicle that takes up this share of the view or more is a ghost too (a truck alongside
  // looming over a narrow portrait view); measured with a grid of rays reaching this far.
  static constexpr float kFillShare = 0.3f;
  static constexpr int kViewSamples = 8;
  static constexpr float kViewReach = 60.0f;
  // Beyond this distance no vehicle takes up that much of the view (scene units).
  static constexpr float kShareRange = 8.0f;
  // The tags of the vehicles that may stand in the way.
  static constexpr const char* kOccluderTags[] = {"trafficCar", "opponents"};

  void OnCreated() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  // A vehicle that may come between the camera and the car, with its drawn parts.
  struct Occluder {
    tw::Ref<tw::GameObject> root;
    std::vector<tw::Ref<tw::Renderable>> parts;
    tw::Bounds box;  // round its meshes, relative to the root's position
    bool hasBox = false;
    float fade = 1;
  };

  void BlendTowardMode(float dt);
  tw::GameObject* Mover();
  // Puts the camera behind (modes 1, 2) or at (mode 3) the car where the car is now.
  void PlaceAtCar();
  // The offset mode m blends toward: its Offset, with the car's in-car point in mode 3.
  tw::Vec3 ModeOffset(const ClassCameraMode& m) const;
  // Looks up the car's in-car point when the target changes; a new car in mode 3 is viewed
  // from its own point at once.
  void FollowTarget();
  // carCameraOcclusion.cpp: fades the vehicles hiding the car from the camera.
  void FadeOccluders(float dt);
  // The share of viewRays_ that pass through the box.
  float ViewShare(const tw::Bounds& box) const;
  void RefreshOccluders();
  void RestoreOccluders();
  int warnedMode_ = 0;  // the mode last reported as missing from CameraModes
  tw::Ref<tw::GameObject> viewedTarget_;  // the target whose in-car point is looked up
  tw::Ref<tw::GameObject> inCarView_;     // that target's in-car point, if it has one
  std::vector<Occluder> occluders_;
  std::array<std::pair<tw::Vec3, tw::Vec3>, kViewSamples * kViewSamples> viewRays_{};
  std::vector<tw::Ref<tw::Renderable>> targetParts_;
  tw::Bounds targetBox_;  // round the car's meshes, relative to its position
  bool targetHasBox_ = false;
  tw::Ref<tw::GameObject> occluderTarget_;  // whose parts targetParts_ holds
  size_t occluderObjects_ = static_cast<size_t>(-1);  // object count when the lists were made
};
