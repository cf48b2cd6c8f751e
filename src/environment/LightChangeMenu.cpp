// The menu light's one-time swell, applied every physics step and written to the log.
#include "environment/LightChangeMenu.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(LightChangeMenu) {}

void LightChangeMenu::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  if (x > 1.9f) x = tw::Lerp(x, 1.0f, 13.0f * dt);
  if (transform().localScale().x < 1.1f) x = tw::Lerp(x, 2.0f, 13.0f * dt);
  tw::Log::Info("{}", tw::FormatDefault(x));
  transform().SetLocalScale({x, x, 2.0f});
}
