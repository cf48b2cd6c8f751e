// Registration of the wheel-set holder's authored references.
#include "vehicle/wheelSetsScript.h"

#include "platform/core/TypeRegistry.h"

// Publishes the holder's seven wheel and pivot references to the type registry. Each goes under a
// string equal to its member's name, so renaming a member leaves its registered name unchanged.
TW_COMPONENT(wheelSetsScript) {
  t.Field("LeftFrontWheel", &wheelSetsScript::LeftFrontWheel);
  t.Field("LeftFrontWheelParent", &wheelSetsScript::LeftFrontWheelParent);
  t.Field("RightFrontWheel", &wheelSetsScript::RightFrontWheel);
  t.Field("RightFrontWheelParent", &wheelSetsScript::RightFrontWheelParent);
  t.Field("LeftBackWheel", &wheelSetsScript::LeftBackWheel);
  t.Field("RightBackWheel", &wheelSetsScript::RightBackWheel);
  t.Field("WheelsBack", &wheelSetsScript::WheelsBack);
}
