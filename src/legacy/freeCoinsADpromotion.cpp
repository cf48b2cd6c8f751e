// The coins panel's two buttons.
#include "legacy/freeCoinsADpromotion.h"

#include "legacy/MenuRay.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "shared/MouseDragState.h"

// Turns a left-button release over the panel into a change of menu. OnFrame passes a release on
// only when no drag is under way, ReleaseAt casts it through uiCamera, and Act decides by the name
// of the object that was hit. The release is claimed only when Act knew the name.
TW_COMPONENT(freeCoinsADpromotion) {
  t.Field("uiCamera", &freeCoinsADpromotion::uiCamera);
  t.Field("InAppPurchaseMenu", &freeCoinsADpromotion::InAppPurchaseMenu);
  t.Field("carSelectionMenu", &freeCoinsADpromotion::carSelectionMenu);
}

void freeCoinsADpromotion::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (in && in->GetMouseButtonUp(0) && !shared::MouseDrag.isDrag) ReleaseAt(in->mousePosition());
}

void freeCoinsADpromotion::ReleaseAt(tw::Vec2 p) {
  // levelSelection makes the same check, so one release acts in one menu at most.
  if (MenuRay::ReleaseClaimed(world())) return;
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  MenuRay::PlayClick(world());
  if (Act(hit.gameObject->name())) MenuRay::ClaimRelease(world());
}

bool freeCoinsADpromotion::Act(const std::string& n) {
  if (n == "GETMORE") {
    MenuRay::Show(InAppPurchaseMenu, true);
  } else if (n == "BACK") {
    MenuRay::Show(carSelectionMenu, true);
  } else {
    return false;
  }
  gameObject()->SetActive(false);
  return true;
}
