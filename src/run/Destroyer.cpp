// Off-screen removal: the renderer's became-invisible notice destroys the object.
#include "run/Destroyer.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(Destroyer) {}

void Destroyer::OnBecameInvisible() { world().Destroy(gameObject()); }
