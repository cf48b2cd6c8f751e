// The chase camera: per physics step, blend toward the selected mode (mode 3 toward the car's
// own in-car point), then place the camera behind the car (or glide forward once the run has
// ended), placed again after the frame's steps; the mode kept across a replay; the presets.
#include "vehicle/carCamera.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "shared/GamePlayControllerState.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

TW_RECORD(ClassCameraMode) {
  t.Field("Name", &ClassCameraMode::Name);
  t.Field("Offset", &ClassCameraMode::Offset);
  t.Field("OffsetLimit", &ClassCameraMode::OffsetLimit);
  t.Field("TargetRotation", &ClassCameraMode::TargetRotation);
  t.Field("FieldOfView", &ClassCameraMode::FieldOfView);
}

TW_COMPONENT(carCamera) {
  t.Field("targetTrans", &carCamera::targetTrans);
  t.Field("thisTransform", &carCamera::thisTransform);
  t.Field("offset", &carCamera::offset);
  t.Field("offsetLimit", &carCamera::offsetLimit);
  t.Field("offset1", &carCamera::offset1);
  t.Field("offsetLimit1", &carCamera::offsetLimit1);
  t.Field("offset2", &carCamera::offset2);
  t.Field("offsetLimit2", &carCamera::offsetLimit2);
  t.Field("offset3", &carCamera::offset3);
  t.Field("offsetLimit3", &carCamera::offsetLimit3);
  t.Field("accCameraOff", &carCamera::accCameraOff);
  t.Field("brakeCameraOff", &carCamera::brakeCameraOff);
  t.Field("CameraModes", &carCamera::CameraModes);
  t.Method("disableScript", &carCamera::disableScript);
  t.Method("SetSettingsLevel1", &carCamera::SetSettingsLevel1);
  t.Method("SetSettingsLevel2", &carCamera::SetSettingsLevel2);
  t.Method("SetSettingsLevel3", &carCamera::SetSettingsLevel3);
  t.Method("SetSettingsLevel4", &carCamera::SetSettingsLevel4);
}

void carCamera::NextCameraMode() {
  if (cameraMode == 1)
    cameraMode = 2;
  else if (cameraMode == 2)
    cameraMode = 3;
  else if (cameraMode == 3)
    cameraMode = 1;
  cameraChanged = false;
}

void carCamera::disableScript() { speed = 0; }

namespace {

// What the camera that went last was showing, kept by its World. A replay loads the scene it
// went with again in the same frame; the scene-loaded stage then gives the new camera that mode.
struct LeftCameraMode {
  long frame = -1;
  std::string scene;
  int mode = 3;
};

void KeepModeOnReplay(tw::World& w) {
  LeftCameraMode* left = w.service<LeftCameraMode>();
  if (!left || left->frame != w.time().frameCount || left->scene != w.activeSceneName()) return;
  left->frame = -1;
  for (carCamera* cam : w.FindObjectsOfType<carCamera>()) cam->ResumeMode(left->mode);
}

}  // namespace

void carCamera::OnCreated() {
  thisTransformStatic = gameObject();
  offset = offset1;
  offsetLimit = offsetLimit1;
  cameraMode = 3;  // every run starts close to the car (a replay then resumes the last mode)
  speed = 0.2f;
  myCamera = gameObject()->GetComponent<tw::Camera>();
  tw::World& w = world();
  if (!w.service<LeftCameraMode>()) {
    w.SetService(std::make_shared<LeftCameraMode>());
    w.AddStageHandler(tw::Stage::SceneLoaded, [&w] { KeepModeOnReplay(w); });
  }
}

void carCamera::OnDestroyed() {
  if (thisTransformStatic == gameObject()) thisTransformStatic = nullptr;
  tw::World& w = world();
  if (LeftCameraMode* left = w.service<LeftCameraMode>())
    *left = {w.time().frameCount, w.activeSceneName(), cameraMode};
}

void carCamera::ResumeMode(int mode) {
  if (mode < 1 || mode > static_cast<int>(CameraModes.size())) return;
  cameraMode = mode;
  cameraChanged = false;
  // Framed as that mode from the first frame rather than swinging out of the car.
  const ClassCameraMode& m = CameraModes[static_cast<size_t>(mode - 1)];
  offset = m.Offset;
  offsetLimit = m.OffsetLimit;
  transform().SetEulerAngles(m.TargetRotation);
  if (tw::Camera* cam = myCamera.get()) cam->fieldOfView = m.FieldOfView;
}

tw::GameObject* carCamera::Mover() {
  tw::GameObject* o = thisTransform.get();
  return o ? o : gameObject();
}

void carCamera::BlendTowardMode(float dt) {
  if (cameraChanged) return;
  if (cameraMode < 1 || cameraMode > static_cast<int>(CameraModes.size())) {
    // Content without this mode: hold the current blend rather than read past the list.
    if (warnedMode_ != cameraMode) {
      warnedMode_ = cameraMode;
      tw::Log::Error(
          "{}: carCamera.CameraModes has {} modes, no mode {}; the camera keeps its "
          "angle and offsets",
          name(), CameraModes.size(), cameraMode);
    }
    return;
  }
  const ClassCameraMode& m = CameraModes[static_cast<size_t>(cameraMode - 1)];
  offset = tw::Lerp(offset, ModeOffset(m), 2 * dt);
  offsetLimit = tw::Lerp(offsetLimit, m.OffsetLimit, 2 * dt);
  // Plain numeric interpolation of the angles as reported (0 to 360), axis by axis.
  const tw::Vec3 e = transform().eulerAngles();
  transform().SetEulerAngles({tw::Lerp(e.x, m.TargetRotation.x, 3 * dt),
                              tw::Lerp(e.y, m.TargetRotation.y, 3 * dt),
                              tw::Lerp(e.z, m.TargetRotation.z, 3 * dt)});
  if (tw::Camera* cam = myCamera.get())
    cam->fieldOfView = tw::Lerp(cam->fieldOfView, m.FieldOfView, 2 * dt);
}

