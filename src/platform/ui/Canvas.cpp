// Canvas scaling and registration with the UI service, canvas switching by name, and the
// canvas-group fields.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace tw {

namespace {
// Works out how many pixels a canvas unit covers and keeps the UI service told which canvases are
// enabled. Each canvas takes its creation number from this counter, while enabling and disabling
// only register and unregister it, so one that is hidden and shown again keeps its place among
// equal sort orders. Showing by name changes the object's active state and never calls the service
// itself.
long g_canvasOrder = 0;
}

float Canvas::ComputeScale(Vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // Blending logarithms lets opposite stretches cancel: 2560x360 against 1280x720 gives 1 and -1,
  // so at 0.5 the scale is 2^0 = 1, where averaging the ratios 2 and 0.5 would give 1.25.
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(logW, logH, matchWidthOrHeight));
}

void Canvas::OnCreated() { order_ = ++g_canvasOrder; }

void Canvas::OnEnabled() {
  if (UiSystem* ui = world().service<UiSystem>()) ui->Register(this);
}

void Canvas::OnDisabled() {
  if (UiSystem* ui = world().service<UiSystem>()) ui->Unregister(this);
}

bool UiCanvases::Show(World& world, std::string_view name, bool visible) {
  GameObject* o = world.FindIncludingInactive(name);
  if (!o || !o->GetComponent<Canvas>()) {
    Log::Error("ui: no canvas named '{}'", name);
    return false;
  }
  o->SetActive(visible);
  return true;
}

TW_COMPONENT(Canvas) {
  t.Field("scaleMode", &Canvas::scaleMode);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("scaleFactor", &Canvas::scaleFactor);
  t.Field("sortOrder", &Canvas::sortOrder);
}

TW_COMPONENT(CanvasGroup) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

TW_REGISTRATION(CanvasEnums) {
  RegisterEnumType<CanvasScaleMode>("CanvasScaleMode",
                                    {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
}

}  // namespace tw
