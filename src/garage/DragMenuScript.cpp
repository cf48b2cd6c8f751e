// The orbit, after every frame's other work: yaw and pitch from the drag (a finger's motion on a
// phone, the "Mouse X" / "Mouse Y" axes elsewhere) or a slow automatic turn, the pitch held to its
// limits, then the camera placed `distance` behind that rotation from the target.
#include "garage/DragMenuScript.h"

#include <algorithm>

#include "garage/MouseDrag.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

TW_COMPONENT(DragMenuScript) {
  t.Field("target", &DragMenuScript::target);
  t.Field("distance", &DragMenuScript::distance);
  t.Field("xSpeed", &DragMenuScript::xSpeed);
  t.Field("ySpeed", &DragMenuScript::ySpeed);
  t.Field("yMinLimit", &DragMenuScript::yMinLimit);
  t.Field("yMaxLimit", &DragMenuScript::yMaxLimit);
  t.Field("rotationSpeed", &DragMenuScript::rotationSpeed);
  t.Field("x", &DragMenuScript::x);
  t.Field("y", &DragMenuScript::y);
  t.Field("xx", &DragMenuScript::xx);
  t.Field("yy", &DragMenuScript::yy);
  t.Field("xAxis", &DragMenuScript::xAxis);
}

float DragMenuScript::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void DragMenuScript::OnStart() {
  const tw::Vec3 angles = transform().eulerAngles();
  x = angles.y;
  y = angles.x;
  if (tw::Rigidbody* body = gameObject()->GetComponent<tw::Rigidbody>())
    body->constraints = body->constraints | tw::RigidbodyConstraints::FreezeRotation;
  if (target) Place();
}

void DragMenuScript::OnFrame() {
  // On a phone a second finger is never a drag.
  tw::Input* in = world().service<tw::Input>();
  if (in && in->isHandheld() && in->touchCount() >= 2) MouseDrag::isDrag = false;
}

void DragMenuScript::OnLateFrame() {
  if (!target) return;
  tw::Input* in = world().service<tw::Input>();
  if (in && in->isHandheld() && MouseDrag::isDrag) {
    // Touch motion is in pixels with y down; the design's is y up.
    const tw::Vec2 d = in->touchCount() > 0 ? in->GetTouch(0).deltaPosition : tw::Vec2(0, 0);
    x += d.x * xSpeed * 0.008f;
    y -= -d.y * ySpeed * 0.008f;
  } else if (in && MouseDrag::isDrag) {
    x += in->GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= in->GetAxis("Mouse Y") * ySpeed * 0.02f;
  } else {
    x += rotationSpeed * (world().time().deltaTime * xSpeed * 0.02f);
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  Place();
}

void DragMenuScript::Place() {
  rotation = tw::QuatFromEuler({y, x, 0});
  position = rotation * tw::Vec3(0, 0, -distance) + target->transform().position();
  transform().SetRotation(rotation);
  transform().SetPosition(position);
}