tw::Vec3 carCamera::ModeOffset(const ClassCameraMode& m) const {
  tw::Vec3 goal = m.Offset;
  const tw::GameObject* car = viewedTarget_.get();
  const tw::GameObject* point = inCarView_.get();
  if (cameraMode == 3 && car && point) {
    // World values: a level may scale the car. offset.y is a height, offset.z a distance ahead.
    const tw::Vec3 eye = point->transform().position();
    goal.y = eye.y;
    goal.z = eye.z - car->transform().position().z;
  }
  return goal;
}

void carCamera::FollowTarget() {
  tw::GameObject* car = targetTrans.get();
  if (viewedTarget_ == car) return;
  viewedTarget_ = car;
  tw::Transform* point = car ? car->transform().Find(kInCarViewName) : nullptr;
  inCarView_ = point ? point->gameObject() : nullptr;
  if (!inCarView_ || cameraMode != 3 || CameraModes.size() < 3) return;
  const tw::Vec3 goal = ModeOffset(CameraModes[2]);
  offset.y = goal.y;
  offset.z = goal.z;
}

void carCamera::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  FollowTarget();
  BlendTowardMode(dt);

  tw::GameObject* target = targetTrans.get();
  if (shared::GamePlayController.isGameEnded || !target) {
    Mover()->transform().Translate(tw::kForward * speed, tw::Space::Self);
    if (!justOnce) {
      justOnce = true;
      Invoke("disableScript", 0.4f);
    }
    return;
  }

  if (cameraMode == 1 || cameraMode == 2) {
    float rest = offsetLimit.z;
    if (AccelerationIndicator::isAccelerating)
      rest = offsetLimit.z - accCameraOff;
    else if (CarController::actualSpeed > 2.2f)
      rest = offsetLimit.z + brakeCameraOff;
    offset.z = tw::Lerp(offset.z, rest, 4 * dt);
  }
  PlaceAtCar();
}

void carCamera::OnLateFrame() {
  // The physics steps of this frame moved the car after the camera was placed: place it again
  // so the frame shows the camera where its mode has it, not one step behind (at speed that is
  // the difference between a view over the hood and one from inside the cabin).
  if (!shared::GamePlayController.isGameEnded) PlaceAtCar();
  FadeOccluders(world().time().deltaTime);
}

void carCamera::PlaceAtCar() {
  tw::GameObject* target = targetTrans.get();
  if (!target) return;
  tw::Transform& mover = Mover()->transform();
  const tw::Vec3 car = target->transform().position();
  if (cameraMode == 3) {
    mover.SetPosition({car.x, offset.y, car.z + offset.z});
  } else if (cameraMode == 1 || cameraMode == 2) {
    // A quarter of the car's lateral movement: the camera stays over the road.
    mover.SetPosition({offset.x + 0.25f * car.x, offset.y, car.z + offset.z});
  }
}

namespace {

ClassCameraMode Mode(int index, tw::Vec3 offset, float limitZ, float rotationX, float fov) {
  ClassCameraMode m;
  m.Name = "Camera Mode " + std::to_string(index);
  m.Offset = offset;
  m.OffsetLimit = {0, 0, limitZ};
  m.TargetRotation = {rotationX, 0, 0};
  m.FieldOfView = fov;
  return m;
}

}  // namespace

std::vector<ClassCameraMode> carCamera::PresetModes(int level) {
  switch (level) {
    case 1:  // roads centred near x = 0
      return {Mode(1, {0, 2, -2}, -8.6f, 8, 40), Mode(2, {0, 4.4f, -11}, -9, 19, 31),
              Mode(3, {0, 0.6f, -0.1f}, -0.8f, 0, 50)};
    case 2:
      return {Mode(1, {0, 2, -2.9f}, -7.6f, 8, 40), Mode(2, {0, 4.4f, -13}, -9.25f, 19, 31),
              Mode(3, {0, 0.5f, 0.35f}, -0.8f, 0, 50)};
    case 3:  // the highway (road centre 271.5 = 203.6 + 0.25 x 271.5)
      return {Mode(1, {203.6f, 1.8f, -2.9f}, -8.25f, 8, 40),
              Mode(2, {203.6f, 4, -9.38f}, -9, 19, 31),
              Mode(3, {203.6f, 0.5f, 0.3f}, -0.8f, 0, 50)};
    case 4:  // the city (road centre -86.447)
      return {Mode(1, {-64.65f, 1.5f, -2.9f}, -7.1f, 8, 40),
              Mode(2, {-64.65f, 3.8f, -9.38f}, -9, 19, 31),
              Mode(3, {-64.65f, 0.5f, 0.3f}, -0.8f, 0, 50)};
    default:
      return {};
  }
}

void carCamera::SetSettingsLevel1() { CameraModes = PresetModes(1); }
void carCamera::SetSettingsLevel2() { CameraModes = PresetModes(2); }
void carCamera::SetSettingsLevel3() { CameraModes = PresetModes(3); }
void carCamera::SetSettingsLevel4() { CameraModes = PresetModes(4); }
